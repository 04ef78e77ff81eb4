/*
 * Builds the unit dialog: three radio buttons in one group and an OK/Cancel bar, at a fixed size
 * of 200x149. On each show, FormShow names the buttons from UNITNAMES and checks the one for the
 * current unit. OKBtnClick writes the checked unit to globals().CURRENTUNITS. runSetUnits compares
 * the unit before and after the modal run to report whether it changed.
 */
#include "formsetunits.h"

#include "bottombar.h"
#include "programvalues.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSETUNITS::TFormSETUNITS(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
{
    setObjectName(QStringLiteral("FormSETUNITS"));
    setWindowTitle(QStringLiteral("Set units"));
    // A dialog box without title-bar buttons: OK, Cancel or Esc close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SAVEDESKTOP = false;

    GroupBox1 = new QGroupBox(QStringLiteral("Units of measurement"), this);
    // The buttons are made without text; FormShow sets their captions from UNITNAMES at every
    // show.
    RBINCHES = new QRadioButton(GroupBox1);
    RBINCHES->setObjectName(QStringLiteral("RBINCHES"));
    RBCENTIMETERS = new QRadioButton(GroupBox1);
    RBCENTIMETERS->setObjectName(QStringLiteral("RBCENTIMETERS"));
    RBMILIMETERS = new QRadioButton(GroupBox1);
    RBMILIMETERS->setObjectName(QStringLiteral("RBMILIMETERS"));
    auto* column = new QVBoxLayout(GroupBox1);
    column->addWidget(RBINCHES);
    column->addWidget(RBCENTIMETERS);
    column->addWidget(RBMILIMETERS);

    BottomBar* bar = makeOkCancelBar(this, OKBtn, CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 0);
    top->setSpacing(0);
    top->addWidget(GroupBox1, 1);
    top->addWidget(bar);
    setFixedSize(200, 149);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

std::array<std::pair<QRadioButton*, TUnits>, 3> TFormSETUNITS::buttons() const
{
    // This single table fixes each button's unit; FormShow and OKBtnClick both walk it in this
    // order.
    return { { { RBINCHES, TUnits::Inches }, { RBCENTIMETERS, TUnits::Centimetres },
        { RBMILIMETERS, TUnits::Millimetres } } };
}

void TFormSETUNITS::FormShow()
{
    // A current unit outside the enumeration selects no button.
    for (const auto& [button, unit] : buttons()) {
        button->setText(UNITNAMES[unit]);
        // The radio buttons share a parent, so they are auto-exclusive and checking this one
        // unchecks the others.
        if (unit == globals().CURRENTUNITS)
            button->setChecked(true);
    }
    OKBtn->setFocus();
    // centreAtFirstShow acts only once per run, so later shows keep the place the user left.
    centreAtFirstShow(*this);
}

void TFormSETUNITS::OKBtnClick()
{
    // The buttons exclude each other; with none selected the unit is inches.
    TUnits u = TUnits::Inches;
    // The loop keeps the unit of the checked button and leaves inches when none is checked.
    for (const auto& [button, unit] : buttons())
        if (button->isChecked())
            u = unit;
    globals().CURRENTUNITS = u;
    done(QDialog::Accepted);
}

void TFormSETUNITS::CancelBtnClick() { done(QDialog::Rejected); }

bool runSetUnits(TFormSETUNITS& dialog)
{
    const TUnits before = globals().CURRENTUNITS;
    // The && stops at a rejected run without comparing. For example, OK with Centimetres still
    // checked when the unit was already Centimetres gives false.
    return showModal(dialog) == QDialog::Accepted && globals().CURRENTUNITS != before;
}
