#include "conversion.h"
#include "converterfixture.h"
#include "memotext.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

class MemoText : public ConverterTest { };

TEST_F(MemoText, SavedTextIsTheTextPutIn)
{
    // More lines than one paragraph holds, record gaps, a line of blanks, a non-breaking blank.
    QString text;
    for (int r = 0; r < 70; ++r)
        text += QString("Name %1\r\n  \r\nTown\u00a0%1\r\n\r\n").arg(r);
    QPlainTextEdit memo;
    setMemoText(&memo, text);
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
// paragraph's 64th line, next to a kept character), the memo holds what the whole text gives.
TEST_F(MemoText, TextInPiecesIsTheWholeText)
{
    QString text;
    for (int r = 0; r < 40; ++r)
        text += QString("Name %1\r\nTown%2\r\n\r\n").arg(r).arg(r % 9 ? "" : "\u2029x");
    text += "last\rline\n";
    QPlainTextEdit whole;
    setMemoText(&whole, text);
    for (const qsizetype cut : { 1, 2, 3, 7, 64, 1000 }) {
        QPlainTextEdit memo;
        {
            MemoTextWriter writer(&memo);
            for (qsizetype at = 0; at < text.size(); at += cut) {
                QString piece = text.mid(at, cut);
                writer.append(piece);
            }
        }
        EXPECT_EQ(memoText(&memo), memoText(&whole)) << cut;
        EXPECT_EQ(memo.blockCount(), whole.blockCount()) << cut;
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
        setMemoText(&memo, text);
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

}
