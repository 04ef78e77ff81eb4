#pragma once

#include "baseform.h"
#include "dialogsupport.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The current unit of measurement (caption "Set units"), in which every dialog shows and takes
// lengths from its next fill on.
class TFormSETUNITS : public TBaseFormOf<QDialog>, private CentredAtFirstShow {
public:
    explicit TFormSETUNITS(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RBINCHES = nullptr;
    QRadioButton* RBCENTIMETERS = nullptr;
    QRadioButton* RBMILIMETERS = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // CURRENTUNITS := the unit selected; Accepted.
    void OKBtnClick();
    void CancelBtnClick();

    void reject() override { CancelBtnClick(); }

protected:
    // Names the buttons after the units and selects the current one.
    void FormShow() override;
};

// Options > Set units: shows the dialog. Returns true when OK changed the current unit. Nothing is
// redrawn either way.
bool runSetUnits(TFormSETUNITS& dialog);
