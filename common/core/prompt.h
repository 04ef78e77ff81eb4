#pragma once

#include <QString>

// Every message box of both programs goes through this interface, so that tests script the answers
// and no modal box ever blocks a test. The programs install a QMessageBox implementation at
// start-up; until then (and in the engine's tests) a recording prompt stands in.
class Prompt {
public:
    enum class Kind { Plain, Information, Warning, Error, Confirmation };
    enum class Button { Ok = 1, Yes = 2, No = 4, Cancel = 8 };

    virtual ~Prompt() = default;
    // Shows the text and waits; buttons is an or-ed set of Button. Returns the button chosen
    // (Cancel when the box was closed without a choice and Cancel was offered, else the last one).
    virtual Button ask(Kind kind, const QString& text, int buttons) = 0;
    virtual void beep() = 0;

    void message(const QString& text) { ask(Kind::Plain, text, int(Button::Ok)); }
    void information(const QString& text) { ask(Kind::Information, text, int(Button::Ok)); }
    void error(const QString& text) { ask(Kind::Error, text, int(Button::Ok)); }
};

// The program-wide prompt. Never null: a silent prompt that answers with the first button offered
// (Ok, else Yes) is installed until a program or test installs its own. Not owned by the caller.
Prompt& prompt();
// Installs p (not owned) and returns the one it replaces; nullptr restores the silent prompt.
Prompt* setPrompt(Prompt* p);
