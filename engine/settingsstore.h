#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class QSettings;

// The per-user key-value store behind the registry routines. Keys are paths whose steps are
// separated by "\" (as "Software\Tovex\Vintor\v2\Files\Closed"); a step that comes from a name
// (a printer, a window) is passed through escapeKeyStep() first so that it stays one step.
// All values are texts. Implementations: QSettings INI (Linux), QSettings native (Windows) and an
// in-memory tree for tests, with fault injection.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Whether the key exists (holds values or subkeys).
    virtual bool keyExists(const QString& key) const = 0;
    // The value's text, or nothing when the key or the value is missing.
    virtual std::optional<QString> value(const QString& key, const QString& name) const = 0;
    // Creates missing keys on the path. Returns false when the write failed.
    virtual bool setValue(const QString& key, const QString& name, const QString& text) = 0;
    virtual bool removeValue(const QString& key, const QString& name) = 0;
    // Deletes the key with everything below it.
    virtual bool removeKey(const QString& key) = 0;
    virtual QStringList subkeys(const QString& key) const = 0;
    virtual QStringList valueNames(const QString& key) const = 0;
    // Writes pending changes to disk; false when that failed, and then the file on disk is the one
    // there was before, whole.
    virtual bool flush() { return true; }
    // Why the last flush failed ("No space left on device"), empty after one that succeeded.
    virtual QString errorString() const { return {}; }
    // Why the settings file was not read when the store was opened ("Cannot read the settings
    // file PATH. Not a regular file"), once: empty after the first call, and when it was read.
    virtual QString takeReadError() { return {}; }
};

// No settings file of this program comes near this size; a larger file is not read or replaced.
inline constexpr qint64 maxSettingsFileBytes = qint64(1) << 20;

// Why the settings file at path may be neither read nor replaced: something that is no regular
// file is there (links followed: a FIFO would block the reader, and a save would destroy the
// node), or a file larger than maxSettingsFileBytes. Empty when nothing is there or a regular
// file of a sound size.
QString settingsFileRefusal(const QString& path);

// Escapes "\", "/" and "%" in a name so that it is one key step.
QString escapeKeyStep(const QString& name);
QString unescapeKeyStep(const QString& step);

class MemorySettingsStore : public SettingsStore {
public:
    bool keyExists(const QString& key) const override;
    std::optional<QString> value(const QString& key, const QString& name) const override;
    bool setValue(const QString& key, const QString& name, const QString& text) override;
    bool removeValue(const QString& key, const QString& name) override;
    bool removeKey(const QString& key) override;
    QStringList subkeys(const QString& key) const override;
    QStringList valueNames(const QString& key) const override;

    // Fault injection: writes, removals or all reads fail.
    bool failWrites = false;
    bool failRemovals = false;
    bool failReads = false;

private:
    struct Node {
        std::map<QString, QString> values;
        std::map<QString, Node> children;
    };
    const Node* find(const QString& key) const;
    Node* findOrCreate(const QString& key);
    Node m_root;
};

// QSettings in INI format (Linux) or native format (Windows registry). Key steps become groups.
class QSettingsStore : public SettingsStore {
public:
    // The user's store of the organisation and application: on Linux
    // $XDG_CONFIG_HOME/<organisation>/<application>.ini.
    QSettingsStore(const QString& organisation, const QString& application);
    // An INI file at an explicit path (tests).
    explicit QSettingsStore(const QString& iniPath);
    ~QSettingsStore() override;

    bool keyExists(const QString& key) const override;
    std::optional<QString> value(const QString& key, const QString& name) const override;
    bool setValue(const QString& key, const QString& name, const QString& text) override;
    bool removeValue(const QString& key, const QString& name) override;
    bool removeKey(const QString& key) override;
    QStringList subkeys(const QString& key) const override;
    QStringList valueNames(const QString& key) const override;
    // A failed write leaves the old file whole and the changes pending, so that a later flush (the
    // one at destruction included) writes them when it can. Each new failure is also reported as
    // one line on the program's warning output, with the file's path and the system's reason.
    // While the path is refused (settingsFileRefusal) the file is neither read nor written.
    // Changes are kept also when the file or its folder cannot be written at all.
    bool flush() override;
    QString errorString() const override;

private:
    void changed();
    bool failed(const QString& reason);

    std::unique_ptr<QSettings> m_settings;
    // The count of settings file writes at the last change not yet written, if there is one.
    std::optional<quint64> m_changedAt;
    QString m_error;
};

// The store of the user's settings file, or of the INI file at iniPath. A settings file that is
// refused (settingsFileRefusal) is not opened at all: the run starts with empty settings held in
// memory, every flush of changes fails with the reason and writes nothing, and takeReadError()
// says what was not read.
std::unique_ptr<SettingsStore> openSettingsStore(
    const QString& organisation, const QString& application);
std::unique_ptr<SettingsStore> openSettingsStore(const QString& iniPath);
// Where the user's settings file of the organisation and application is.
QString userSettingsPath(const QString& organisation, const QString& application);

// The program-wide store. Never null: an in-memory store until the program installs its own.
SettingsStore& settingsStore();
// Installs the store (owned) and returns the one it replaces.
std::unique_ptr<SettingsStore> setSettingsStore(std::unique_ptr<SettingsStore> store);
