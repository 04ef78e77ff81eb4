#pragma once

#include <QString>

#include <vector>

class QWidget;
class TFormCALIBPRN;
class TFormFORMAT;
class TFormLAYOUT;
class TFormMAIN;
class TFormNEWPAPER;
class TFormSCALE;
class TFormSETTINGS;
class TFormSETUNITS;
class VintorHelpWindow;
class VintorRtfHelpWindow;

// The windows of the list by their classes, for the commands that show one. Every pointer is null
// while the windows are not made (as in most tests).
struct ProgramForms {
    TFormMAIN* main = nullptr;
    TFormNEWPAPER* newPaper = nullptr;
    TFormSCALE* scale = nullptr;
    TFormLAYOUT* layout = nullptr;
    TFormCALIBPRN* calibratePrinter = nullptr;
    TFormSETTINGS* settings = nullptr;
    TFormSETUNITS* setUnits = nullptr;
    TFormFORMAT* format = nullptr;
    VintorHelpWindow* help = nullptr;
    VintorRtfHelpWindow* rtfHelp = nullptr;
};

// The windows of the running program by class.
const ProgramForms& programForms();

// The program's windows in creation order; empty when none are made (as in most tests).
const std::vector<QWidget*>& programWindows();

// The top-level window of that name (the windows of the list and the About box); null when there
// is none.
QWidget* findWindow(const QString& name);

// Kept by whoever makes the windows (ProgramWindows, windows.h): each window joins the list as it
// is made, the classes are set once all are made, and both are cleared before they are destroyed.
void addProgramWindow(QWidget* window);
void setProgramForms(const ProgramForms& forms);
void clearProgramWindows();
