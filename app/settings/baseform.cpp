#include "baseform.h"

#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// The window overlaps the screen by at least this many pixels across and down.
constexpr int minVisible = 3;

// Halving a pixel distance truncates toward zero (-77 / 2 = -38), as C++ division does.
int centred(int screenLength, int windowLength) { return (screenLength - windowLength) / 2; }
}

QRect TBASEFORM::placeOnShow(bool& firstTime, const QRect& window, const QSize& screen)
{
    const int sw = screen.width();
    const int sh = screen.height();
    QRect r = window;
    if (firstTime) {
        firstTime = false;
        r.moveTo(centred(sw, r.width()), centred(sh, r.height()));
    }
    // 64-bit sums: a stored placement may hold any numbers.
    const bool onScreen = qint64(r.left()) + r.width() >= minVisible
        && qint64(r.top()) + r.height() >= minVisible && r.left() <= sw - minVisible
        && r.top() <= sh - minVisible;
    if (!onScreen) {
        const int w = std::min(r.width(), sw);
        const int h = std::min(r.height(), sh);
        r = QRect(centred(sw, w), centred(sh, h), w, h);
    }
    return r;
}

void TBASEFORM::DOSHOW(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect current = window.geometry().translated(-area.topLeft());
    const QRect placed = placeOnShow(FIRSTTIME, current, area.size());
    if (placed != current)
        window.setGeometry(placed.translated(area.topLeft()));
    // A window larger than the screen, by its design or a large scale factor, would have its
    // buttons out of reach: the rule above keeps its size, so it is fitted in afterwards.
    fitIntoScreen(window);
}
