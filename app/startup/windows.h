#pragma once

#include "programforms.h"

#include <memory>
#include <vector>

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
