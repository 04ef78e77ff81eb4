#pragma once

#include "dialogsupport.h"

#include <QDialog>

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
