/*
 * Holds helpers the dialogs share. These are a single switch point for running any dialog modally,
 * conversions between micrometres and text in the current unit, the texts of conversion errors, a
 * builder for the OK/Cancel bar, and centring a dialog on its first show.
 */
#include "dialogsupport.h"

#include "baseform.h"
#include "bottombar.h"
#include "programvalues.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <limits>

// The function-local static gives one ModalExec for the whole run; it is empty until a test
// assigns a script to it.
ModalExec& modalRun()
{
    static ModalExec run;
    return run;
}

int showModal(QDialog& dialog)
{
    const ModalExec& run = modalRun();
    // An empty std::function tests false, so the dialog falls back to its own exec().
    return run ? run(dialog) : dialog.exec();
}

QString muToCurrentUnitText(Micrometre mu) { return formatNumber(FNMUTOCURRENTUNIT(mu)); }

std::optional<Micrometre> currentUnitTextToMu(const QString& text)
{
    double value = 0.0;
    if (!textToDouble(text, value))
        return std::nullopt;
    long double perUnit = 0.0L;
    // perUnit is micrometres per unit: 1000 for millimetres, 25400 for inches, 10000 for
    // centimetres. Any other value leaves 0, so the range check below never rejects.
    switch (globals().CURRENTUNITS) {
    case 0:
        perUnit = 1000.0L;
        break;
    case 1:
        perUnit = 25400.0L;
        break;
    case 2:
        perUnit = 10000.0L;
        break;
    }
    // The inch conversion rounds ten-thousandths of an inch first; both steps stay in range when
    // the result does.
    if (std::fabs((long double)value * perUnit) > (long double)std::numeric_limits<qint32>::max())
        return std::nullopt;
    return FNCURRENTUNITTOMU(value);
}

QString notAFloatMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString notAnIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

BottomBar* makeOkCancelBar(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    auto* bar = new BottomBar(parent);
    ok = bar->addButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = bar->addButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Two buttons, the 16-pixel gap between them and 8 pixels on each side.
    bar->setMinimumWidth(2 * BottomBar::buttonWidth + 16 + 2 * 8);
    return bar;
}

void CentredAtFirstShow::centreAtFirstShow(QWidget& window)
{
    if (m_done)
        return;
    // m_done is set before the screen lookup, so a run with no primary screen does not try again
    // at later shows.
    m_done = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    bool centre = true;
    // placeOnShow works relative to the screen's origin, so the geometry is moved into screen
    // coordinates and the result moved back out.
    const QRect placed = TBASEFORM::placeOnShow(
        centre, window.geometry().translated(-area.topLeft()), area.size());
    window.setGeometry(placed.translated(area.topLeft()));
}
