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

}
