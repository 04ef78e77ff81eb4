#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Lengths are whole micrometres in a signed 32-bit integer: 25400 make an inch, 1000 a millimetre,
// 10000 a centimetre. Conversions into micrometres saturate at the 32-bit range instead of
// wrapping.

using Micrometre = qint32;

// The display unit: 0 millimetres, 1 inches, 2 centimetres.
using TUnits = quint8;

inline const QStringList UNITNAMES = { "milimeters", "inches", "centimeters" };
inline const QStringList UNITABBREVS = { "mm.", "in.", "cm." };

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
