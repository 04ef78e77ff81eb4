#pragma once

#include <QString>

#include <optional>

// The rules of the main window's page edit and of its start-label and repeat edits, apart from the
// widgets so that they can be checked as tables. Numbers are 1-based as the edits show them.

// The number in a text that passes FNISPOSITIVEINTEGER (surrounding blanks ignored). A digit string
// beyond the 32-bit range reads as the largest 32-bit number instead of overflowing. Nothing for
// any other text.
std::optional<qint32> wholeNumber(const QString& text);

// The text with its first minus sign, wherever it stands, removed.
QString withoutFirstMinus(const QString& text);

// What typing into the page edit does.
struct PageEditChange {
    QString text; // the edit's new text
    qint32 pageIndex; // the page to show, 0-based
    QString error; // not empty: the message of the error box, shown before the text is set
};
PageEditChange pageEditChanged(const QString& text, qint32 pageIndex, qint32 pageCount);

// Leaving the page edit: an empty text or "0" becomes "1"; the page is the number in it.
struct PageEditExit {
    QString text;
    qint32 pageIndex;
};
PageEditExit pageEditLeft(const QString& text, qint32 pageIndex);

// The spinner's arrows: the upper one goes back a page, the lower one forward, within 1 to the
// page count. Returns the page number to show, 1-based.
qint32 pageSpun(const QString& text, qint32 pageIndex, bool upperArrow, qint32 pageCount);

// Typing into the start-label or repeat edit: the value to apply at once, when it is a whole
// number from 1 to the labels per sheet.
std::optional<qint32> countEditChanged(const QString& text, qint64 labelsPerSheet);

// Leaving the start-label or repeat edit (or its timer firing): the corrected value. Bad text
// gives 1; more than the labels per sheet is cut to them when a template exists.
qint32 countEditLeft(const QString& text, bool templateExists, qint64 labelsPerSheet);
