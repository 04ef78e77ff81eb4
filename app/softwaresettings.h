#pragma once

#include <QList>
#include <QRect>

class QWidget;

// The five switches of the software settings and the routines that restore and save the
// "Settings", "DeskTop" and "Files" sections of the settings store. Start-up calls the loaders in
// the main window's show handling; the close request calls the savers once the program is sure to
// close, whatever the switches say.
//
// One stored value that does not convert never stops a loader: that value takes its default and
// the loader goes on.
struct SoftwareSwitches {
    bool saveDeskTop = true;
    bool saveSettings = true;
    bool saveFileInfo = true;
    bool showLabel = true;
    bool showTemplate = true;

    // The view rule: the two view switches are never both off; switching one off switches the
    // other on.
    void setShowLabel(bool on);
    void setShowTemplate(bool on);
};

// The program's switches, all on at start: the one copy there is. The settings dialog edits them
// and its boxes show them (a loader that sets them has the boxes follow).
SoftwareSwitches& softwareSwitches();

bool FNLOADDESKTOP();
bool FNLOADFILEINFO();
bool FNLOADSETTINGS();
bool FNSAVESETTINGS();
bool FNSAVEFILEINFO();
bool FNSAVEDESKTOP();
// Writes the pending settings to disk. When that fails the user is told why, and the result is
// false; the settings stay pending for a later write.
bool flushSettings();

// A window's restored (normal) rectangle in screen pixels, also while it is minimised or
// maximised; width and height are right - left and bottom - top.
void GETNORMALBOUNDS(const QWidget& window, int& left, int& top, int& width, int& height);
// The window's minimised position: Linux keeps none, so always -1 and -1, which the loader
// ignores.
void GETMINPOSITION(const QWidget& window, int& x, int& y);
// Gives the window a minimised position. There is none to give on Linux: the window is left as
// it is (the loader sets its state and visibility right after).
void SETMINPOSITION(QWidget& window, int x, int y);

// A restored window rectangle that overlaps none of the screens of this run by at least 3 pixels
// across and down (a monitor unplugged since, an edited store) is moved to the middle of the
// primary screen, keeping its size up to the screen's size; otherwise it is returned unchanged.
// All rectangles in screen pixels.
QRect reachablePlacement(const QRect& window, const QList<QRect>& screens, const QRect& primary);
