#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Lengths are whole micrometres in a signed 32-bit integer: 25400 make an inch, 1000 a millimetre,
// 10000 a centimetre. Conversions into micrometres saturate at the 32-bit range instead of
// wrapping.

using Micrometre = qint32;

// The display unit. The values 0, 1 and 2 are fixed; a byte outside them can only come from a
// damaged value, and each reader below says what it makes of one.
enum class TUnits : quint8 { Millimetres = 0, Inches = 1, Centimetres = 2 };

// Everything the program knows of a unit. A typed value is first rounded to `typedDecimals` of
// the unit, then multiplied out to micrometres with halves away from zero; a length is given in
// the unit in whole `shownDecimals`, halves away from zero, so the dialogs show no more decimals
// than that. Inches thus take ten-thousandths and give thousandths.
struct UnitRow {
    TUnits unit;
    const char* name; // shown and kept in the settings ("milimeters" is so spelled)
    const char* abbreviation;
    qint32 micrometres; // in one unit
    int typedDecimals;
    int shownDecimals;
};

inline constexpr std::array<UnitRow, 3> UNITTABLE { {
    { TUnits::Millimetres, "milimeters", "mm.", 1000, 3, 3 },
    { TUnits::Inches, "inches", "in.", 25400, 4, 3 },
    { TUnits::Centimetres, "centimeters", "cm.", 10000, 4, 4 },
} };

// The row of a unit; nullptr for a value outside the enumeration.
const UnitRow* unitRow(TUnits unit);

// One text column of UNITTABLE, indexed by unit: UNITNAMES[TUnits::Inches] is "inches". A value
// outside the enumeration gives the empty text.
class UnitTexts {
public:
    constexpr explicit UnitTexts(const char* UnitRow::*column)
        : m_column(column)
    {
    }
    QString operator[](TUnits unit) const;
    // The column in the order of the values.
    QStringList list() const;
    friend bool operator==(const UnitTexts& texts, const QStringList& list)
    {
        return texts.list() == list;
    }

private:
    const char* UnitRow::*m_column;
};

inline constexpr UnitTexts UNITNAMES { &UnitRow::name };
inline constexpr UnitTexts UNITABBREVS { &UnitRow::abbreviation };

// A value in a unit as micrometres (saturating), and micrometres as a value in the unit, both as
// UnitRow describes.
Micrometre unitToMu(const UnitRow& row, double value);
double muToUnit(const UnitRow& row, Micrometre mu);

// Round to nearest with exact halves to the even neighbour, on a long double (extended) value.
qint32 roundHalfEven(long double value);
// a * b / c with a 64-bit product, halves away from zero (the Windows multiply-divide). Returns -1
// when c is 0 and saturates outside the 32-bit range.
qint32 MulDiv(qint32 a, qint32 b, qint32 c);
// Saturating narrowing of a 64-bit result to 32 bits.
qint32 saturate32(qint64 value);

Micrometre FNMMTOMU(double mm);
Micrometre FNCMTOMU(double cm);
Micrometre FNINCHESTOMU(double inches);
double FNMUTOMM(Micrometre mu);
double FNMUTOCM(Micrometre mu);
double FNMUTOINCHES(Micrometre mu);
// Uses the screen's pixels per inch of the program-wide values.
qint32 FNMUTOSCREENPIXELS(Micrometre mu);
// In the current unit; a current unit outside the enumeration is told of in a message box and
// converts to 0.
Micrometre FNCURRENTUNITTOMU(double value);
double FNMUTOCURRENTUNIT(Micrometre mu);

bool FNISPOSITIVENUMBER(const QString& text);
bool FNISNUMBER(const QString& text);
bool FNISPOSITIVEINTEGER(const QString& text);

QString BOOLTOTEXT(bool value);
bool FNTEXTTOBOOL(const QString& text);

// Number text as the dialogs accept it ("." the only decimal point, whatever the locale). The
// caller has checked it with the tests above; a text that still fails to convert gives false.
bool textToDouble(const QString& text, double& value);
// A whole number of at most 32 bits, checked for range before narrowing.
bool textToInt32(const QString& text, qint32& value);
// Stored reals: written with ".", read with "." or ",".
QString realToText(double value);
bool storedTextToReal(const QString& text, double& value);
// Plain decimal notation without exponent, as few decimals as needed (at most `maxDecimals`).
QString formatNumber(double value, int maxDecimals = 6);
