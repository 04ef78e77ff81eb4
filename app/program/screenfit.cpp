/*
 * fitIntoArea is pure rectangle arithmetic on a frame; fitIntoScreen turns a widget's client
 * geometry into a frame, fits that into its screen's available area and takes the frame off again.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect fitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum, bool wholly)
{
    const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
    // An empty area gives nothing to fit into, so the frame comes back as it is, as does a fitting
    // frame unless wholly.
    if (area.isEmpty() || (fits && !wholly))
        return frame;
    // Example: a 1200-wide frame in a 1000-wide area gets width 1000 with minimum 800, but stays
    // 1100 with minimum 1100, wider than the area.
    const int w = std::max(std::min(frame.width(), area.width()), minimum.width());
    const int h = std::max(std::min(frame.height(), area.height()), minimum.height());
    // 64 bits: a stored placement may hold any corner.
    const auto place = [](qint64 start, int length, int areaStart, int areaLength) {
        const qint64 last = qint64(areaStart) + areaLength - length;
        // A window longer than the area starts at the area's start, keeping its top-left and title
        // bar reachable.
        if (last < areaStart)
            return areaStart;
        return int(std::clamp<qint64>(start, areaStart, last));
    };
    return QRect(place(frame.left(), w, area.left(), area.width()),
        place(frame.top(), h, area.top(), area.height()), w, h);
}

void fitIntoScreen(QWidget& window, bool wholly)
{
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the window manager has framed the window; before, it is the
    // window itself.
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QRect fitted = fitIntoArea(
        inner.marginsAdded(frame), screen->availableGeometry(), minimum.grownBy(frame), wholly)
                             .marginsRemoved(frame);
    // Set only when changed, so a window that already fits is not moved or resized.
    if (fitted != inner)
        window.setGeometry(fitted);
}
