#pragma once

#include <QString>

class QPlainTextEdit;

// Replaces the memo's text by text in one go. The text goes into a fresh document with undo off
// before the memo shows it, so that a text of millions of lines fills in about a second instead of
// the many seconds and the memory that setPlainText takes for it. The user can still edit and undo
// afterwards.
void setMemoText(QPlainTextEdit* memo, const QString& text);

// The memo's text as the user left it: lines separated by the document's paragraph separators,
// non-breaking blanks kept.
QString memoText(const QPlainTextEdit* memo);
