#include "modal.h"

#include "bottombar.h"
#include "programcontext.h"

#include <QDialog>
#include <QPushButton>

ModalExec& modalRun() { return appContext().modalRun; }

int showModal(QDialog& dialog)
{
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
