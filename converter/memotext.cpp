#include "memotext.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int linesPerParagraph = 64;

// Turns every line end of text into a line separator, and every 64th into a paragraph separator,
// in place: a line end never grows, so the text's own buffer is reused.
void toDocumentLineBreaks(QString& text)
{
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* p = begin;
    const char16_t* const end = begin + text.size();
    char16_t* out = begin;
    int lines = 0;
    while (p < end) {
        const char16_t c = *p++;
        if (c != u'\r' && c != u'\n') {
            *out++ = c;
            continue;
        }
        if (c == u'\r' && p < end && *p == u'\n')
            ++p;
        if (++lines == linesPerParagraph) {
            *out++ = QChar::ParagraphSeparator;
            lines = 0;
        } else {
            *out++ = QChar::LineSeparator;
        }
    }
    text.truncate(out - begin);
}

}

void setMemoText(QPlainTextEdit* memo, QString text)
{
    toDocumentLineBreaks(text);
    auto* document = new QTextDocument(memo);
    document->setDefaultFont(memo->font());
    document->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(document);
        cursor.insertText(text);
    }
    text = QString();
    // The layout comes after the text, so it takes in the whole text once instead of at every
    // paragraph.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    // The memo's first document belongs to its text control, which frees it when replaced; the ones
    // made here are the memo's children and are freed here.
    QTextDocument* old = memo->document();
    const bool ours = old && old->parent() == memo;
    memo->setDocument(document);
    if (ours)
        delete old;
}

QString memoText(const QPlainTextEdit* memo) { return memo->document()->toRawText(); }
