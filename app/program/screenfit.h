#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Windows fitted into the part of the screen that windows may use (the screen less the desktop's
// panels): a window larger than that, from its design size or a large scale factor or a stored
// placement, would have its buttons out of reach.

// The window's frame rectangle fitted into area, all in screen pixels. A frame that is no wider
// and no taller than the area is returned as it is: where such a window lies is the placement
// rules' concern (one that the user moved partly off the screen stays there). A larger one is cut
// to the area's size (never below minimum, the smallest size the window's contents take) and
// moved the least distance that puts it inside; when its minimum is larger than the area, its
// top-left corner, with the title bar, is at the area's top-left.
// With wholly, a frame that fits is moved inside too (for a window that no placement rule places).
QRect fitIntoArea(
    const QRect& frame, const QRect& area, const QSize& minimum = QSize(0, 0), bool wholly = false);

// Fits the top-level window, its frame included, into the available area of the screen it is on
// (the primary screen when it is on none), as fitIntoArea does.
void fitIntoScreen(QWidget& window, bool wholly = false);
