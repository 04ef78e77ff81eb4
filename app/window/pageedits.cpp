/*
 * Pure rules that turn the text of the main window's page edit, page spinner and start-label and
 * repeat edits into a page index or a label count. Each function takes the edit's text and the
 * current state and returns the result, so the window decides what to show and apply. Pages come
 * back 0-based; counts stay 1-based.
 */
#include "pageedits.h"

#include "units.h"

#include <limits>

std::optional<qint32> wholeNumber(const QString& text)
{
    if (!FNISPOSITIVEINTEGER(text))
        return std::nullopt;
    // The sum is kept in 64 bits so that passing the 32-bit limit can be caught before it wraps:
    // "3000000000" gives 2147483647.
    qint64 value = 0;
    for (QChar c : text) {
        if (c == u' ')
            continue;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
    }
    return qint32(value);
}

QString withoutFirstMinus(const QString& text)
{
    QString s = text;
    const qsizetype minus = s.indexOf(u'-');
    if (minus >= 0)
        s.remove(minus, 1);
    return s;
}

PageEditChange pageEditChanged(const QString& text, qint32 pageIndex, qint32 pageCount)
{
    // The first minus is dropped while typing. With 5 pages, "-3" shows page 3 (index 2), while
    // "9" puts back the current number with no error.
    QString s = withoutFirstMinus(text);
    const QString current = QString::number(qint64(pageIndex) + 1);
    if (s.isEmpty() || FNISPOSITIVEINTEGER(s)) {
        const qint32 n = s.isEmpty() || s == QStringLiteral("0") ? 1 : *wholeNumber(s);
        if (n < 1 || n > pageCount)
            return { current, pageIndex, {} };
        return { s, n - 1, {} };
    }
    return { current, pageIndex, s + QStringLiteral(" is not a valid value.") };
}

PageEditExit pageEditLeft(const QString& text, qint32 pageIndex)
{
    QString s = text;
    if (s.isEmpty() || s == QStringLiteral("0"))
        s = QStringLiteral("1");
    const std::optional<qint32> n = wholeNumber(s);
    if (!n || *n < 1)
        return { QString::number(qint64(pageIndex) + 1), pageIndex };
    return { s, *n - 1 };
}

qint32 pageSpun(const QString& text, qint32 pageIndex, bool upperArrow, qint32 pageCount)
{
    const std::optional<qint32> typed
        = text.isEmpty() || text == QStringLiteral("0") ? 1 : wholeNumber(text);
    // Text that gives no number of at least 1 falls back to the page shown. The arrows stop at 1
    // and at pageCount: "4" of 4 with the lower arrow stays 4.
    qint32 n = typed && *typed >= 1 ? *typed : pageIndex + 1;
    if (upperArrow) {
        if (n > 1)
            --n;
    } else if (n < pageCount) {
        ++n;
    }
    return n;
}

std::optional<qint32> countEditChanged(const QString& text, qint64 labelsPerSheet)
{
    const std::optional<qint32> n = wholeNumber(text);
    if (n && *n > 0 && *n <= labelsPerSheet)
        return n;
    return std::nullopt;
}

qint32 countEditLeft(const QString& text, bool templateExists, qint64 labelsPerSheet)
{
    QString s = withoutFirstMinus(text);
    if (s.isEmpty() || s == QStringLiteral("0"))
        s = QStringLiteral("1");
    qint32 n = wholeNumber(s).value_or(1);
    // The max with 1 keeps a sheet with no labels from giving a count of 0.
    if (n > 0 && templateExists && n > labelsPerSheet)
        n = qint32(std::max<qint64>(labelsPerSheet, 1));
    if (n < 1)
        n = 1;
    return n;
}
