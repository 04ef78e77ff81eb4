#pragma once

#include "programcontext.h"

#include <QList>
#include <QRect>

class QWidget;

// The five switches of the software settings (SoftwareSwitches, programcontext.h), the writing of
// the settings store, and the window placement that the saved window state (windowsettings.h)
// reads and writes.

// The program's switches, all on at start: the one copy there is. The settings dialog edits them
// and its boxes show them (a loader that sets them has the boxes follow).
SoftwareSwitches& softwareSwitches();

// Writes the pending settings to disk. When that fails the user is told why, and the result is
// false; the settings stay pending for a later write.
bool flushSettings();

// A window's restored (normal) rectangle in screen pixels, also while it is minimised or
// maximised; width and height are right - left and bottom - top.
void GETNORMALBOUNDS(const QWidget& window, int& left, int& top, int& width, int& height);
// Linux keeps no minimised position for a window; a loader ignores it.
constexpr int noMinimisedPosition = -1;
// The window's minimised position: Linux keeps none, so always noMinimisedPosition.
void GETMINPOSITION(const QWidget& window, int& x, int& y);
// Gives the window a minimised position. There is none to give on Linux: the window is left as
// it is (the loader sets its state and visibility right after).
void SETMINPOSITION(QWidget& window, int x, int y);

// A restored window rectangle that overlaps none of the screens of this run by at least 3 pixels
// across and down (a monitor unplugged since, an edited store) is moved to the middle of the
// primary screen, keeping its size up to the screen's size; otherwise it is returned unchanged.
// All rectangles in screen pixels.
QRect reachablePlacement(const QRect& window, const QList<QRect>& screens, const QRect& primary);
