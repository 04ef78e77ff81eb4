#pragma once

#include <QString>

class QFontMetrics;
class QLabel;

// A path shortened to a width in pixels, as a file manager shows it: the path as it stands when
// it fits; else the home folder as "~" and then whole folders giving way in the middle
// ("~/…/Jobs/Shop.VNJ"), the file name kept whole while it fits; only when not even "…/" and the
// file name fit is the file name itself shortened in its middle. An empty path gives "".
QString shortenPath(const QString& path, const QFontMetrics& metrics, int width);

// Shows a path in a file-name bar shortened to width pixels of the bar's font, with the full path
// as its tool tip when the text differs from it (else no tool tip).
void showFileName(QLabel& bar, const QString& path, int width);
// The full path that the bar was last given: its tool tip when it has one, else its text.
QString shownFileName(const QLabel& bar);
