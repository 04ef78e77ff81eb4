#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

// The printer set-up dialog: which CUPS queue is the current printer, and the orientation of the
// next document. Shown through showModal; on OK it makes its choice the current printer and
// orientation, on Cancel it changes nothing.
class TPrinterSetupDialog : public QDialog {
public:
    explicit TPrinterSetupDialog(QWidget* parent = nullptr);

    // Fills the controls from the current printer and orientation, then shows the dialog modally.
    int execute();

    QComboBox* ComboPrinter = nullptr;
    QRadioButton* RadioPortrait = nullptr;
    QRadioButton* RadioLandscape = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    void ButtonOKClick();
};
