#pragma once

#include "enginecontext.h"
#include "printers.h"
#include "prompt.h"
#include "settingsstore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A prompt that records every box and answers from a script (then with a default answer).
class RecordingPrompt : public Prompt {
public:
    struct Box {
        Kind kind;
        QString text;
        int buttons;
    };
    Button ask(Kind kind, const QString& text, int buttons) override;
    void beep() override { ++beeps; }

    std::vector<Box> boxes;
    std::deque<Button> answers;
    std::optional<Button> defaultAnswer;
    int beeps = 0;
    QStringList texts() const;
};

// Base fixture: every program-wide value fresh (a new context made current for the test, and the
// one before put back after it), with an in-memory settings store, a recording prompt, a temporary
// program folder and a fixed clock (2026-03-14 15:09:26 local time).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The context of the test: the engine's and the common core's here; the labelling program's
    // tests make the program's whole context.
    virtual std::unique_ptr<EngineScope> makeContext();

    MemorySettingsStore& store() { return *m_store; }
    // Replaces the in-memory store by an INI file in the temporary folder.
    QString useIniStore();
    QString programFolder() const;
    QString tempPath(const QString& name) const;

    RecordingPrompt prompt;
    QTemporaryDir temp;
    QDateTime fixedNow;

private:
    std::unique_ptr<EngineScope> m_context;
    MemorySettingsStore* m_store = nullptr;
};

// Path of a file under tests/data.
QString testDataPath(const QString& name);
QByteArray readFileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Runs work in a forked child whose files may grow to at most limit bytes (a write past it fails
// with "File too large", as on a full disk, SIGXFSZ ignored) and returns what work returned. The
// limit never touches this process. An empty result with a failed test when the child died.
QByteArray inChildWithFileSizeLimit(qint64 limit, const std::function<QByteArray()>& work);

// Runs work in a forked child that file permissions bind: as root the child becomes the user
// nobody (without supplementary groups), otherwise it keeps the caller's user. The child must
// still reach the files it is given: a folder it passes through needs search permission for
// others (the test's temporary folder is the owner's alone). Returns what work returned, an empty
// result with a failed test when the child died, or nullopt when root cannot change its user
// here (the test skips).
std::optional<QByteArray> inUnprivilegedChild(const std::function<QByteArray()>& work);

// Runs work in a forked child in which renaming a file fails with "Operation not permitted", as
// where a folder does not let this user replace a file that is there, and returns what work
// returned: a save that writes its temporary file whole then fails only at putting it in place.
// An empty result with a failed test when the child died; nullopt when the system cannot filter
// the child's system calls (the test skips).
std::optional<QByteArray> inChildThatCannotRename(const std::function<QByteArray()>& work);
// The same with a child in which syncing a file to the disk fails with "Input/output error", as
// on a disk that cannot write back what it was given: the temporary file is written whole and
// the failure shows only at the sync.
std::optional<QByteArray> inChildThatCannotSync(const std::function<QByteArray()>& work);
