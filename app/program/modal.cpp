#include "modal.h"

#include "bottombar.h"
#include "programcontext.h"
#include "screenfit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

ModalExec& modalRun() { return appContext().modalRun; }

namespace {
// The list of names that an edit offers as the user types (a file dialog's name field) is a window
// of its own, with no parent: it stays on the screen after its dialog has gone and takes the next
// click or key, unless it goes with the dialog.
void hideCompletions(const QWidget& dialog)
{
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (const QCompleter* completer = edit->completer())
            if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
                list->hide();
}

// What every dialog of the seam gets, whoever made it (Qt's own print, file, font and colour
// dialogs too): it fits into the screen when shown, and its completion lists go when it goes.
class DialogOnScreen : public QObject {
public:
    explicit DialogOnScreen(QDialog& dialog)
        : m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }
    ~DialogOnScreen() override
    {
        m_dialog.removeEventFilter(this);
        hideCompletions(m_dialog);
    }
    DialogOnScreen(const DialogOnScreen&) = delete;
    DialogOnScreen& operator=(const DialogOnScreen&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show)
            fitIntoScreen(m_dialog);
        if (watched == &m_dialog && event->type() == QEvent::Hide)
            hideCompletions(m_dialog);
        return false;
    }

private:
    QDialog& m_dialog;
};
}

int showModal(QDialog& dialog)
{
    const DialogOnScreen onScreen(dialog);
    const ModalExec& run = modalRun();
    return run ? run(dialog) : dialog.exec();
}

BottomBar* makeOkCancelBar(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    auto* bar = new BottomBar(parent);
    ok = bar->addButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = bar->addButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    bar->setMinimumWidth(2 * BottomBar::buttonWidth + 16 + 2 * 8);
    return bar;
}
