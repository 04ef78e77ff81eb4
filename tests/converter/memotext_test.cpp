#include "conversion.h"
#include "converterfixture.h"
#include "csvtable.h"
#include "labelmemo.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class MemoText : public ConverterTest { };

TEST_F(MemoText, SavedTextIsTheTextPutIn)
{
    // More lines than one paragraph holds, record gaps, a line of blanks, a non-breaking blank.
    QString text;
    for (int r = 0; r < 70; ++r)
        text += QString("Name %1\r\n  \r\nTown\u00a0%1\r\n\r\n").arg(r);
    QPlainTextEdit memo;
    // A paragraph a line, as in a plain editor; then 10 of them and the rest 64 to a paragraph.
    setMemoText(&memo, text);
    EXPECT_EQ(memo.toPlainText().count('\n'), 280);
    EXPECT_EQ(memo.blockCount(), 281);
    EXPECT_EQ(memoText(&memo), QString(text).replace("\r\n", "\n"));
    setMemoText(&memo, text, 10);
    EXPECT_EQ(memo.blockCount(), 10 + 5);
    EXPECT_EQ(memoText(&memo), QString(text).replace("\r\n", "\n"));
    setMemoText(&memo, text, 0);
    EXPECT_EQ(memo.toPlainText().count('\n'), 280);
    EXPECT_EQ(memo.blockCount(), 5);
    const QString path = tempPath("out.txt");
    ASSERT_EQ(saveLabelText(path, memoText(&memo)), QString());
    EXPECT_EQ(readFileBytes(path), text.toUtf8());

    // Replacing the text again frees the previous document and keeps the memo editable.
    setMemoText(&memo, "a\nb");
    EXPECT_EQ(memo.toPlainText(), "a\nb");
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_TRUE(memo.document()->isUndoRedoEnabled());
    memo.moveCursor(QTextCursor::End);
    memo.textCursor().insertText("c");
    memo.moveCursor(QTextCursor::End);
    memo.insertPlainText("\nd");
    ASSERT_EQ(saveLabelText(path, memoText(&memo)), QString());
    EXPECT_EQ(readFileBytes(path), "a\r\nbc\r\nd");
    setMemoText(&memo, QString());
    EXPECT_EQ(memoText(&memo), QString());
}

// The Process text goes in piece by piece; wherever the pieces are cut (between CR and LF, at a
// paragraph's 64th line, next to a kept character), the memo holds what the whole text gives,
// with all lines or some in paragraphs of many.
TEST_F(MemoText, TextInPiecesIsTheWholeText)
{
    // Some lines right to left, some neutral: a paragraph holds lines of one direction only.
    QString text;
    for (int r = 0; r < 40; ++r)
        text += QString("Name %1\r\nTown%2\r\n%3\r\n")
                    .arg(r)
                    .arg(r % 9 ? "" : "\u2029x")
                    .arg(r % 5 ? "" : "\u05e9\u05dc\u05d5\u05dd abc\r\n12");
    text += "last\rline\n";
    for (const qsizetype linesOnTheirOwn : { qsizetype(0), qsizetype(50) }) {
        QPlainTextEdit whole;
        setMemoText(&whole, text, linesOnTheirOwn);
        for (QTextBlock block = whole.document()->begin(); block.isValid(); block = block.next()) {
            const bool rightToLeft = block.text().isRightToLeft();
            for (const QString& line : block.text().split(QChar::LineSeparator))
                EXPECT_EQ(line.isRightToLeft(), rightToLeft) << qPrintable(line);
        }
        for (const qsizetype cut : { 1, 2, 3, 7, 64, 1000 }) {
            QPlainTextEdit memo;
            {
                MemoTextWriter writer(&memo, linesOnTheirOwn);
                for (qsizetype at = 0; at < text.size(); at += cut) {
                    QString piece = text.mid(at, cut);
                    writer.append(piece);
                }
            }
            EXPECT_EQ(memoText(&memo), memoText(&whole)) << cut << " " << linesOnTheirOwn;
            EXPECT_EQ(memo.blockCount(), whole.blockCount()) << cut << " " << linesOnTheirOwn;
        }
    }
}

// The characters a text document takes for its own breaks come through whole, wherever they
// stand, and so does a U+FEFF.
TEST_F(MemoText, EveryCharacterOfAFieldReachesTheFile)
{
    const QString specials[]
        = { QString(QChar(0x2028)), QString(QChar(0x2029)), QString(QChar(0x2028)) + QChar(0x2028),
              QString(QChar(0x2029)) + QChar(0x2029), QString(QChar(0xFDD0)),
              QString(QChar(0xFDD1)), QString(QChar(0xFEFF)), QString(QChar(0xFFFD)) };
    for (const QString& special : specials) {
        const QString text = special + "a" + special + "b\r\n" + special + "\r\n\r\nc" + special;
        QPlainTextEdit memo;
        setMemoText(&memo, text, 0);
        EXPECT_EQ(memo.blockCount(), 1) << special.toStdString();
        QString expected = text;
        expected.replace("\r\n", "\n");
        EXPECT_EQ(memoText(&memo), expected) << special.toStdString();
        const QString path = tempPath("out.txt");
        ASSERT_EQ(saveLabelText(path, memoText(&memo)), QString());
        EXPECT_EQ(readFileBytes(path), text.toUtf8()) << special.toStdString();
    }

    // Typing next to a kept character types the character typed.
    QPlainTextEdit memo;
    setMemoText(&memo, QString("a") + QChar(0x2029) + "b");
    QTextCursor cursor(memo.document());
    cursor.setPosition(2);
    cursor.insertText("x");
    cursor.insertText(QString(QChar(0xFFFD)) + "y");
    EXPECT_EQ(memoText(&memo), QString("a") + QChar(0x2029) + "x" + QChar(0xFFFD) + "yb");
    // Deleted and brought back by undo, it is the kept character again.
    cursor.setPosition(1);
    cursor.deleteChar();
    EXPECT_EQ(memoText(&memo), QString("ax") + QChar(0xFFFD) + "yb");
    memo.document()->undo();
    EXPECT_EQ(memoText(&memo), QString("a") + QChar(0x2029) + "x" + QChar(0xFFFD) + "yb");
}

// What Process shows, line by line, is the text buildLabelText makes, split at its line ends: with
// fields over several lines, records that give nothing, more lines than the editor's paragraphs
// hold, a lone CR typed into the grid and the characters a document takes for its own breaks.
class ProcessText : public MemoText {
protected:
    void SetUp() override
    {
        MemoText::SetUp();
        QByteArray csv = "A,B,C\n\"1\n2\",b,c\n,,\nx,\xE2\x80\xA8y,z\xEF\xBB\xBF\n";
        for (int r = 0; r < 40; ++r)
            csv += "n" + QByteArray::number(r) + ",s,t\n";
        ASSERT_EQ(readCsv(csv, {}, table), CsvOpenResult::Ok);
        table.setCell(0, 2, "c\rd");
        whole = buildLabelText(table, order, keys);
    }
    // The memo's lines of a text.
    static QStringList linesOf(QString text)
    {
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        return text.split('\n');
    }

    CsvTable table;
    const QList<int> order { 0, 1, 2 };
    const QList<GroupKey> keys { QString("1"), QString("2"), QString("1") };
    QString whole;
};

TEST_F(ProcessText, LinesAreTheTextsLines)
{
    const LabelText text(table, order, keys);
    const QStringList expected = linesOf(whole);
    ASSERT_EQ(text.lineCount(), expected.size());
    QStringList lines;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        lines << text.line(i);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(text.text(), expected.join('\n'));
    // Asked for in any order, lines are the same.
    for (qsizetype i = text.lineCount() - 1; i >= 0; i -= 3)
        EXPECT_EQ(text.line(i), expected[i]) << i;
    EXPECT_EQ(text.line(-1), QString());
    EXPECT_EQ(text.line(text.lineCount()), QString());
    qsizetype longest = 0;
    for (const QString& line : expected)
        longest = std::max(longest, line.size());
    EXPECT_EQ(text.longestLine(), longest);

    // A line costs the cells of its own record, not the text's.
    const qsizetype before = text.table().cellReads();
    EXPECT_EQ(text.line(100), expected[100]);
    EXPECT_LE(text.table().cellReads() - before, table.columnCount());

    // Edits in the grid after Process, and the next open, leave the text as Process made it.
    table.setCell(3, 0, "changed");
    table.blank();
    EXPECT_EQ(text.text(), expected.join('\n'));

    // Nothing ticked gives one empty line, as an empty memo shows.
    const LabelText none(table, order, { std::nullopt, std::nullopt, std::nullopt });
    EXPECT_EQ(none.lineCount(), 1);
    EXPECT_EQ(none.text(), QString());
}

TEST_F(ProcessText, SavedAsTheWholeText)
{
    LabelMemo memo;
    for (int round = 0; round < 2; ++round) {
        memo.showLabelText(std::make_shared<const LabelText>(table, order, keys));
        EXPECT_FALSE(memo.isEditing());
        ASSERT_EQ(memo.saveTo(tempPath("memo.txt")), QString());
        ASSERT_EQ(saveLabelText(tempPath("whole.txt"), whole), QString());
        EXPECT_EQ(readFileBytes(tempPath("memo.txt")), readFileBytes(tempPath("whole.txt")));
        EXPECT_EQ(memo.toPlainText(), linesOf(whole).join('\n'));
    }
    // A text in pieces is saved as the whole, also with a CR LF cut between two pieces.
    const QString text = "a\r\nb\rc\n\r\nd";
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        ASSERT_EQ(saveLabelText(tempPath("pieces.txt"),
                      [&](const std::function<void(QStringView)>& put) {
                          put(QStringView(text).first(cut));
                          put(QStringView(text).sliced(cut));
                      }),
            QString());
        EXPECT_EQ(readFileBytes(tempPath("pieces.txt")), "a\r\nb\r\nc\r\n\r\nd") << cut;
    }
}

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

// The view selects and copies as a text box does, and holds no document: the text goes into the
// editor only when the user changes it, typed where the cursor was.
TEST_F(ProcessText, SelectCopyAndEdit)
{
    LabelMemo memo;
    memo.resize(300, 200);
    memo.show();
    const QStringList expected = linesOf(whole);
    for (int round = 0; round < 2; ++round) {
        // Once a paragraph a line, once with the lines from the tenth on 64 to a paragraph.
        memo.setLinesOnTheirOwn(round == 0 ? memoLinesOnTheirOwn : 10);
        memo.showLabelText(std::make_shared<const LabelText>(table, order, keys));
        LabelTextView* view = memo.view();
        EXPECT_LE(memo.editor()->document()->characterCount(), 1);

        view->setSelection({ 0, 0 }, { 0, 0 });
        press(view, Qt::Key_Right);
        press(view, Qt::Key_Down, Qt::ShiftModifier);
        press(view, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(view->selectedText(), expected[0].mid(1) + "\n" + expected[1]);
        press(view, Qt::Key_A, Qt::ControlModifier);
        press(view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), expected.join('\n'));
        EXPECT_FALSE(memo.isEditing());

        // Inside the editor's second paragraph of 64 lines, in the second round: the typed text
        // lands where the view's cursor stood, and the next key goes on from there.
        const qsizetype line = 71;
        ASSERT_GT(expected.size(), line);
        ASSERT_GT(expected[line].size(), 1);
        view->setSelection({ line, 1 }, { line, 1 });
        press(view, Qt::Key_X, {}, "X");
        ASSERT_TRUE(memo.isEditing());
        press(memo.editor(), Qt::Key_Y, {}, "Y");
        QStringList typed = expected;
        typed[line].insert(1, "XY");
        EXPECT_EQ(memo.toPlainText(), typed.join('\n'));

        // A selection is replaced by what is typed over it.
        memo.showLabelText(std::make_shared<const LabelText>(table, order, keys));
        memo.view()->setSelection({ 1, 1 }, { 2, 0 });
        press(memo.view(), Qt::Key_Z, {}, "z");
        typed = expected;
        typed[1] = expected[1].left(1) + "z" + expected[2];
        typed.removeAt(2);
        EXPECT_EQ(memo.toPlainText(), typed.join('\n'));
        ASSERT_EQ(memo.saveTo(tempPath("edited.txt")), QString());
        EXPECT_EQ(readFileBytes(tempPath("edited.txt")), typed.join("\r\n").toUtf8());
    }
}

// What the right-click menu offers, entry by entry.
QStringList menuEntries(const QMenu* menu)
{
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QString("--")
                                          : QString("%1 [%2] %3")
                                                .arg(action->text(), action->objectName(),
                                                    action->isEnabled() ? "on" : "off"));
    return entries;
}

// The view's right-click menu is a plain editor's: the same entries, shortcuts and states for the
// same text and selection; and each entry does what it does there.
TEST_F(ProcessText, TheViewsMenuIsTheEditors)
{
    QApplication::clipboard()->setText("pasted");
    const auto label = std::make_shared<const LabelText>(table, order, keys);
    const auto nothing = std::make_shared<const LabelText>(
        table, order, QList<GroupKey> { std::nullopt, std::nullopt, std::nullopt });
    struct Case {
        const char* name;
        std::shared_ptr<const LabelText> text;
        LabelTextView::Place anchor, cursor;
    };
    const Case cases[] = {
        { "no selection", label, { 1, 1 }, { 1, 1 } },
        { "a selection", label, { 0, 1 }, { 2, 1 } },
        { "no text", nothing, { 0, 0 }, { 0, 0 } },
    };
    LabelMemo memo;
    for (const Case& c : cases) {
        memo.showLabelText(c.text);
        memo.view()->setSelection(c.anchor, c.cursor);
        QPlainTextEdit editor;
        editor.setPlainText(memo.toPlainText());
        const QString text = editor.toPlainText();
        QTextCursor cursor(editor.document());
        cursor.setPosition(textOffset(text, c.anchor));
        cursor.setPosition(textOffset(text, c.cursor), QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        const std::unique_ptr<QMenu> viewMenu(memo.view()->createStandardContextMenu());
        const std::unique_ptr<QMenu> editorMenu(editor.createStandardContextMenu());
        EXPECT_EQ(menuEntries(viewMenu.get()), menuEntries(editorMenu.get())) << c.name;
    }

    // Each entry as in the editor: Copy copies and leaves the view, Delete edits.
    memo.showLabelText(label);
    memo.view()->setSelection({ 0, 1 }, { 1, 1 });
    const QString selected = memo.view()->selectedText();
    const auto choose = [&](const char* name) {
        const std::unique_ptr<QMenu> menu(memo.view()->createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(name))
                action->trigger();
    };
    choose("edit-copy");
    EXPECT_EQ(QApplication::clipboard()->text(), selected);
    EXPECT_FALSE(memo.isEditing());
    choose("select-all");
    EXPECT_EQ(memo.view()->selectedText(), linesOf(whole).join('\n'));
    memo.view()->setSelection({ 0, 1 }, { 1, 1 });
    choose("edit-delete");
    ASSERT_TRUE(memo.isEditing());
    QStringList lines = linesOf(whole);
    lines[0] = lines[0].left(1) + lines[1].mid(1);
    lines.removeAt(1);
    EXPECT_EQ(memo.toPlainText(), lines.join('\n'));
    memo.showLabelText(label);
    memo.view()->setSelection({ 0, 0 }, { 0, 1 });
    QApplication::clipboard()->setText("pasted");
    choose("edit-paste");
    ASSERT_TRUE(memo.isEditing());
    EXPECT_EQ(memo.toPlainText(), "pasted" + linesOf(whole).join('\n').mid(1));
    memo.editor()->document()->undo();
    EXPECT_EQ(memo.toPlainText(), linesOf(whole).join('\n'));
}

// The edited text is written in pieces that make up memoText's text, wherever they are cut: next
// to a kept character, inside a paragraph, with what was typed after a stand-in. The share done
// only grows and ends at the whole.
TEST_F(ProcessText, EditedTextInPiecesIsTheWholeText)
{
    LabelMemo memo;
    memo.showLabelText(std::make_shared<const LabelText>(table, order, keys));
    press(memo.view(), Qt::Key_X, {}, "X");
    ASSERT_TRUE(memo.isEditing());
    // Typed after the kept U+2028 of record 3, which took on its format.
    QTextCursor cursor = memo.editor()->document()->find(QString(QChar(memoStandIn)));
    ASSERT_FALSE(cursor.isNull());
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText("t");
    const QString expected = memoText(memo.editor());
    ASSERT_TRUE(expected.contains(QString(QChar(0x2028)) + "t"));
    for (const qsizetype pieceChars : { 1, 5, 64, 1000, 1 << 20 }) {
        QString joined;
        qint64 last = 0;
        qint64 whole = 0;
        memoTextPieces(
            memo.editor(), pieceChars, [&](QStringView piece) { joined += piece; },
            [&](qint64 done, qint64 total) {
                EXPECT_GE(done, last);
                last = done;
                whole = total;
            });
        EXPECT_EQ(joined, expected) << pieceChars;
        EXPECT_EQ(last, whole) << pieceChars;
    }
    ASSERT_EQ(memo.saveTo(tempPath("memo.txt")), QString());
    ASSERT_EQ(saveLabelText(tempPath("whole.txt"), expected), QString());
    EXPECT_EQ(readFileBytes(tempPath("memo.txt")), readFileBytes(tempPath("whole.txt")));
}

#if !defined(__SANITIZE_ADDRESS__)
// The process's address space now, in bytes.
qint64 addressSpace()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Lets the process grow by at most headroom bytes from now on; a negative headroom lifts the
// limit again.
bool limitMemory(qint64 headroom)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = headroom < 0 ? limit.rlim_max : rlim_t(addressSpace() + headroom);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}
#endif

// What the child found, as its exit code.
enum ChildResult {
    SavedUnderTightLimit = 0, // the last save found memory enough
    ReportedUnderTightLimit = 1, // the last save was refused for want of memory, and said so
    EditNeitherDoneNorReported = 10,
    ViewLost,
    ViewSaveFailed,
    EditedSaveFailed,
    WrongText,
    NoLimit,
    TightSaveWrong,
};

// A text too large for the memory at hand (the address space limited in a child process): the
// first edit and the saves either succeed or say why, the memo keeps its text, a file not saved
// stays as it was with no temporary beside it, and the process goes on. Saving the edited text
// needs a few megabytes more than the text, never a second copy of it.
TEST_F(MemoText, TooLargeForTheMemoryAtHand)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space and ends the process "
                    "where an allocation fails instead of throwing, so the limit cannot be tried "
                    "in this build; the Release build runs it";
#else
    // About 40 MB of text: 80 MB in the editor's UTF-16 alone.
    QByteArray csv = "Name,Street,Town\n";
    csv.reserve(42 << 20);
    for (int r = 0; r < 600000; ++r)
        csv += "Person number " + QByteArray::number(r) + ",A long street name "
            + QByteArray::number(r % 977) + ",Some town\n";
    CsvTable table;
    ASSERT_EQ(readCsv(csv, {}, table), CsvOpenResult::Ok);
    csv = QByteArray();
    const QList<int> order { 0, 1, 2 };
    const QList<GroupKey> keys { QString("1"), QString("2"), QString("3") };
    const QByteArray old = "the file as it was\r\n";
    const QString kept = writeFile("kept.txt", old);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto run = [&]() -> int {
            const QString whole = buildLabelText(table, order, keys);
            LabelMemo memo;
            memo.showLabelText(std::make_shared<const LabelText>(table, order, keys));
            // The hand-over needs several times the text: 64 MB more cannot hold it.
            if (!limitMemory(64 << 20))
                return NoLimit;
            prompt.boxes.clear();
            QTest::keyClick(memo.view(), Qt::Key_X);
            if (memo.isEditing()) {
                if (!memo.editor()->document()->firstBlock().text().startsWith('x'))
                    return WrongText;
            } else if (prompt.boxes.size() != 1 || prompt.boxes[0].kind != Prompt::Kind::Error
                || !prompt.boxes[0].text.contains("not enough memory")) {
                return EditNeitherDoneNorReported;
            } else if (!memo.view()->text() || memo.view()->text()->line(0) != "Person number 0") {
                return ViewLost;
            }
            if (!memo.isEditing() && !memo.saveTo(tempPath("view.txt")).isEmpty())
                return ViewSaveFailed;
            // Edited with memory enough, then saved under the limit again.
            limitMemory(-1);
            if (!memo.isEditing())
                QTest::keyClick(memo.view(), Qt::Key_X);
            if (!memo.isEditing())
                return EditNeitherDoneNorReported;
            limitMemory(64 << 20);
            if (!memo.saveTo(tempPath("edited.txt")).isEmpty())
                return EditedSaveFailed;
            // Room for next to nothing.
            limitMemory(256 << 10);
            const QString failure = memo.saveTo(kept);
            limitMemory(-1);
            const QByteArray expected = ("x" + whole).toUtf8();
            if (readFileBytes(tempPath("edited.txt")) != expected)
                return WrongText;
            if (QFile::exists(tempPath("view.txt"))
                && readFileBytes(tempPath("view.txt")) != whole.toUtf8())
                return WrongText;
            if (failure.isEmpty())
                return readFileBytes(kept) == expected ? SavedUnderTightLimit : TightSaveWrong;
            return failure.contains("not enough memory") ? ReportedUnderTightLimit : TightSaveWrong;
        };
        std::fflush(nullptr);
        _exit(run());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died, signal " << WTERMSIG(status);
    const int result = WEXITSTATUS(status);
    ASSERT_TRUE(result == SavedUnderTightLimit || result == ReportedUnderTightLimit)
        << "child result " << result;
    if (result == ReportedUnderTightLimit) {
        EXPECT_EQ(readFileBytes(kept), old);
    }
    EXPECT_EQ(QDir(temp.path()).entryList({ "*vintor-save*" }, QDir::Files | QDir::Hidden),
        QStringList());
#endif
}

}
