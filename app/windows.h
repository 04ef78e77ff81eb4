#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWidget;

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
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// The program's windows in creation order; empty when none are made (as in most tests).
const std::vector<QWidget*>& programWindows();

// The top-level window of that name (the windows of the list and the About box); null when there
// is none.
QWidget* findWindow(const QString& name);
