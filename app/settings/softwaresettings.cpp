/*
 * Gives the switches from the app context, the rectangle helpers the saved window state uses, and
 * a settings flush that reports a failure.
 */
#include "softwaresettings.h"

#include "settingsstore.h"

#include "prompt.h"

#include <QWidget>

#include <algorithm>

SoftwareSwitches& softwareSwitches() { return appContext().switches; }

namespace {
// A window counts as reachable when it overlaps a screen by this many pixels across and down.
constexpr qint64 minOverlap = 3;
}

void GETNORMALBOUNDS(const QWidget& window, int& left, int& top, int& width, int& height)
{
    // A window that was never shown has no normal rectangle of its own yet: its geometry is it.
    const QRect normal = window.normalGeometry();
    const QRect r = normal.isValid() ? normal : window.geometry();
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
}

void GETMINPOSITION(const QWidget&, int& x, int& y)
{
    x = noMinimisedPosition;
    y = noMinimisedPosition;
}

void SETMINPOSITION(QWidget&, int, int) { }

QRect reachablePlacement(const QRect& window, const QList<QRect>& screens, const QRect& primary)
{
    const auto overlaps = [&](const QRect& screen) {
        // Overlap is the smaller far edge less the larger near edge, in 64 bits so that distant
        // corners cannot overflow; zero or less means none.
        const qint64 across = std::min<qint64>(qint64(window.left()) + window.width(),
                                  qint64(screen.left()) + screen.width())
            - std::max(window.left(), screen.left());
        const qint64 down = std::min<qint64>(qint64(window.top()) + window.height(),
                                qint64(screen.top()) + screen.height())
            - std::max(window.top(), screen.top());
        // Example: a window at x 1918 on a screen spanning 0 to 1920 overlaps it by 2 pixels
        // across, too few to count.
        return across >= minOverlap && down >= minOverlap;
    };
    if (std::any_of(screens.begin(), screens.end(), overlaps))
        return window;
    const int w = std::min(window.width(), primary.width());
    const int h = std::min(window.height(), primary.height());
    // Centred on the primary screen: an 800-wide window on a 1920-wide primary at left 0 goes to
    // left 560.
    return QRect(primary.left() + (primary.width() - w) / 2,
        primary.top() + (primary.height() - h) / 2, w, h);
}

bool flushSettings()
{
    SettingsStore& store = settingsStore();
    if (store.flush())
        return true;
    // The store's own error text follows on the line after the fixed message.
    prompt().error(QStringLiteral("The settings could not be saved.\n") + store.errorString());
    return false;
}
