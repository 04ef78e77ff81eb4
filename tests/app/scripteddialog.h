#pragma once

#include "dialogsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <utility>

// A modal run for tests: shows the dialog without blocking, runs the script on it (the user's
// typing and clicks) and answers as exec() would; a dialog the script left open counts as closed
// without a choice.
inline std::function<int(QDialog&)> scripted(std::function<void(QDialog&)> script)
{
    return [script = std::move(script)](QDialog& d) {
        d.setResult(QDialog::Rejected);
        d.show();
        script(d);
        const int result = d.isVisible() ? int(QDialog::Rejected) : d.result();
        d.hide();
        return result;
    };
}

inline std::function<int(QDialog&)> scripted(std::function<void()> script)
{
    return scripted([script = std::move(script)](QDialog&) { script(); });
}

// Makes run the program's modal run until the end of the scope, then puts the previous one back.
class ScopedModalRun {
public:
    explicit ScopedModalRun(ModalExec run)
        : m_previous(std::exchange(modalRun(), std::move(run)))
    {
    }
    ~ScopedModalRun() { modalRun() = std::move(m_previous); }
    ScopedModalRun(const ScopedModalRun&) = delete;
    ScopedModalRun& operator=(const ScopedModalRun&) = delete;

private:
    ModalExec m_previous;
};

// Types text into a file dialog's name field as the user would, with the dialog shown and active,
// and waits until the list of completions is on the screen: that list, or nothing when it did not
// show within a few seconds (the folder's names are read in the background).
inline QWidget* typeIntoNameField(QFileDialog& dialog, const QString& text)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !name->completer())
        return nullptr;
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, text);
    QAbstractItemView* list = name->completer()->popup();
    for (int i = 0; i < 100 && !list->isVisible(); ++i)
        QTest::qWait(50);
    return list->isVisible() ? list : nullptr;
}

// Whether a list of completions, or any popup, is still on the screen.
inline bool completionsShowing()
{
    if (QApplication::activePopupWidget())
        return true;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<const QAbstractItemView*>(w) && w->isVisible())
            return true;
    return false;
}
