/*
 * Builds the printer set-up dialog's queue list, orientation radios and OK/Cancel bar once, and
 * refills them on each execute from the program-wide current printer and orientation. The choice
 * is written back only through ButtonOKClick, so Cancel leaves the current printer and orientation
 * unchanged.
 */
#include "printersetup.h"

#include "bottombar.h"
#include "currentprinter.h"
#include "modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TPrinterSetupDialog::TPrinterSetupDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetupDialog1"));
    setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ComboPrinter = new QComboBox(this);
    ComboPrinter->setObjectName(QStringLiteral("ComboPrinter"));
    ComboPrinter->setMinimumContentsLength(24);
    form->addRow(QStringLiteral("&Printer:"), ComboPrinter);
    layout->addLayout(form);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* radios = new QVBoxLayout(orientation);
    RadioPortrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    RadioPortrait->setObjectName(QStringLiteral("RadioPortrait"));
    RadioLandscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    RadioLandscape->setObjectName(QStringLiteral("RadioLandscape"));
    radios->addWidget(RadioPortrait);
    radios->addWidget(RadioLandscape);
    layout->addWidget(orientation);

    layout->addWidget(makeOkCancelBar(this, ButtonOK, ButtonCancel));
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TPrinterSetupDialog::execute()
{
    // Refilled on every showing, so queues added or removed since the last one are listed afresh.
    ComboPrinter->clear();
    ComboPrinter->addItems(availablePrinterNames());
    const QString current = currentPrinterName();
    if (!current.isEmpty() && ComboPrinter->findText(current) < 0)
        ComboPrinter->addItem(current); // chosen once and gone since: still shown as the current
    // With no current printer, findText gives -1 and nothing is selected.
    ComboPrinter->setCurrentIndex(ComboPrinter->findText(current));
    // Any orientation other than Landscape is shown as Portrait.
    const bool landscape = currentPrinterOrientation() == QPageLayout::Landscape;
    RadioLandscape->setChecked(landscape);
    RadioPortrait->setChecked(!landscape);
    return showModal(*this);
}

void TPrinterSetupDialog::ButtonOKClick()
{
    // Index -1 (no queue listed and none current) keeps the current printer as it is, rather than
    // setting an empty name, which would mean the default queue.
    if (ComboPrinter->currentIndex() >= 0)
        setCurrentPrinterName(ComboPrinter->currentText());
    setCurrentPrinterOrientation(
        RadioLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    accept();
}
