/*
 * Tests how the instructions are found and shown. The file is looked for in the program folder and
 * then beside the executable. It is shown in the rich-text window when it loads, the built-in text
 * window is used when no regular file is found, and a file that fails to load is reported through
 * the prompt. The fixture builds both folders inside a temporary directory and keeps one window of
 * each kind per test, so visibility checks show what show() did. The layout of both windows and
 * the order of the built-in text are checked as well.
 */
#include "commontest.h"

#include "bottombar.h"
#include "instructions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <sys/stat.h>

namespace {

class Instructions : public CommonTest {
protected:
    // The base SetUp runs first so that the recording prompt is in place before any check can
    // report to it.
    void SetUp() override
    {
        CommonTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        ASSERT_TRUE(QDir().mkpath(executableFolder()));
    }
    // The two folders differ in their trailing slash. showInstructions and findInstructionsFile
    // receive them exactly as written.
    QString programFolder() const { return temp.path() + QStringLiteral("/home/"); }
    QString executableFolder() const { return temp.path() + QStringLiteral("/bin"); }
    QString fileIn(const QString& folder) const
    {
        return QDir(folder).filePath(QString::fromLatin1(instructionsFileName));
    }
    InstructionsShown show()
    {
        return showInstructions(programFolder(), rtf, builtIn, executableFolder());
    }

    QTemporaryDir temp;
    TFormRTFHelp rtf;
    TFormHELP builtIn;
};

TEST_F(Instructions, RichTextWindowWhenTheFileIsThereElseTheBuiltInOne)
{
    ASSERT_TRUE(writeFileBytes(fileIn(programFolder()), "{\\rtf1 {\\b First} text}"));
    EXPECT_EQ(show(), InstructionsShown::RichText);
    EXPECT_TRUE(rtf.isVisible());
    EXPECT_FALSE(builtIn.isVisible());
    EXPECT_EQ(rtf.RichEdit1->toPlainText(), QStringLiteral("First text"));

    // Loaded again at every use.
    ASSERT_TRUE(writeFileBytes(fileIn(programFolder()), "{\\rtf1 Second}"));
    EXPECT_EQ(show(), InstructionsShown::RichText);
    EXPECT_EQ(rtf.RichEdit1->toPlainText(), QStringLiteral("Second"));

    // Once the file has gone, the built-in window.
    rtf.close();
    ASSERT_TRUE(QFile::remove(fileIn(programFolder())));
    EXPECT_EQ(show(), InstructionsShown::BuiltIn);
    EXPECT_TRUE(builtIn.isVisible());
    EXPECT_FALSE(rtf.isVisible());
    // A missing file only selects the built-in window and never raises a box.
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(Instructions, ProgramFolderFirstThenBesideTheExecutable)
{
    ASSERT_TRUE(writeFileBytes(fileIn(executableFolder()), "{\\rtf1 beside}"));
    EXPECT_EQ(
        findInstructionsFile(programFolder(), executableFolder()), fileIn(executableFolder()));
    EXPECT_EQ(show(), InstructionsShown::RichText);
    EXPECT_EQ(rtf.RichEdit1->toPlainText(), QStringLiteral("beside"));

    // Once the program folder has its own file, that file wins over the one beside the executable.
    ASSERT_TRUE(writeFileBytes(fileIn(programFolder()), "{\\rtf1 own}"));
    EXPECT_EQ(show(), InstructionsShown::RichText);
    EXPECT_EQ(rtf.RichEdit1->toPlainText(), QStringLiteral("own"));

    // With both folders empty, nothing is found and the path is empty.
    EXPECT_EQ(findInstructionsFile(QString(), QString()), QString());
}

TEST_F(Instructions, AFolderOfThatNameIsNoFile)
{
    // A directory with the file's name counts as no file, so the result is the built-in window
    // rather than Failed.
    ASSERT_TRUE(QDir().mkpath(fileIn(programFolder())));
    EXPECT_EQ(show(), InstructionsShown::BuiltIn);
}

TEST_F(Instructions, FileThatCannotBeShownIsReported)
{
    // Text without a rich-text header fails to load. Neither window opens, and exactly one error
    // box names the path.
    ASSERT_TRUE(writeFileBytes(fileIn(programFolder()), "Plain words, no rich text."));
    EXPECT_EQ(show(), InstructionsShown::Failed);
    EXPECT_FALSE(rtf.isVisible());
    EXPECT_FALSE(builtIn.isVisible());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(prompt.boxes[0].text.contains(fileIn(programFolder())));
}

// A FIFO in the file's place is refused at once: a plain open would wait for a writer.
TEST_F(Instructions, AFileThatIsNoRegularFileIsReportedWithoutWaiting)
{
    // The FIFO lies outside both folders and is passed straight to loadFile. No process ever
    // writes to it, so a blocking open would never return, and the 5-second bound only needs to be
    // generous.
    const QString fifo = temp.filePath(QStringLiteral("fifo.rtf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(rtf.loadFile(fifo));
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text,
        QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(fifo));
}

TEST_F(Instructions, RichTextWindowLayout)
{
    EXPECT_EQ(rtf.windowTitle(), QStringLiteral("Instructions"));
    // This geometry is checked before the window is shown. The Close button's left is (449-75)/2 =
    // 187, and it becomes (600-75)/2 = 262 after the resize.
    EXPECT_EQ(rtf.geometry(), QRect(381, 113, 449, 429));
    rtf.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rtf));
    EXPECT_EQ(rtf.PanelBottomBar->height(), 41);
    // The bottom bar touches the window's bottom edge, and the text area ends on the row just
    // above the bar.
    EXPECT_EQ(rtf.PanelBottomBar->geometry().bottom(), rtf.height() - 1);
    EXPECT_EQ(rtf.RichEdit1->geometry().bottom() + 1, rtf.PanelBottomBar->y());
    EXPECT_EQ(rtf.ButtonClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(rtf.ButtonClose->size(), QSize(75, 25));
    EXPECT_EQ(rtf.ButtonClose->x(), (449 - 75) / 2);
    EXPECT_EQ(rtf.RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(rtf.RichEdit1->isReadOnly());
    rtf.resize(600, 429);
    EXPECT_EQ(rtf.ButtonClose->x(), (600 - 75) / 2);
    QTest::mouseClick(rtf.ButtonClose, Qt::LeftButton);
    EXPECT_FALSE(rtf.isVisible());
}

TEST_F(Instructions, BuiltInWindowWrapsOnceShown)
{
    EXPECT_EQ(builtIn.windowTitle(), QStringLiteral("FormHELP"));
    EXPECT_EQ(builtIn.size(), QSize(409, 410));
    EXPECT_TRUE(builtIn.Memo1->isReadOnly());
    // Wrapping is off until the window is shown, and then it wraps at the widget's width.
    EXPECT_EQ(builtIn.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    builtIn.show();
    EXPECT_EQ(builtIn.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(builtIn.Memo1->toPlainText(), builtInInstructions());
}

TEST(BuiltInInstructions, InTheirOrder)
{
    const QString text = builtInInstructions();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vintor labelling software.\n")));
    // at only moves forward. qMax keeps a missing piece (index -1) from resetting it, so each
    // later piece is still checked in order after the last one found.
    qsizetype at = 0;
    const char* order[] = { "INSTRUCTIONS", "address labels quickly", "plain text file", nullptr,
        "Simple quick start:", "\"New job wizard\"", "More detailed instructions:", "1. ", "2. ",
        "3. ", "4. ", "5. ", "6. ", "7. ", "8. ", "9. ", "10. ", "later versions" };
    const QByteArray site = makerWebsite().toLatin1();
    // site must outlive the loop because order keeps a pointer into its bytes.
    order[3] = site.constData(); // the web site, between the invitation and the quick start
    for (const char* piece : order) {
        const qsizetype next = text.indexOf(QLatin1String(piece), at);
        EXPECT_GE(next, at) << piece;
        at = qMax(at, next);
    }
    EXPECT_TRUE(text.contains(makerMailAddress(Program::Vintor)));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Reload data\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 mm")));
}

}
