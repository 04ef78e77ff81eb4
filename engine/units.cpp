/*
 * Converts lengths between whole micrometres and the display units through the rows of UNITTABLE,
 * and parses and formats the number texts of dialogs and stored settings. unitToMu rounds a typed
 * value to the row's typed decimals with roundHalfEven, then scales it with MulDiv; muToUnit runs
 * MulDiv the other way to whole shown decimals and divides as a double. The FN wrappers pick a
 * fixed row, or the current unit from the program-wide values. The text checks strip spaces, a
 * sign and one decimal point before testing for digits.
 */
#include "units.h"

#include "programvalues.h"
#include "prompt.h"

#include <cfenv>
#include <cmath>
#include <limits>

qint32 saturate32(qint64 value)
{
    // For example 3000000000 gives 2147483647, not a wrapped negative value.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

qint32 roundHalfEven(long double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0L)
        return std::numeric_limits<qint32>::max();
    if (value <= -2147483648.0L)
        return std::numeric_limits<qint32>::min();
    // nearbyintl rounds in the current mode, which the program never changes from to-nearest-even.
    return qint32(std::nearbyintl(value));
}

qint32 MulDiv(qint32 a, qint32 b, qint32 c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * qint64(b);
    // Division truncates toward zero, so the rounding below works from the remainder's size.
    // Example: 1 * 3 / 2 gives quotient 1, remainder 1, and 2 >= 2 makes it 2; -3 / 2 gives -1,
    // remainder -1, and differing signs make it -2.
    qint64 quotient = product / c;
    const qint64 remainder = product % c;
    // Exact halves and above go away from zero; |remainder| * 2 cannot overflow 64 bits.
    if (remainder != 0 && 2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -qint64(c) : c))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return saturate32(quotient);
}

namespace {
// unitRow finds a row by its unit's value.
constexpr bool rowsInValueOrder()
{
    // rowOf indexes UNITTABLE by the enum value with no bounds check, so the build fails unless
    // row i holds unit i.
    for (std::size_t i = 0; i < UNITTABLE.size(); ++i)
        if (std::size_t(UNITTABLE[i].unit) != i)
            return false;
    return true;
}
static_assert(rowsInValueOrder());

constexpr qint32 powerOfTen(int decimals)
{
    // Decimals in UNITTABLE are at most 4, so 10000 is the largest power built and stays in 32
    // bits.
    qint32 p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    return p;
}

const UnitRow& rowOf(TUnits unit) { return UNITTABLE[std::size_t(unit)]; }
}

const UnitRow* unitRow(TUnits unit)
{
    const std::size_t i = std::size_t(unit);
    // A damaged unit byte, such as 7, falls outside the table and gives nullptr rather than
    // reading past it.
    return i < UNITTABLE.size() ? &UNITTABLE[i] : nullptr;
}

QString UnitTexts::operator[](TUnits unit) const
{
    const UnitRow* row = unitRow(unit);
    // m_column is a pointer to member, selecting the name or the abbreviation column of the row.
    return row ? QString::fromLatin1(row->*m_column) : QString();
}

QStringList UnitTexts::list() const
{
    QStringList texts;
    for (const UnitRow& row : UNITTABLE)
        texts << QString::fromLatin1(row.*m_column);
    return texts;
}

Micrometre unitToMu(const UnitRow& row, double value)
{
    // The rounding to the typed decimals uses the extended product, which sees a double's excess
    // above an exact half; the 64-bit multiply-divide then cannot overflow.
    const qint32 steps = powerOfTen(row.typedDecimals);
    // Example: 1.5 inches is 15000 ten-thousandths, and MulDiv(15000, 25400, 10000) gives 38100.
    return MulDiv(roundHalfEven((long double)value * steps), row.micrometres, steps);
}

double muToUnit(const UnitRow& row, Micrometre mu)
{
    const qint32 steps = powerOfTen(row.shownDecimals);
    // Example: 1000 micrometres in inches is MulDiv(1000, 1000, 25400) = 39, remainder below half,
    // so 0.039.
    return MulDiv(steps, mu, row.micrometres) / double(steps);
}

Micrometre FNMMTOMU(double mm) { return unitToMu(rowOf(TUnits::Millimetres), mm); }

Micrometre FNCMTOMU(double cm) { return unitToMu(rowOf(TUnits::Centimetres), cm); }

Micrometre FNINCHESTOMU(double inches) { return unitToMu(rowOf(TUnits::Inches), inches); }

double FNMUTOMM(Micrometre mu) { return muToUnit(rowOf(TUnits::Millimetres), mu); }

double FNMUTOCM(Micrometre mu) { return muToUnit(rowOf(TUnits::Centimetres), mu); }

double FNMUTOINCHES(Micrometre mu) { return muToUnit(rowOf(TUnits::Inches), mu); }

qint32 FNMUTOSCREENPIXELS(Micrometre mu)
{
    // Goes through inches already rounded to thousandths: 25400 micrometres is 1.0 inch, so at 96
    // pixels per inch it gives 96.
    return roundHalfEven((long double)FNMUTOINCHES(mu) * globals().screenPixelsPerInch);
}

Micrometre FNCURRENTUNITTOMU(double value)
{
    if (const UnitRow* row = unitRow(globals().CURRENTUNITS))
        return unitToMu(*row, value);
    prompt().message("Current units not catered for in\n\rFUNCTION FNCURRENTUNITTOMU in UTILSMATH");
    return 0;
}

double FNMUTOCURRENTUNIT(Micrometre mu)
{
    if (const UnitRow* row = unitRow(globals().CURRENTUNITS))
        return muToUnit(*row, mu);
    prompt().message("Current units not catered for in\n\rFUNCTION FNMUTOCURRENTUNIT in UTILSMATH");
    return 0.0;
}

bool FNISPOSITIVENUMBER(const QString& text)
{
    QString s = text;
    // Only the space character is trimmed, one from each end per pass.
    bool changed = true;
    while (changed) {
        changed = false;
        if (!s.isEmpty() && s.front() == u' ') {
            s.remove(0, 1);
            changed = true;
        }
        if (!s.isEmpty() && s.back() == u' ') {
            s.chop(1);
            changed = true;
        }
    }
    const qsizetype point = s.indexOf(u'.');
    // Only the first point is removed: "1.2.3" becomes "12.3" and fails on the remaining point;
    // "." becomes empty and fails.
    if (point >= 0)
        s.remove(point, 1);
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool FNISNUMBER(const QString& text)
{
    QString s = text;
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    // One minus after leading spaces is dropped: "  -3" passes, "--3" still fails.
    if (i < s.size() && s[i] == u'-')
        s.remove(i, 1);
    return FNISPOSITIVENUMBER(s);
}

bool FNISPOSITIVEINTEGER(const QString& text)
{
    // "12." passes the number test but is refused here for its point.
    return FNISPOSITIVENUMBER(text) && !text.contains(u'.');
}

QString BOOLTOTEXT(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Any text starting with "t" or "T" is true ("true", "Tx"); everything else, empty included, is
// false.
bool FNTEXTTOBOOL(const QString& text) { return !text.isEmpty() && text.front().toUpper() == u'T'; }

bool textToDouble(const QString& text, double& value)
{
    QString s = text.trimmed();
    // ".5" becomes "0.5" and "-.5" becomes "-0.5"; a trailing point is then dropped, so "5." reads
    // as 5 and "." alone reads as 0.
    if (s.startsWith(u'.') || s.startsWith(QStringLiteral("-.")))
        s.insert(s.indexOf(u'.'), u'0');
    if (s.endsWith(u'.'))
        s.chop(1);
    bool ok = false;
    const double v = s.toDouble(&ok); // QString::toDouble always takes "." as the decimal point
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool textToInt32(const QString& text, qint32& value)
{
    const QString s = text.trimmed();
    // Twelve characters hold any 32-bit value with its sign; longer texts are refused before
    // conversion.
    if (s.isEmpty() || s.size() > 12)
        return false;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(v);
    return true;
}

QString formatNumber(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'f', maxDecimals);
    if (s.contains(u'.')) {
        // "1.500000" becomes "1.5" and "2.000000" becomes "2"; a tiny negative rounds to "-0",
        // shown as "0".
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

QString realToText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // Exponent forms from the 15-digit format, as "1e+20" or "1e-07", are redone in plain decimals
    // with up to 15 places.
    if (s.contains(u'e'))
        s = formatNumber(value, 15);
    return s;
}

bool storedTextToReal(const QString& text, double& value)
{
    QString s = text.trimmed();
    // Every comma becomes a point, so "1,5" reads as 1.5.
    s.replace(u',', u'.');
    return textToDouble(s, value);
}
