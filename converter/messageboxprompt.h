#pragma once

#include "prompt.h"

class QWidget;

// The program's prompt: a QMessageBox over the active window.
class MessageBoxPrompt : public Prompt {
public:
    Button ask(Kind kind, const QString& text, int buttons) override;
    void beep() override;
};
