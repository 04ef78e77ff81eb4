#pragma once

// The routines that restore and save the "Settings", "DeskTop" and "Files" sections of the
// settings store: the software switches, the preview zoom and unit, every window's placement, and
// the main window's file history. Start-up calls the loaders in the main window's show handling;
// the close request calls the savers once the program is sure to close, whatever the switches
// say.
//
// One stored value that does not convert never stops a loader: that value takes its default and
// the loader goes on.
bool FNLOADDESKTOP();
bool FNLOADFILEINFO();
bool FNLOADSETTINGS();
bool FNSAVESETTINGS();
bool FNSAVEFILEINFO();
bool FNSAVEDESKTOP();
