/*
 * Tests readRegularFile and saveTargetRefusal against nodes built inside a temporary folder that
 * each test gets fresh. Each test lays out files, folders, FIFOs or symbolic links, then runs a
 * table of cases. readRegularFile returns a FileRead outcome, fills an output buffer and sets a
 * reason text. saveTargetRefusal returns an empty text when a save may go ahead, and the reason
 * otherwise. The last test runs the read in an unprivileged child, so that a root user cannot read
 * past the file's permissions.
 */
#include "regularfile.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixture's QTemporaryDir is created anew for each test and removed with it, so the names used
// by one test never meet the nodes of another.
class RegularFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return temp.filePath(name); }
    QTemporaryDir temp;
};

TEST_F(RegularFile, ReadsTheWholeFileUpToTheLimit)
{
    // The explicit length 21 takes in the literal's closing NUL: ten digits, CR LF, three mark
    // bytes, an inner NUL and "tail" come to 20 bytes, plus the terminator, so embedded NULs and a
    // leading-mark sequence must pass through untouched.
    const QByteArray bytes("0123456789\r\n\xEF\xBB\xBF\x00tail", 21);
    ASSERT_TRUE(writeFileBytes(path("ten.txt"), bytes));
    ASSERT_TRUE(writeFileBytes(path("empty.txt"), QByteArray()));
    struct Case {
        const char* name;
        qint64 limit;
        FileRead expected;
        QByteArray read;
    };
    for (const Case& c : {
             // The limit is a byte count the file may not exceed. At 21 the whole file is Done. At
             // 20 the read is TooLarge but still hands back the first 20 bytes. A zero limit
             // refuses any non-empty file, yet an empty file fits it exactly.
             Case { "ten.txt", noFileLimit, FileRead::Done, bytes },
             Case { "ten.txt", 21, FileRead::Done, bytes },
             Case { "ten.txt", 20, FileRead::TooLarge, bytes.first(20) },
             Case { "ten.txt", 0, FileRead::TooLarge, QByteArray() },
             Case { "empty.txt", 0, FileRead::Done, QByteArray() },
         }) {
        // The buffer starts non-empty, so each case shows the read replaces what was there rather
        // than appending to it.
        QByteArray out("stale");
        QString reason;
        EXPECT_EQ(readRegularFile(path(c.name), out, c.limit, &reason), c.expected)
            << c.name << " " << c.limit;
        EXPECT_EQ(out, c.read) << c.name << " " << c.limit;
        // A reason is given for every outcome except Done, including TooLarge.
        EXPECT_EQ(reason.isEmpty(), c.expected == FileRead::Done) << c.name << " " << c.limit;
    }
}

// Nothing but a regular file is read, and nothing else blocks: a FIFO without a writer would
// block a plain open, and a device would never end.
TEST_F(RegularFile, RefusesAnythingElseAtOnce)
{
    // A FIFO with no writer and a symbolic link to it are the nodes a blocking open would hang on.
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = path("link-to-fifo");
    ASSERT_TRUE(QFile::link(fifo, link));
    struct Case {
        QString path;
        FileRead expected;
    };
    for (const Case& c : {
             // A missing file, a missing parent folder and an empty path all count as Missing. Any
             // node that exists but is not a regular file, even through a link or a device such as
             // /dev/zero, is NotOpened.
             Case { path("missing.txt"), FileRead::Missing },
             Case { path("missing/below.txt"), FileRead::Missing },
             Case { QString(), FileRead::Missing },
             Case { folder, FileRead::NotOpened },
             Case { fifo, FileRead::NotOpened },
             Case { link, FileRead::NotOpened },
             Case { QStringLiteral("/dev/zero"), FileRead::NotOpened },
         }) {
        QByteArray out("stale");
        QString reason;
        // Each call is timed, and a refusal must come back well within five seconds.
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(readRegularFile(c.path, out, noFileLimit, &reason), c.expected)
            << c.path.toStdString();
        EXPECT_LT(timer.elapsed(), 5000);
        // On a refusal the buffer is emptied rather than left holding "stale".
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(reason.isEmpty()) << c.path.toStdString();
    }
    QString reason;
    QByteArray out;
    // The exact wording of the reason for a node that is not a regular file.
    readRegularFile(fifo, out, noFileLimit, &reason);
    EXPECT_EQ(reason, QStringLiteral("Not a regular file"));
}

// A save may go onto a regular file or a free name, links followed; a node of any other kind is
// refused, so that no save turns a FIFO or a device into a plain file.
TEST_F(RegularFile, ASaveGoesOnlyOntoARegularFileOrAFreeName)
{
    ASSERT_TRUE(writeFileBytes(path("plain.txt"), "A\n"));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("plain.txt"), path("link-to-plain")));
    ASSERT_TRUE(QFile::link(path("fifo"), path("link-to-fifo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("link-to-null")));
    // The dangling link points at a name that does not exist, so following it lands on a free
    // name.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    struct Case {
        QString path;
        bool allowed;
    };
    for (const Case& c : {
             // Links are followed before the node kind is judged. A link to a regular file, or a
             // dangling one, may be saved onto. A link to a FIFO or to /dev/null is refused, like
             // the FIFO, the device or a folder itself.
             Case { path("plain.txt"), true },
             Case { path("new.txt"), true },
             Case { path("link-to-plain"), true },
             Case { path("dangling"), true },
             Case { path("folder"), false },
             Case { path("fifo"), false },
             Case { path("link-to-fifo"), false },
             Case { path("link-to-null"), false },
             Case { QStringLiteral("/dev/null"), false },
         }) {
        // An empty refusal text means the save may go ahead; anything else is the reason it may
        // not.
        const QString refusal = saveTargetRefusal(c.path);
        EXPECT_EQ(refusal.isEmpty(), c.allowed)
            << c.path.toStdString() << ": " << refusal.toStdString();
    }
    EXPECT_EQ(saveTargetRefusal(path("fifo")), QStringLiteral("Not a regular file"));
}

TEST_F(RegularFile, UnreadableFileIsNotOpened)
{
    const QString locked = path("locked.txt");
    ASSERT_TRUE(writeFileBytes(locked, "A\n"));
    // Mode 0 removes every permission from the file, so only a privileged user could still open
    // it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // The child passes through the temporary folder to the file, which it may not read.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0711), 0);
    // The child folds what it saw into one line: whether the file exists, the outcome, the reason
    // and the byte count. One comparison then checks all four, and an empty result means no
    // unprivileged child could be made.
    const std::optional<QByteArray> result = inUnprivilegedChild([&] {
        const bool seen = QFileInfo::exists(locked);
        QByteArray out("stale");
        QString reason;
        const FileRead read = readRegularFile(locked, out, noFileLimit, &reason);
        return QByteArray(seen ? "seen, " : "not seen, ")
            + (read == FileRead::NotOpened ? "not opened"
                                           : "read as " + QByteArray::number(int(read)))
            + " (" + reason.toUtf8() + "), " + QByteArray::number(out.size()) + " bytes";
    });
    if (!result)
        GTEST_SKIP() << "root cannot become an unprivileged user here";
    // The file is visible but refused as NotOpened, with the system's reason, and the stale buffer
    // is emptied.
    EXPECT_EQ(*result, QByteArray("seen, not opened (Permission denied), 0 bytes"));
}

} // namespace
