#pragma once

#include "baseform.h"
#include "softwaresettings.h"

#include <QDialog>
#include <QRect>

class BottomBar;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The software settings (caption "Software settings"): the three "Save" switches on the "Main"
// page and the two view switches on the "View" page. The switches themselves are
// softwareSwitches(), the one copy the program has; the five boxes edit it: a click changes the
// switch at once (through the view rule) and every box shows the switch again, and a loader that
// sets the switches has the boxes follow. Fixed size, centred at its first show in a run, never in
// the saved window placement.
class TFormSETTINGS : public TBaseFormOf<QDialog> {
public:
    explicit TFormSETTINGS(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetMAIN = nullptr;
    QWidget* TabSheetVIEW = nullptr;
    QGroupBox* GroupBoxSAVE = nullptr;
    QGroupBox* GroupBoxVIEW = nullptr;
    QCheckBox* CheckBoxSAVEDESKTOP = nullptr;
    QCheckBox* CheckBoxSAVESETTINGS = nullptr;
    QCheckBox* CheckBoxSAVEFILEINFO = nullptr;
    QCheckBox* CheckBoxSHOWLABEL = nullptr;
    QCheckBox* CheckBoxSHOWTEMPLATE = nullptr;
    BottomBar* PanelBOTTOMBAR = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCANCEL = nullptr;

    void FormCreate();
    // The view rule, run whenever the box's checked state changes.
    void CheckBoxSHOWLABELClick();
    void CheckBoxSHOWTEMPLATEClick();
    void PanelBOTTOMBARResize();
    void ButtonOKClick();
    void ButtonCANCELClick();
    void reject() override { ButtonCANCELClick(); }

    // Sets every box from the switches.
    void showSwitches();

    // What the settings command puts back on Cancel: the switches, the front page and the
    // dialog's own place and size (and whether its next show still centres it).
    struct Snapshot {
        SoftwareSwitches switches;
        int page = 0;
        QRect geometry;
        bool firstTime = true;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);

private:
    void saveBoxClicked(QCheckBox* box, bool SoftwareSwitches::*field);
    bool m_showing = false;
};

// The settings window of the run; null when it was not made (as in most tests).
TFormSETTINGS* FormSETTINGS();

// Options > Software settings...: shows the dialog. True when it was closed with OK (the caller
// redraws the preview, whether or not anything changed); otherwise every box, the front page and
// the dialog's place are as before and false is returned.
bool runSoftwareSettings(TFormSETTINGS& dialog);
