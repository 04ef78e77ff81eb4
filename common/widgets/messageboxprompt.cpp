/*
 * Turns a prompt request into a modal QMessageBox. ask maps the prompt kind to an icon, adds the
 * requested standard buttons in the fixed order of its table, runs the box and maps the pressed
 * standard button back to the prompt's own Button. installMessageBoxPrompt makes one static
 * instance the program's prompt.
 */
#include "messageboxprompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {
QMessageBox::Icon iconOf(Prompt::Kind kind)
{
    switch (kind) {
    case Prompt::Kind::Plain:
        return QMessageBox::NoIcon;
    case Prompt::Kind::Information:
        return QMessageBox::Information;
    case Prompt::Kind::Warning:
        return QMessageBox::Warning;
    case Prompt::Kind::Error:
        return QMessageBox::Critical;
    case Prompt::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
}

Prompt::Button MessageBoxPrompt::ask(Kind kind, const QString& text, int buttons)
{
    // The table sets the order in which buttons are added and maps answers back. For Yes|No|Cancel
    // the box gets Yes, No, Cancel, with Yes as default and Cancel on Esc; for Ok alone, Ok is
    // both.
    const std::pair<Button, QMessageBox::StandardButton> order[] = {
        { Button::Yes, QMessageBox::Yes },
        { Button::No, QMessageBox::No },
        { Button::Ok, QMessageBox::Ok },
        { Button::Cancel, QMessageBox::Cancel },
    };
    // A mask with none of the four known bits, such as 0, would give a box without any button, so
    // it falls back to Ok.
    if (!(buttons & (int(Button::Ok) | int(Button::Yes) | int(Button::No) | int(Button::Cancel))))
        buttons = int(Button::Ok);

    QMessageBox box(iconOf(kind), QGuiApplication::applicationDisplayName(), text,
        QMessageBox::NoButton, QApplication::activeWindow());
    QAbstractButton* first = nullptr;
    QAbstractButton* last = nullptr;
    QAbstractButton* cancel = nullptr;
    for (const auto& [ours, standard] : order) {
        if (!(buttons & int(ours)))
            continue;
        QAbstractButton* b = box.addButton(standard);
        if (!first)
            first = b;
        last = b;
        if (ours == Button::Cancel)
            cancel = b;
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(first));
    box.setEscapeButton(cancel ? cancel : last);
    box.exec();

    QAbstractButton* chosen = box.clickedButton();
    // When no button is recorded as pressed, the Esc choice stands in, so the answer matches the
    // escape button.
    if (!chosen)
        chosen = cancel ? cancel : last;
    const QMessageBox::StandardButton standard = box.standardButton(chosen);
    for (const auto& [ours, candidate] : order)
        if (candidate == standard)
            return ours;
    // Reached only when the pressed standard button is not in the table.
    return Button::Ok;
}

void MessageBoxPrompt::beep() { QApplication::beep(); }

void installMessageBoxPrompt()
{
    // Static, so the pointer handed to setPrompt stays valid for the whole program.
    static MessageBoxPrompt boxes;
    setPrompt(&boxes);
}
