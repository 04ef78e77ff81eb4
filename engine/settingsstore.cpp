#include "settingsstore.h"

#include "enginecontext.h"
#include "inisettings.h"
#include "regularfile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <functional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
QStringList steps(const QString& key) { return key.split(u'\\', Qt::SkipEmptyParts); }
}

QString escapeKeyStep(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%')
            s += QStringLiteral("%25");
        else if (c == u'/')
            s += QStringLiteral("%2F");
        else if (c == u'\\')
            s += QStringLiteral("%5C");
        else
            s += c;
    }
    return s;
}

QString unescapeKeyStep(const QString& step)
{
    QString s = step;
    s.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    s.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

SettingsStore& settingsStore() { return *engineContext().store; }

std::unique_ptr<SettingsStore> setSettingsStore(std::unique_ptr<SettingsStore> store)
{
    if (!store)
        store = std::make_unique<MemorySettingsStore>();
    std::swap(engineContext().store, store);
    return store;
}

// In memory

const MemorySettingsStore::Node* MemorySettingsStore::find(const QString& key) const
{
    const Node* node = &m_root;
    for (const QString& step : steps(key)) {
        auto it = node->children.find(step);
        if (it == node->children.end())
            return nullptr;
        node = &it->second;
    }
    return node;
}

MemorySettingsStore::Node* MemorySettingsStore::findOrCreate(const QString& key)
{
    Node* node = &m_root;
    for (const QString& step : steps(key))
        node = &node->children[step];
    return node;
}

bool MemorySettingsStore::keyExists(const QString& key) const
{
    if (failReads)
        return false;
    return find(key) != nullptr;
}

std::optional<QString> MemorySettingsStore::value(const QString& key, const QString& name) const
{
    if (failReads)
        return std::nullopt;
    const Node* node = find(key);
    if (!node)
        return std::nullopt;
    auto it = node->values.find(name);
    if (it == node->values.end())
        return std::nullopt;
    return it->second;
}

bool MemorySettingsStore::setValue(const QString& key, const QString& name, const QString& text)
{
    if (failWrites)
        return false;
    findOrCreate(key)->values[name] = text;
    return true;
}

bool MemorySettingsStore::removeValue(const QString& key, const QString& name)
{
    if (failRemovals)
        return false;
    const Node* found = find(key);
    if (!found)
        return false;
    return const_cast<Node*>(found)->values.erase(name) > 0;
}

bool MemorySettingsStore::removeKey(const QString& key)
{
    if (failRemovals)
        return false;
    QStringList path = steps(key);
    if (path.isEmpty())
        return false;
    const QString last = path.takeLast();
    const Node* parent = find(path.join(u'\\'));
    if (!parent)
        return false;
    return const_cast<Node*>(parent)->children.erase(last) > 0;
}

QStringList MemorySettingsStore::subkeys(const QString& key) const
{
    QStringList list;
    if (const Node* node = failReads ? nullptr : find(key))
        for (const auto& [name, child] : node->children)
            list << name;
    return list;
}

QStringList MemorySettingsStore::valueNames(const QString& key) const
{
    QStringList list;
    if (const Node* node = failReads ? nullptr : find(key))
        for (const auto& [name, text] : node->values)
            list << name;
    return list;
}

// QSettings

QString settingsFileRefusal(const QString& path)
{
    const QString refusal = saveTargetRefusal(path);
    if (!refusal.isEmpty()) {
        // A path that cannot even be looked at (a file in the way of the folder, no search
        // right) holds no file to read: the reader finds none, and a write reports why.
        return QFileInfo(path).exists() ? refusal : QString();
    }
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxSettingsFileBytes)
        return QStringLiteral("File too large");
    return {};
}

namespace {
QString group(const QString& key) { return steps(key).join(u'/'); }

// The system's words for why the settings file cannot be written, when the settings writer gave
// none: QSettings gives up before writing when the file is read-only, its folder cannot be made
// or written, or no file can be made there.
QString whyNotWritable(const QString& path)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    if (const int error = readOnlyError(path))
        return systemWords(error);
    // The nearest folder on the way that exists: the one the file or the missing folders are
    // made in.
    QString folder = QFileInfo(info.absoluteFilePath()).absolutePath();
    struct stat st;
    while (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        if (errno != ENOENT)
            return systemWords(errno);
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    const QByteArray native = QFile::encodeName(folder);
    if (::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return systemWords(ENOTDIR);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return systemWords(errno);
    struct statvfs fs;
    if (::statvfs(native.constData(), &fs) == 0
        && (fs.f_bavail == 0 || (fs.f_files > 0 && fs.f_favail == 0)))
        return systemWords(ENOSPC);
#else
    Q_UNUSED(path);
#endif
    return QStringLiteral("the file or its folder cannot be written");
}

// QSettings also writes from the event loop after a change. While the path is refused it must
// not: reading a FIFO there would block the program for good.
class GuardedSettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && format() == checkedIniFormat()
            && !settingsFileRefusal(fileName()).isEmpty())
            return true;
        return QSettings::event(event);
    }
};

// The settings of a run whose settings file was refused: kept in memory for the run, never
// written. Every flush after a change fails with the reason, so that the loss is reported.
class UnreadSettingsStore : public MemorySettingsStore {
public:
    UnreadSettingsStore(const QString& path, const QString& reason)
        : m_reason(reason)
        , m_readError(QStringLiteral("Cannot read the settings file %1. %2")
                          .arg(QDir::toNativeSeparators(path), reason))
    {
    }
    bool setValue(const QString& key, const QString& name, const QString& text) override
    {
        m_changed = true;
        return MemorySettingsStore::setValue(key, name, text);
    }
    bool removeValue(const QString& key, const QString& name) override
    {
        m_changed = true;
        return MemorySettingsStore::removeValue(key, name);
    }
    bool removeKey(const QString& key) override
    {
        m_changed = true;
        return MemorySettingsStore::removeKey(key);
    }
    bool flush() override { return !m_changed; }
    QString errorString() const override { return m_changed ? m_reason : QString(); }
    QString takeReadError() override { return std::exchange(m_readError, QString()); }

private:
    QString m_reason;
    QString m_readError;
    bool m_changed = false;
};

std::unique_ptr<SettingsStore> unlessRefused(
    const QString& path, const std::function<std::unique_ptr<SettingsStore>()>& open)
{
    const QString refusal = settingsFileRefusal(path);
    if (!refusal.isEmpty()) {
        qWarning("The settings file %s is not read: %s", qPrintable(path), qPrintable(refusal));
        return std::make_unique<UnreadSettingsStore>(path, refusal);
    }
    return open();
}
} // namespace

QString userSettingsPath(const QString& organisation, const QString& application)
{
    // As QSettings places the user's INI file.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + u'/' + organisation + u'/' + application + QStringLiteral(".ini");
}

std::unique_ptr<SettingsStore> openSettingsStore(
    const QString& organisation, const QString& application)
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettingsStore>(organisation, application);
#else
    return unlessRefused(userSettingsPath(organisation, application),
        [&] { return std::make_unique<QSettingsStore>(organisation, application); });
#endif
}

std::unique_ptr<SettingsStore> openSettingsStore(const QString& iniPath)
{
    return unlessRefused(iniPath, [&] { return std::make_unique<QSettingsStore>(iniPath); });
}

QSettingsStore::QSettingsStore(const QString& organisation, const QString& application)
#ifdef Q_OS_WIN
    : m_settings(std::make_unique<GuardedSettings>(
        QSettings::NativeFormat, QSettings::UserScope, organisation, application))
#else
    : m_settings(std::make_unique<GuardedSettings>(
        checkedIniFormat(), QSettings::UserScope, organisation, application))
#endif
{
}

QSettingsStore::QSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<GuardedSettings>(iniPath, checkedIniFormat()))
{
}

QSettingsStore::~QSettingsStore()
{
    flush();
#ifdef Q_OS_UNIX
    // QSettings writes what is still pending when it goes, and reads the file first: on a FIFO
    // that read would never end. The program's store goes only when the program ends, so then its
    // settings object is left as it is rather than destroyed.
    struct stat st;
    if (m_changedAt && m_settings->format() == checkedIniFormat()
        && ::stat(QFile::encodeName(m_settings->fileName()).constData(), &st) == 0
        && S_ISFIFO(st.st_mode))
        (void)m_settings.release();
#endif
}

bool QSettingsStore::keyExists(const QString& key) const
{
    m_settings->beginGroup(group(key));
    const bool exists = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return exists;
}

std::optional<QString> QSettingsStore::value(const QString& key, const QString& name) const
{
    const QString path = group(key) + u'/' + name;
    if (!m_settings->contains(path))
        return std::nullopt;
    const QVariant v = m_settings->value(path);
    // A hand-edited INI line with commas reads as a list; it is still one stored text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

// A change is kept also when the file cannot be written now: the flush then reports why, and a
// later one writes it when it can.
bool QSettingsStore::setValue(const QString& key, const QString& name, const QString& text)
{
    m_settings->setValue(group(key) + u'/' + name, text);
    changed();
    // Whether it reaches the file shows at the next flush: the status keeps an earlier failure.
    return true;
}

bool QSettingsStore::removeValue(const QString& key, const QString& name)
{
    const QString path = group(key) + u'/' + name;
    if (!m_settings->contains(path))
        return false;
    m_settings->remove(path);
    changed();
    return true;
}

bool QSettingsStore::removeKey(const QString& key)
{
    if (!keyExists(key))
        return false;
    m_settings->remove(group(key));
    changed();
    return true;
}

QStringList QSettingsStore::subkeys(const QString& key) const
{
    m_settings->beginGroup(group(key));
    QStringList list = m_settings->childGroups();
    m_settings->endGroup();
    return list;
}

QStringList QSettingsStore::valueNames(const QString& key) const
{
    m_settings->beginGroup(group(key));
    QStringList list = m_settings->childKeys();
    m_settings->endGroup();
    return list;
}

bool QSettingsStore::flush()
{
    if (m_settings->format() != checkedIniFormat()) {
        m_settings->sync();
        return m_settings->status() == QSettings::NoError;
    }
    const QString refusal = settingsFileRefusal(m_settings->fileName());
    if (!refusal.isEmpty())
        return !m_changedAt || failed(refusal);

    const QSettings::Status before = m_settings->status();
    const quint64 writesBefore = iniWriteCount();
    m_settings->sync();
    const IniWrites writes = iniWrites(m_settings->fileName());
    // The changes have reached the file when a write succeeded after the last of them, here or in
    // a sync of the event loop since.
    const bool pending = m_changedAt && writes.lastSuccess <= *m_changedAt;
    if (!pending && (before != QSettings::NoError || m_settings->status() == before)) {
        m_changedAt.reset();
        m_error.clear();
        return true;
    }
    // The writer's own words when this sync came to it, else why the file could not be written.
    if (writes.lastAttempt > writesBefore && writes.lastAttempt > writes.lastSuccess
        && !writes.lastError.isEmpty())
        return failed(writes.lastError);
    return failed(whyNotWritable(m_settings->fileName()));
}

bool QSettingsStore::failed(const QString& reason)
{
    // The settings store has no message box of its own: one line for each new failure, not one
    // for every later flush or the final one at exit that fails the same way.
    if (reason != m_error)
        qWarning("The settings could not be saved to %s: %s", qPrintable(m_settings->fileName()),
            qPrintable(reason));
    m_error = reason;
    return false;
}

void QSettingsStore::changed() { m_changedAt = iniWriteCount(); }

QString QSettingsStore::errorString() const { return m_error; }
