#pragma once

#include "prompt.h"

// The prompt of the running programs: a modal QMessageBox over the active window, titled with the
// application's display name. The Yes/No/Cancel and Ok boxes keep the Windows order of their
// buttons; the first button offered is the default one, and Esc (or the close box) answers Cancel
// when it is offered, else the last button.
class MessageBoxPrompt : public Prompt {
public:
    Button ask(Kind kind, const QString& text, int buttons) override;
    void beep() override;
};

// Installs one program-wide MessageBoxPrompt (see setPrompt).
void installMessageBoxPrompt();
