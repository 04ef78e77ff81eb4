/*
 * Tests the print spool, which draws a document page by page into a hidden temporary file and then
 * either replaces a target file with it or hands it to a CUPS queue. Each test runs over a
 * ProgramTest whose print system is a socket that nobody listens on, so a queue can never be
 * reached. The helpers look at results from outside: pdfPages counts pages with pdfinfo, nodeOf
 * and modeOf describe what a path names, and SmallDisk mounts a tiny tmpfs so that writes run out
 * of room or meet a read-only file system. Tests that move TMPDIR with useTemporaryFolder get it
 * back in TearDown.
 */
#include "currentprinter.h"
#include "spool.h"

#include "canvas.h"
#include "programvalues.h"
#include "testsupport.h"
#include "windowtest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Returns -1 in three cases: pdfinfo cannot run, it gives no answer within 30 s, or it prints no
// Pages line. Any check against a real page count then fails instead of passing.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", { pdf });
    p.waitForFinished(30000);
    // MultilineOption lets ^ match at each line start, since the Pages line is not the first one
    // pdfinfo prints.
    const auto m = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A file system of its own at path (a tmpfs, which needs root) with about freeBytes left, or
// read-only; unmounted at the end. ok() is false where it cannot be mounted.
class SmallDisk {
public:
    // Needs root for mount(2); without root, m_mounted stays false and the constructor does
    // nothing more.
    SmallDisk(const QString& path, qint64 freeBytes, bool readOnly = false)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        // 512 KiB in size, with mode 0777 so the test's own user can write in it.
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=512k,mode=0777") == 0;
        if (!m_mounted)
            return;
        // What is there before the disk fills up: the old file a print must not destroy.
        writeFileBytes(path + "/labels.pdf", "old labels");
        struct statvfs fs { };
        ::statvfs(m_path.constData(), &fs);
        // Room left is available blocks times fragment size, e.g. 100 blocks of 4096 bytes give
        // 409600 bytes.
        const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        // The filler takes all but freeBytes, clamped at zero. For 8 KiB: 409600 - 8192 = 401408
        // bytes of 'x'. Block rounding can leave a little more free, which callers allow for.
        writeFileBytes(path + "/filler", QByteArray(std::max<qint64>(0, room - freeBytes), 'x'));
        // ok() then also tells whether the remount to read-only succeeded.
        if (readOnly)
            m_mounted
                = ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=512k")
                == 0;
    }
    // MNT_DETACH unmounts lazily, so the unmount is not refused while something still has a file
    // open there.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool ok() const { return m_mounted; }
    qint64 freeBytes() const
    {
        struct statvfs fs { };
        ::statvfs(m_path.constData(), &fs);
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// What a path names, told apart well enough to see that a print left it alone.
QString nodeOf(const QString& path)
{
    struct stat st { };
    // lstat sees a symlink itself, not its target, so a link that a print replaced by a file would
    // show as changed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    // Describes the target as well, recursively. For example, a link to /dev/null reads "link to
    // /dev/null (character device)".
    if (S_ISLNK(st.st_mode))
        return "link to " + QFileInfo(path).symLinkTarget() + " ("
            + nodeOf(QFileInfo(path).symLinkTarget()) + ")";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "character device";
    // Lists the entries, so a folder that lost the file kept in it no longer matches.
    if (S_ISDIR(st.st_mode))
        return "folder of "
            + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(",");
    // Puts the permission bits in octal with the first 20 bytes. A file made with
    // ReadOwner|ReadGroup holding "old labels" reads: file 440 "old labels".
    return QString("file %1 \"%2\"")
        .arg(st.st_mode & 07777, 0, 8)
        .arg(QString::fromUtf8(readFileBytes(path).left(20)));
}

// Unlike nodeOf, stat follows links, so a link gives its target's mode; a missing path gives -1.
int modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Hidden is needed because the spool's names begin with a dot. System also lists fifos and sockets
// that carry such a name.
QStringList spoolDocumentsIn(const QString& folder)
{
    return QDir(folder).entryList({ ".vintor-print-*" }, QDir::Files | QDir::Hidden | QDir::System);
}

class SpoolTest : public ProgramTest {
protected:
    // The program's error log, which failed prints are expected to add an "Error[12]" line to.
    QString logText() { return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT")); }
    QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }
    void drawText(const PrinterDescription& p, const QString& text)
    {
        ASSERT_NE(p.canvas, nullptr);
        p.canvas->textRect({ 0, 0, 1000, 200 }, 0, 0, text);
    }
    // Prints three pages of text to the target, some tens of KiB of PDF.
    PrintOutcome printSheets(const PrintTarget& target)
    {
        return printPages(target, 3, [](const PrinterDescription& p, qint32 page) {
            for (int line = 0; line < 60; ++line)
                p.canvas->textRect({ 0, line * 60, 4000, line * 60 + 60 }, 0, line * 60,
                    QString("Page %1 line %2: The quick brown fox jumps over the lazy dog %3")
                        .arg(page)
                        .arg(line)
                        .arg(QString::number(qint64(line) * 7919 * (page + 1), 36)));
            // An empty string reports a page drawn without error; any other text ends the document
            // with that message.
            return QString();
        });
    }
    void TearDown() override
    {
        // TMPDIR is put back only when useTemporaryFolder changed it.
        if (!m_oldTmp.isNull())
            qputenv("TMPDIR", m_oldTmp);
        // Points libcups in this thread back at the server the environment names, undoing tests
        // that set a socket themselves.
        cupsSetServer(nullptr);
        ProgramTest::TearDown();
    }
    void useTemporaryFolder(const QString& folder)
    {
        // Only the first call records the old value, so a test that moves TMPDIR several times
        // still gets the original back.
        if (m_oldTmp.isNull())
            m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
    }

private:
    // Holds TMPDIR from before the first useTemporaryFolder; it stays null if the test never calls
    // it.
    QByteArray m_oldTmp;
};

TEST_F(SpoolTest, PrintToFileWritesTheWholeDocumentAndNothingElse)
{
    const QString folder = tempPath("out");
    QDir().mkpath(folder);
    Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
    ASSERT_TRUE(spool.beginDoc());
    EXPECT_TRUE(spool.isPrinting());
    drawText(spool.description(), "one");
    // Until the end, only the spool's own temporary file is there.
    EXPECT_FALSE(QFile::exists(folder + "/labels.pdf"));
    spool.newPage();
    drawText(spool.description(), "two");
    ASSERT_TRUE(spool.endDoc()) << spool.errorText().toStdString();
    EXPECT_FALSE(spool.isPrinting());
    // A file target has no queue job, so the job id stays 0.
    EXPECT_EQ(spool.jobId(), 0);
    // Only the target is left: the spool's temporary file was renamed or removed.
    EXPECT_EQ(filesIn(folder), QStringList({ "labels.pdf" }));
    // Two pages, because newPage separated "one" from "two".
    EXPECT_EQ(pdfPages(folder + "/labels.pdf"), 2);
}

TEST_F(SpoolTest, AbortWritesNothing)
{
    const QString folder = tempPath("out");
    QDir().mkpath(folder);
    // An existing file that neither abort nor a dropped spool may touch.
    ASSERT_TRUE(writeFileBytes(folder + "/labels.pdf", "old"));
    {
        Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
        ASSERT_TRUE(spool.beginDoc());
        drawText(spool.description(), "one");
        spool.newPage();
        spool.abortDoc();
        EXPECT_FALSE(spool.isPrinting());
        // After abort the description no longer offers a canvas to draw on.
        EXPECT_EQ(spool.description().canvas, nullptr);
    }
    // A spool dropped while open discards its document too.
    {
        Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
        ASSERT_TRUE(spool.beginDoc());
    }
    EXPECT_EQ(filesIn(folder), QStringList({ "labels.pdf" }));
    EXPECT_EQ(readFileBytes(folder + "/labels.pdf"), "old");
}

TEST_F(SpoolTest, FailuresAreShownLoggedAndNeverCountAsPrinted)
{
    // A folder that does not exist.
    const PrintTarget missing
        = fileTarget(tempPath("none/labels.pdf"), 210000, 297000, QPageLayout::Portrait);
    int drawn = 0;
    // The comma expression counts the call, then returns an empty QString, meaning the page drew
    // without error.
    const auto draw = [&drawn](const PrinterDescription&, qint32) { return ++drawn, QString(); };
    EXPECT_EQ(printPages(missing, 2, draw), PrintOutcome::Failed);
    // No page is drawn: the missing folder is found before drawing starts.
    EXPECT_EQ(drawn, 0);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(
        prompt.boxes[0].text.startsWith("Nothing was printed to " + tempPath("none/labels.pdf")));
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed"));

    // The scheduler down: the queue cannot be reached, and nothing counts as printed.
    QDir().mkpath(tempPath("tmp"));
    // Queue documents go to TMPDIR, so this folder shows whether one was left behind.
    useTemporaryFolder(tempPath("tmp"));
    // A socket nobody listens on, so the queue "Office" cannot be reached.
    cupsSetServer(QFile::encodeName(tempPath("no-scheduler.sock")).constData());
    PrintTarget queue = fileTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    queue.queue = "Office";
    EXPECT_EQ(printPages(queue, 1, draw), PrintOutcome::Failed);
    cupsSetServer(nullptr);
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_TRUE(prompt.boxes[1].text.startsWith(
        "Nothing was printed on \"Office\".\nThe printer does not exist or cannot be reached"))
        << prompt.boxes[1].text.toStdString();
    // The queue's temporary document is removed after the failure.
    EXPECT_TRUE(spoolDocumentsIn(tempPath("tmp")).isEmpty());

    // A page that fails to draw ends the document with its message, and nothing is written.
    const PrintTarget file
        = fileTarget(tempPath("labels.pdf"), 210000, 297000, QPageLayout::Portrait);
    EXPECT_EQ(printPages(file, 3,
                  [](const PrinterDescription&, qint32 page) {
                      // The page numbered 1 returns a message, which becomes the error shown.
                      return page == 1 ? QStringLiteral("The picture cannot be read.") : QString();
                  }),
        PrintOutcome::Failed);
    EXPECT_EQ(prompt.boxes.back().text, "The picture cannot be read.");
    EXPECT_FALSE(QFile::exists(tempPath("labels.pdf")));

    // An abort request between pages discards the document and is cleared.
    EXPECT_EQ(printPages(file, 3,
                  [](const PrinterDescription&, qint32 page) {
                      // Raises the abort flag while drawing page 1; the check between pages then
                      // ends the print as Aborted.
                      globals().PRINTABORT = page == 1;
                      return QString();
                  }),
        PrintOutcome::Aborted);
    // The flag is cleared again after the abort.
    EXPECT_FALSE(globals().PRINTABORT);
    EXPECT_FALSE(QFile::exists(tempPath("labels.pdf")));
}

TEST_F(SpoolTest, TheDescriptionTakesTheOffsetsFromThePageLayout)
{
    PrintTarget t = fileTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    t.queue = "Office";
    // At the 600 dpi resolution: 12/72 inch * 600 = 100 dots and 24/72 * 600 = 200 dots.
    t.layout.setMargins(QMarginsF(12, 24, 0, 0)); // points: 1/6 and 1/3 inch
    const PrinterDescription d = describeTarget(t);
    EXPECT_EQ(d.name, "Office");
    EXPECT_EQ(d.resolutionX, 600);
    EXPECT_EQ(d.physicalOffsetX, 100);
    EXPECT_EQ(d.physicalOffsetY, 200);
    EXPECT_EQ(d.canvas, nullptr);
    // A file is never calibrated: it has no printer's name.
    EXPECT_TRUE(
        describeTarget(fileTarget("x.pdf", 210000, 297000, QPageLayout::Portrait)).name.isEmpty());
    // Landscape turns the upright paper.
    const PrintTarget l = fileTarget("x.pdf", 210000, 297000, QPageLayout::Landscape);
    // 210000 by 297000 micrometres is A4; in landscape the full rect at 600 dpi is wider than it
    // is tall.
    const QSize landscape = l.layout.fullRectPixels(600).size();
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_EQ(l.layout.pageSize().id(), QPageSize::A4);
}

// One way a target path can be unusable, with the reason the error message must end with.
struct FailingTarget {
    // Labels the SCOPED_TRACE and, with spaces turned into hyphens, names the path.
    const char* what;
    // Makes what lies under path (or the folder it is in); false when this machine cannot.
    std::function<bool(const QString& path)> make;
    // Compared with the text after the first line of the error box.
    const char* reason;
};

TEST_F(SpoolTest, PrintToFileRefusesOrFailsAndLeavesWhatWasThere)
{
    const QString folder = tempPath("out");
    QDir().mkpath(folder);
    const std::vector<FailingTarget> rows = {
        { "fifo",
            [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
            "Not a regular file" },
        { "device node through a symlink",
            [](const QString& p) { return QFile::link("/dev/null", p); }, "Not a regular file" },
        { "folder in the way",
            [](const QString& p) {
                // The file inside lets nodeOf show whether the folder was emptied or replaced.
                return QDir().mkpath(p) && writeFileBytes(p + "/keep.txt", "kept");
            },
            "Not a regular file" },
        { "read-only file",
            [](const QString& p) {
                // Mode 0440, so the owner cannot write the file.
                return writeFileBytes(p, "old labels")
                    && QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            },
            "Permission denied" },
    };
    for (const FailingTarget& row : rows) {
        SCOPED_TRACE(row.what);
        // For example, "read-only file" gives folder + "/read-only-file.pdf".
        const QString path = folder + "/" + QString(row.what).replace(' ', '-') + ".pdf";
        ASSERT_TRUE(row.make(path));
        const QString before = nodeOf(path);
        // Cleared so that each row counts only its own error box.
        prompt.boxes.clear();
        EXPECT_EQ(printSheets(fileTarget(path, 210000, 297000, QPageLayout::Portrait)),
            PrintOutcome::Failed);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].text, "Nothing was printed to " + path + ".\n" + row.reason);
        // The path names exactly what it did before: same kind, mode, contents or entries.
        EXPECT_EQ(nodeOf(path), before);
        // No temporary document is left in the target's folder, where a file print writes it.
        EXPECT_TRUE(spoolDocumentsIn(folder).isEmpty());
        EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed to " + path));
    }

    // A nearly full disk: the document does not fit, and the old file stays whole.
    for (const qint64 freeKiB : { 4, 8, 16 }) {
        SCOPED_TRACE(freeKiB);
        // A mount point of its own for each size.
        const QString disk = tempPath(QString("disk%1").arg(freeKiB));
        SmallDisk small(disk, freeKiB * 1024);
        if (!small.ok())
            GTEST_SKIP() << "a small file system needs root to mount";
        // 4 KiB of slack allows for the tmpfs rounding free space to whole blocks.
        ASSERT_LE(small.freeBytes(), (freeKiB + 4) * 1024);
        prompt.boxes.clear();
        EXPECT_EQ(
            printSheets(fileTarget(disk + "/labels.pdf", 210000, 297000, QPageLayout::Portrait)),
            PrintOutcome::Failed);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_TRUE(prompt.boxes[0].text.startsWith("Nothing was printed to " + disk
            + "/labels.pdf.\nCannot write the print document in " + disk
            + ": No space left on device"))
            << prompt.boxes[0].text.toStdString();
        // The old file keeps its contents, because it is replaced only after the whole document
        // has been written.
        EXPECT_EQ(readFileBytes(disk + "/labels.pdf"), "old labels");
        EXPECT_TRUE(spoolDocumentsIn(disk).isEmpty());
    }
}

TEST_F(SpoolTest, TheQueuesDocumentFailsWholeWhereTheTemporaryFolderCannotHoldIt)
{
    // No scheduler: had the document been written, it would fail at the hand-over instead.
    cupsSetServer(QFile::encodeName(tempPath("no-scheduler.sock")).constData());
    PrintTarget queue = fileTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    queue.queue = "Office";
    const std::vector<FailingTarget> rows = {
        { "fifo",
            [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
            "Not a directory" },
        { "device node through a symlink",
            [](const QString& p) { return QFile::link("/dev/null", p); }, "Not a directory" },
        { "read-only file", [](const QString& p) { return writeFileBytes(p, "old labels"); },
            "Not a directory" },
        { "missing folder", [](const QString&) { return true; }, "does not exist." },
    };
    for (const FailingTarget& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = tempPath(QString(row.what).replace(' ', '-'));
        ASSERT_TRUE(row.make(path));
        const QString before = nodeOf(path);
        // Each row moves TMPDIR to the prepared path, where the queue's document would be written.
        useTemporaryFolder(path);
        prompt.boxes.clear();
        EXPECT_EQ(printSheets(queue), PrintOutcome::Failed);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_TRUE(prompt.boxes[0].text.startsWith(
            "Nothing was printed on \"Office\".\nCannot write the print document"))
            << prompt.boxes[0].text.toStdString();
        // The message ends with the system's reason; its middle names the folder.
        EXPECT_TRUE(prompt.boxes[0].text.endsWith(row.reason))
            << prompt.boxes[0].text.toStdString();
        // Writing into TMPDIR changed nothing at that path.
        EXPECT_EQ(nodeOf(path), before);
    }

    for (const bool readOnly : { false, true }) {
        SCOPED_TRACE(readOnly ? "read-only file system" : "nearly full disk");
        const QString disk = tempPath(readOnly ? "ro" : "full");
        // 8 KiB left, or with readOnly the same disk remounted read-only after the old file and
        // filler were written.
        SmallDisk small(disk, 8 * 1024, readOnly);
        if (!small.ok())
            GTEST_SKIP() << "a small file system needs root to mount";
        useTemporaryFolder(disk);
        prompt.boxes.clear();
        EXPECT_EQ(printSheets(queue), PrintOutcome::Failed);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        // section('\n', 1) keeps everything after the first line ("Nothing was printed on ...").
        EXPECT_EQ(prompt.boxes[0].text.section('\n', 1),
            "Cannot write the print document in " + disk + ": "
                + (readOnly ? "Read-only file system" : "No space left on device"));
        EXPECT_TRUE(spoolDocumentsIn(disk).isEmpty());
        EXPECT_EQ(readFileBytes(disk + "/labels.pdf"), "old labels");
    }
}

TEST_F(SpoolTest, PrintToFileReplacesInOneStepWithTheUsersPermissions)
{
    const QString folder = tempPath("perm");
    QDir().mkpath(folder);
    // With umask 027 a new file gets 0666 & ~027 = 0640.
    const mode_t oldMask = ::umask(027);
    const PrintTarget fresh
        = fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait);
    // A new file, then the same file printed over: each time a new file's permissions.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(printSheets(fresh), PrintOutcome::Printed);
        // The reprint also has 0640: a file that this target's own earlier print made gets the
        // mode of a new file.
        EXPECT_EQ(modeOf(folder + "/labels.pdf"), 0640);
        EXPECT_EQ(pdfPages(folder + "/labels.pdf"), 3);
    }
    // A replaced file keeps its own permissions, as a saved job does; a link stays a link.
    ASSERT_TRUE(writeFileBytes(folder + "/shared.pdf", "old labels"));
    // 0604: owner read and write, others read.
    ASSERT_TRUE(QFile::setPermissions(folder + "/shared.pdf",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(folder + "/shared.pdf", folder + "/link.pdf"));
    // Printed through the link, so the spool must replace shared.pdf itself and leave link.pdf as
    // a link.
    Spool spool(fileTarget(folder + "/link.pdf", 210000, 297000, QPageLayout::Portrait));
    ASSERT_TRUE(spool.beginDoc());
    drawText(spool.description(), "one");
    // Until the whole document is there, the old file is untouched.
    EXPECT_EQ(readFileBytes(folder + "/shared.pdf"), "old labels");
    ASSERT_TRUE(spool.endDoc()) << spool.errorText().toStdString();
    ::umask(oldMask);
    EXPECT_TRUE(QFileInfo(folder + "/link.pdf").isSymLink());
    EXPECT_EQ(pdfPages(folder + "/shared.pdf"), 1);
    // The replaced file keeps 0604 and does not get the umask's 0640.
    EXPECT_EQ(modeOf(folder + "/shared.pdf"), 0604);
    EXPECT_EQ(spoolDocumentsIn(folder), QStringList());
}

TEST_F(SpoolTest, DocumentsOfEndedProcessesAreRemovedThoseOfRunningOnesKept)
{
    const QString folder = tempPath("tmp");
    QDir().mkpath(folder);
    useTemporaryFolder(folder);

    // A process killed while its document was open leaves the document behind.
    int ready[2];
    // The child reports on this pipe whether beginDoc worked, so the parent waits until the
    // document exists.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    // The child opens a document, reports, then waits in pause() until it is killed, leaving the
    // document behind.
    if (killed == 0) {
        Spool spool(fileTarget(QString(), 210000, 297000, QPageLayout::Portrait));
        const char ok = spool.beginDoc() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    pollfd wait { ready[0], POLLIN, 0 };
    char began = 0;
    // Waits up to 30 s for one byte; answered is false on timeout or end of file.
    const bool answered = ::poll(&wait, 1, 30000) == 1 && ::read(ready[0], &began, 1) == 1;
    ::close(ready[0]);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ASSERT_TRUE(answered);
    ASSERT_EQ(began, '1');
    const QStringList left = spoolDocumentsIn(folder);
    ASSERT_EQ(left.size(), 1);
    // The leftover's name begins with the dead child's pid.
    EXPECT_TRUE(left[0].startsWith(QString(".vintor-print-%1-").arg(killed)));

    // One of a program that is still running (this one's parent, say), and what is not the
    // spool's at all.
    const QString running = QString(".vintor-print-%1-abcdefgh.pdf").arg(::getppid());
    // None of these may be swept: a name with a pid that is not a number, an unrelated file, and a
    // name with an extra ".keep" suffix.
    const QStringList others = { running, ".vintor-print-x-abcdefgh.pdf", "labels.pdf",
        QString(".vintor-print-%1-abcdefgh.pdf.keep").arg(killed) };
    for (const QString& name : others)
        ASSERT_TRUE(writeFileBytes(folder + "/" + name, "x"));

    // The next print removes the dead process's document, and its own goes as well.
    Spool spool(fileTarget(QString(), 210000, 297000, QPageLayout::Portrait));
    ASSERT_TRUE(spool.beginDoc());
    const QStringList during = spoolDocumentsIn(folder);
    // Beginning a document sweeps away the dead process's leftover.
    EXPECT_FALSE(during.contains(left[0]));
    // Exactly one document belongs to this process while it prints.
    EXPECT_EQ(during.filter(QString(".vintor-print-%1-").arg(::getpid())).size(), 1);
    spool.abortDoc();
    QStringList expected = others;
    expected.sort();
    // After the abort only the planted others remain: this process's document went too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);

    // At start the same sweep runs on its own.
    const QString dead = QString(".vintor-print-%1-abcdefgh.pdf").arg(killed);
    ASSERT_TRUE(writeFileBytes(folder + "/" + dead, "x"));
    removeStalePrintTemporaries(QString());
    EXPECT_FALSE(QFile::exists(folder + "/" + dead));
    // The document named after the parent's pid stays, because that process is running.
    EXPECT_TRUE(QFile::exists(folder + "/" + running));
}
}
