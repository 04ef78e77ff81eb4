/*
 * Fits a file path into a label's width, shortening it step by step, and keeps the full path in
 * the tooltip whenever the label shows less.
 */
#include "filenamebar.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

namespace {
const QString ellipsis = QStringLiteral("\u2026");

bool fits(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.horizontalAdvance(text) <= width;
}

// The path with the home folder as "~", when it lies inside it.
QString withHome(const QString& path)
{
    const QString home = QDir::homePath();
    // A home of "/" alone is skipped; with home /home/u, /home/u/jobs/a.lbl becomes ~/jobs/a.lbl.
    if (home.size() > 1 && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}
}

QString shortenPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (path.isEmpty() || fits(metrics, path, width))
        return path;
    const QString homed = withHome(path);
    if (fits(metrics, homed, width))
        return homed;
    // For ~/a/b/c/f the tries are ~/…/b/c/f, ~/…/c/f, ~/…/f and …/f. An absolute path keeps its
    // empty first part, giving /…/b/f.
    const QStringList parts = homed.split(u'/');
    const QString name = parts.last();
    // Folders between the first part and the file name give way from the middle, the ones
    // nearer the file name last.
    const qsizetype folders = parts.size() - 1;
    for (qsizetype kept = folders - 1; kept >= 0; --kept) {
        const qsizetype head = std::min<qsizetype>(kept, std::max<qsizetype>(1, kept / 2));
        const qsizetype tail = kept - head;
        QStringList shown = parts.mid(0, head);
        shown << ellipsis;
        shown << parts.mid(folders - tail, tail);
        shown << name;
        const QString text = shown.join(u'/');
        if (fits(metrics, text, width))
            return text;
    }
    // The last resort is "…/" and the file name elided in its middle. Without room or a slash,
    // only the elided name is returned, with a negative width taken as 0.
    const QString prefix = ellipsis + u'/';
    const int room = width - metrics.horizontalAdvance(prefix);
    if (room > 0 && parts.size() > 1)
        return prefix + metrics.elidedText(name, Qt::ElideMiddle, room);
    return metrics.elidedText(name, Qt::ElideMiddle, std::max(0, width));
}

void showFileName(QLabel& bar, const QString& path, int width)
{
    const QString text = shortenPath(path, bar.fontMetrics(), width);
    bar.setText(text);
    // The tooltip is set only when the text was shortened, so shownFileName can return the full
    // path either way.
    bar.setToolTip(text == path ? QString() : path);
}

QString shownFileName(const QLabel& bar)
{
    return bar.toolTip().isEmpty() ? bar.text() : bar.toolTip();
}
