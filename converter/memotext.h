#pragma once

#include <QString>

class QPlainTextEdit;

// Replaces the memo's text by text (lines ending in CR LF, LF or CR) in one go, fast enough for
// millions of lines. Every other character comes back from memoText as it stands: U+2028, U+2029,
// U+FDD0 and U+FDD1, which a text document would take for its own breaks, show as U+FFFD. A text
// document spends most of its time and memory on each paragraph it holds, so the lines go in as
// line breaks inside paragraphs of up to 64 lines each: they show, scroll and edit as lines all the
// same, and memoText gives each one back with its line end. The text goes into a fresh document
// with undo off; the user can edit and undo afterwards.
void setMemoText(QPlainTextEdit* memo, QString text);

// The memo's text as the user left it: lines separated by LF, every character of the text put in
// (and of what the user typed) kept.
QString memoText(const QPlainTextEdit* memo);
