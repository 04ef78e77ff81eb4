#pragma once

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

// The program's switches, all on at start.
SoftwareSwitches& softwareSwitches();

bool FNLOADDESKTOP();
bool FNLOADFILEINFO();
bool FNLOADSETTINGS();
bool FNSAVESETTINGS();
bool FNSAVEFILEINFO();
bool FNSAVEDESKTOP();
