#pragma once

#include <QString>

#include <memory>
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

// The windows of the labelling program. They are created once at start-up, in the order of the
// list in windows.cpp (the main window first), live for the whole run and are found by their
// names: the class name without its leading T ("FormMAIN"). The About box, made before them as
// the splash, is found the same way as "FormABOUT".
class ProgramWindows {
public:
    // Creates every window of the list. The main window becomes FormMAIN.
    ProgramWindows();
    // Destroys them, the main window last.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    template <class Form> Form* add(std::unique_ptr<Form> window);
    std::vector<std::unique_ptr<QWidget>> m_windows;
    ProgramForms m_forms;
};

// The windows of the running program by class.
const ProgramForms& programForms();

// The program's windows in creation order; empty when none are made (as in most tests).
const std::vector<QWidget*>& programWindows();

// The top-level window of that name (the windows of the list and the About box); null when there
// is none.
QWidget* findWindow(const QString& name);
