#include "atomicsave.h"
#include "corecontext.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AtomicSaveTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return temp.filePath(name); }
    QStringList everything() const
    {
        return QDir(temp.path())
            .entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir temp;
};

int modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString save(const QString& path, const QByteArray& bytes)
{
    AtomicSave file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return file.errorString();
    return {};
}

TEST_F(AtomicSaveTest, AKilledSaveLeavesItsTemporaryAndTheNextSaveInTheFolderRemovesIt)
{
    const QString job = path("job.vnj");
    ASSERT_TRUE(writeFileBytes(job, "the old job"));

    // A child killed with SIGKILL in the middle of writing: its temporary stays, the old file
    // is whole.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        AtomicSave file(job);
        if (file.open() && file.write("half of a new j"))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const QString prefix = QString(".job.vnj.vintor-save-%1-").arg(killed);
    const QStringList left = everything().filter(prefix);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(readFileBytes(path(left[0])), "half of a new j");
    EXPECT_EQ(readFileBytes(job), "the old job");

    // A save of a program that still runs (pid 1 always does), one of a killed save of another
    // file, and what only looks like a save temporary: the user's files and a link.
    const QString running = ".job.vnj.vintor-save-1-abcdefgh";
    const QString otherFile = QString(".t.vnt.vintor-save-%1-abcdefgh").arg(killed);
    const QString link = QString(".a.vintor-save-%1-linkxxxx").arg(killed);
    const QStringList kept = { running, ".job.vnj.vintor-save-x-abcdefgh", "job.vnj.Ab12Cd",
        QString("job.vnj.vintor-save-%1-abcdefgh").arg(killed),
        QString(".vintor-save-%1-abcdefgh").arg(killed),
        QString(".vintor-print-%1-abcdefgh.pdf").arg(killed), "linked.txt" };
    for (const QString& name : kept + QStringList { otherFile })
        ASSERT_TRUE(writeFileBytes(path(name), "x"));
    ASSERT_EQ(::symlink("linked.txt", QFile::encodeName(path(link)).constData()), 0);

    EXPECT_EQ(save(job, "the new job"), QString());
    EXPECT_EQ(readFileBytes(job), "the new job");
    QStringList expected = kept + QStringList { "job.vnj", link };
    expected.sort();
    EXPECT_EQ(everything(), expected);
    EXPECT_EQ(readFileBytes(path("linked.txt")), "x");
}

// The process id of a program that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A fresh context of the common core, current while it lives: a run of its own.
struct CurrentCore {
    CurrentCore(const CurrentCore&) = delete;
    CurrentCore& operator=(const CurrentCore&) = delete;
    CurrentCore() = default;
    ~CurrentCore() { setCoreContext(before); }
    CoreContext context;
    CoreContext* before = setCoreContext(&context);
};

// Listing a folder of many files costs more than the save itself: a run sweeps a folder at its
// first save only. A fresh run (context) sweeps it again.
TEST_F(AtomicSaveTest, AFolderIsSweptOfStaleTemporariesAtItsFirstSaveInARunOnly)
{
    std::optional<CurrentCore> run;
    run.emplace();
    const pid_t ended = endedProcess();
    const auto stale = [&](const char* name) {
        return QString(".%1.vintor-save-%2-abcdefgh").arg(name).arg(ended);
    };
    ASSERT_TRUE(writeFileBytes(path(stale("first")), "left by a killed save"));
    EXPECT_EQ(save(path("a.vnj"), "one"), QString());
    EXPECT_EQ(everything(), QStringList { "a.vnj" });

    // Left after the first save (by a save of another program that was killed since): the next
    // saves into the folder, of this file or another, do not look for it.
    ASSERT_TRUE(writeFileBytes(path(stale("later")), "left later"));
    EXPECT_EQ(save(path("a.vnj"), "two"), QString());
    EXPECT_EQ(save(path("b.vnj"), "three"), QString());
    EXPECT_FALSE(sweepStaleSaveTemporaries(temp.path()));
    EXPECT_EQ(everything(), QStringList({ stale("later"), "a.vnj", "b.vnj" }));

    run.reset();
    run.emplace();
    EXPECT_EQ(save(path("a.vnj"), "four"), QString());
    EXPECT_EQ(everything(), QStringList({ "a.vnj", "b.vnj" }));
    EXPECT_EQ(readFileBytes(path("a.vnj")), "four");
}

// The temporary is written whole and one of the last steps fails: the save says why, the old
// file stays whole and no temporary is left.
TEST_F(AtomicSaveTest, ACommitWhoseSyncOrRenameFailsKeepsTheOldFile)
{
    const struct {
        const char* what;
        std::optional<QByteArray> (*run)(const std::function<QByteArray()>&);
        int error;
    } cases[] = {
        { "sync", inChildThatCannotSync, EIO },
        { "rename", inChildThatCannotRename, EPERM },
    };
    const QString job = path("job.vnj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(job, "the old job"));
        const std::optional<QByteArray> result
            = c.run([&] { return save(job, "the new job").toUtf8(); });
        if (!result)
            GTEST_SKIP() << "no system call filter for a child here";
        EXPECT_EQ(QString::fromUtf8(*result), QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_EQ(readFileBytes(job), "the old job");
        EXPECT_EQ(everything(), QStringList { "job.vnj" });
    }
}

TEST_F(AtomicSaveTest, ReplacesTheFileWholeAsALinkAndItsPermissionsHaveIt)
{
    const mode_t oldMask = ::umask(027);
    // A new file gets what the umask allows; an old one keeps its own permissions.
    EXPECT_EQ(save(path("new.txt"), "new"), QString());
    EXPECT_EQ(modeOf(path("new.txt")), 0640);
    ASSERT_TRUE(writeFileBytes(path("old.txt"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("old.txt")).constData(), 0604), 0);
    EXPECT_EQ(save(path("old.txt"), "replaced"), QString());
    EXPECT_EQ(modeOf(path("old.txt")), 0604);
    ::umask(oldMask);

    // Through a link (and a link to it), the file it leads to is replaced and the links stay; a
    // link that leads nowhere yet makes its file.
    ASSERT_TRUE(QDir().mkpath(path("real")));
    ASSERT_TRUE(writeFileBytes(path("real/labels.txt"), "old"));
    ASSERT_EQ(::symlink("real/labels.txt", QFile::encodeName(path("one")).constData()), 0);
    ASSERT_EQ(::symlink("one", QFile::encodeName(path("two")).constData()), 0);
    ASSERT_EQ(::symlink("real/later.txt", QFile::encodeName(path("dangling")).constData()), 0);
    EXPECT_EQ(save(path("two"), "through two links"), QString());
    EXPECT_EQ(save(path("dangling"), "made"), QString());
    EXPECT_EQ(readFileBytes(path("real/labels.txt")), "through two links");
    EXPECT_EQ(readFileBytes(path("real/later.txt")), "made");
    for (const char* name : { "one", "two", "dangling" })
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink()) << name;

    // The longest name a file may have still saves: its temporary's name gives way.
    const QString longest = path(QString(NAME_MAX, u'n'));
    EXPECT_EQ(save(longest, "long"), QString());
    EXPECT_EQ(readFileBytes(longest), "long");

    QStringList expected
        = { "dangling", QString(NAME_MAX, u'n'), "new.txt", "old.txt", "one", "real", "two" };
    expected.sort();
    EXPECT_EQ(everything(), expected); // no temporary left
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ "labels.txt", "later.txt" }));
}

TEST_F(AtomicSaveTest, AnUncommittedSaveLeavesNothingAndTheOldFileWhole)
{
    ASSERT_TRUE(writeFileBytes(path("job.vnj"), "old"));
    {
        AtomicSave file(path("job.vnj"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new but never committed"));
        EXPECT_TRUE(QFileInfo::exists(file.temporaryPath()));
    }
    AtomicSave cancelled(path("job.vnj"));
    ASSERT_TRUE(cancelled.open());
    ASSERT_TRUE(cancelled.write("new"));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(readFileBytes(path("job.vnj")), "old");
    EXPECT_EQ(everything(), QStringList { "job.vnj" });
}
}
