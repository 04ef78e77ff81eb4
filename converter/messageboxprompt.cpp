/*
 * Shows a modal message box with an icon chosen by kind and the requested buttons, then maps the
 * pressed button back to a Prompt button.
 */
#include "messageboxprompt.h"

#include <QApplication>
#include <QMessageBox>

Prompt::Button MessageBoxPrompt::ask(Kind kind, const QString& text, int buttons)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Plain:
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    struct Pair {
        Button ours;
        QMessageBox::StandardButton theirs;
    };
    const Pair pairs[] = { { Button::Ok, QMessageBox::Ok }, { Button::Yes, QMessageBox::Yes },
        { Button::No, QMessageBox::No }, { Button::Cancel, QMessageBox::Cancel } };
    QMessageBox::StandardButtons shown;
    Button last = Button::Ok;
    // Pairs are scanned in order, so last ends as the last requested one; with Ok|Cancel
    // requested, last is Cancel.
    for (const Pair& p : pairs)
        if (buttons & int(p.ours)) {
            shown |= p.theirs;
            last = p.ours;
        }
    // With no known button bit set, an Ok button still shows so the box can be closed.
    if (!shown)
        shown = QMessageBox::Ok;
    QMessageBox box(
        icon, QApplication::applicationName(), text, shown, QApplication::activeWindow());
    const int chosen = box.exec();
    for (const Pair& p : pairs)
        if (chosen == p.theirs)
            return p.ours;
    // Reached when exec's result matches no pair: Cancel if it was requested, else the last
    // requested button (Ok when none).
    return (buttons & int(Button::Cancel)) ? Button::Cancel : last;
}

void MessageBoxPrompt::beep() { QApplication::beep(); }
