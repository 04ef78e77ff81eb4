#include "memotext.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void setMemoText(QPlainTextEdit* memo, const QString& text)
{
    auto* document = new QTextDocument(memo);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(memo->font());
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.insertText(text);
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
