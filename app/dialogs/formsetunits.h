#pragma once

#include "baseform.h"
#include "dialogsupport.h"

#include <QDialog>

#include <array>
#include <utility>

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

private:
    // Each button with its unit, in the order the dialog lists them.
    std::array<std::pair<QRadioButton*, TUnits>, 3> buttons() const;
};

// Options > Set units: shows the dialog. Returns true when OK changed the current unit. Nothing is
// redrawn either way.
bool runSetUnits(TFormSETUNITS& dialog);
