#include "dialogsupport.h"

#include "baseform.h"
#include "programvalues.h"
#include "screenfit.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <cmath>
#include <limits>

QString muToCurrentUnitText(Micrometre mu)
{
    const UnitRow* row = unitRow(globals().CURRENTUNITS);
    return formatNumber(FNMUTOCURRENTUNIT(mu), row ? row->shownDecimals : 0);
}

std::optional<Micrometre> currentUnitTextToMu(const QString& text)
{
    double value = 0.0;
    if (!textToDouble(text, value))
        return std::nullopt;
    // A unit outside the enumeration has no range here: the conversion tells of it and gives 0.
    const UnitRow* row = unitRow(globals().CURRENTUNITS);
    const long double perUnit = row ? row->micrometres : 0;
    // The conversion rounds to the unit's typed decimals first; both steps stay in range when the
    // result does.
    if (std::fabs((long double)value * perUnit) > (long double)std::numeric_limits<qint32>::max())
        return std::nullopt;
    return FNCURRENTUNITTOMU(value);
}

namespace {
// Kept on the edit itself, so that any dialog can use the pair without fields of its own.
constexpr char shownLengthText[] = "vintorShownLengthText";
constexpr char shownLength[] = "vintorShownLength";
}

void showLength(QLineEdit* edit, Micrometre mu, const QString& text)
{
    const QString shown = text.isEmpty() ? muToCurrentUnitText(mu) : text;
    edit->setText(shown);
    edit->setProperty(shownLengthText, shown);
    edit->setProperty(shownLength, mu);
}

std::optional<Micrometre> lengthIn(const QLineEdit* edit)
{
    const QVariant shown = edit->property(shownLengthText);
    if (shown.isValid() && shown.toString() == edit->text())
        return edit->property(shownLength).toInt();
    return currentUnitTextToMu(edit->text());
}

QString tooLargeMessage(const QString& text, const QString& largest)
{
    return QStringLiteral("'%1' is too large: the largest value allowed is %2.").arg(text, largest);
}

QString largestLengthText(Micrometre largest)
{
    // The unit's text steps are at most a few dozen micrometres apart.
    for (Micrometre mu = largest; mu > largest - 100000 && mu > 0; --mu) {
        const QString text = muToCurrentUnitText(mu);
        const std::optional<Micrometre> back = currentUnitTextToMu(text);
        if (back && *back <= largest)
            return text;
    }
    return muToCurrentUnitText(0);
}

QString tooSmallMessage(const QString& text, const QString& smallest)
{
    return QStringLiteral("'%1' is too small: the smallest value allowed is %2.")
        .arg(text, smallest);
}

QString notAFloatMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString notAnIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

void CentredAtFirstShow::centreAtFirstShow(QWidget& window)
{
    if (m_done)
        return;
    m_done = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    bool centre = true;
    const QRect placed = TBASEFORM::placeOnShow(
        centre, window.geometry().translated(-area.topLeft()), area.size());
    window.setGeometry(placed.translated(area.topLeft()));
    fitIntoScreen(window);
}
