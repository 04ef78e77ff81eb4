/*
 * Converts between a font's point size and its stored pixel height, using the screen's pixels per
 * inch from the program-wide values. It also builds the default label font. Character-set and
 * colour values are mapped to and from the identifiers of the stored formats by a linear search of
 * two constant tables.
 */
#include "font.h"

#include "programvalues.h"
#include "units.h"

#include <utility>

// Recomputes the height from the current screen resolution, so the member's initial -11 is
// replaced.
TFont::TFont() { setSize(8); }

// At 96 pixels per inch, a height of -16 gives -MulDiv(-16, 72, 96) = 12 points, and setSize(12)
// gives back -16.
qint32 TFont::size() const { return -MulDiv(height, 72, globals().screenPixelsPerInch); }

// The negative sign makes the height a character height, the form that a point size gives.
void TFont::setSize(qint32 points) { height = -MulDiv(points, globals().screenPixelsPerInch, 72); }

TFont defaultLabelFont()
{
    TFont f;
    f.charset = DEFAULT_CHARSET;
    f.color = clBlack;
    f.name = QStringLiteral("COURIER NEW");
    f.pitch = TFontPitch::Default;
    f.setSize(12);
    // Sets bold only; the fields are, in order, bold, italic, underline and strikeOut.
    f.style = TFontStyles { true, false, false, false };
    return f;
}

namespace {
// An identifier and its value, stored unsigned so the table can hold values with the top bit set.
struct Ident {
    const char* name;
    quint32 value;
};

constexpr Ident charsets[] = {
    { "ANSI_CHARSET", 0 },
    { "DEFAULT_CHARSET", 1 },
    { "SYMBOL_CHARSET", 2 },
    { "MAC_CHARSET", 77 },
    { "SHIFTJIS_CHARSET", 128 },
    { "HANGEUL_CHARSET", 129 },
    { "JOHAB_CHARSET", 130 },
    { "GB2312_CHARSET", 134 },
    { "CHINESEBIG5_CHARSET", 136 },
    { "GREEK_CHARSET", 161 },
    { "TURKISH_CHARSET", 162 },
    { "HEBREW_CHARSET", 177 },
    { "ARABIC_CHARSET", 178 },
    { "BALTIC_CHARSET", 186 },
    { "RUSSIAN_CHARSET", 204 },
    { "THAI_CHARSET", 222 },
    { "EASTEUROPE_CHARSET", 238 },
    { "OEM_CHARSET", 255 },
};

constexpr Ident colors[] = {
    { "clBlack", 0x00000000 },
    { "clMaroon", 0x00000080 },
    { "clGreen", 0x00008000 },
    { "clOlive", 0x00008080 },
    { "clNavy", 0x00800000 },
    { "clPurple", 0x00800080 },
    { "clTeal", 0x00808000 },
    { "clGray", 0x00808080 },
    { "clSilver", 0x00C0C0C0 },
    { "clRed", 0x000000FF },
    { "clLime", 0x0000FF00 },
    { "clYellow", 0x0000FFFF },
    { "clBlue", 0x00FF0000 },
    { "clFuchsia", 0x00FF00FF },
    { "clAqua", 0x00FFFF00 },
    { "clWhite", 0x00FFFFFF },
    { "clMoneyGreen", 0x00C0DCC0 },
    { "clSkyBlue", 0x00F0CAA6 },
    { "clCream", 0x00F0FBFF },
    { "clMedGray", 0x00A4A0A0 },
    { "clActiveBorder", 0x8000000A },
    { "clActiveCaption", 0x80000002 },
    { "clAppWorkSpace", 0x8000000C },
    { "clBackground", 0x80000001 },
    { "clBtnFace", 0x8000000F },
    { "clBtnHighlight", 0x80000014 },
    { "clBtnShadow", 0x80000010 },
    { "clBtnText", 0x80000012 },
    { "clCaptionText", 0x80000009 },
    { "clDefault", 0x20000000 },
    { "clGradientActiveCaption", 0x8000001B },
    { "clGradientInactiveCaption", 0x8000001C },
    { "clGrayText", 0x80000011 },
    { "clHighlight", 0x8000000D },
    { "clHighlightText", 0x8000000E },
    { "clInactiveBorder", 0x8000000B },
    { "clInactiveCaption", 0x80000003 },
    { "clInactiveCaptionText", 0x80000013 },
    { "clInfoBk", 0x80000018 },
    { "clInfoText", 0x80000017 },
    { "clMenu", 0x80000004 },
    { "clMenuText", 0x80000007 },
    { "clNone", 0x1FFFFFFF },
    { "clScrollBar", 0x80000000 },
    { "cl3DDkShadow", 0x80000015 },
    { "cl3DLight", 0x80000016 },
    { "clWindow", 0x80000005 },
    { "clWindowFrame", 0x80000006 },
    { "clWindowText", 0x80000008 },
};

// Compares after converting to qint32, so a table value with the top bit set matches the negative
// qint32 that a font holds. The first match in table order wins, and no match gives an empty
// string.
template <std::size_t N> QString toIdent(const Ident (&table)[N], qint32 value)
{
    for (const Ident& i : table)
        if (qint32(i.value) == value)
            return QString::fromLatin1(i.name);
    return QString();
}

template <std::size_t N>
bool fromIdent(const Ident (&table)[N], const QString& ident, qint32& value)
{
    // Letter case is ignored, and value is left untouched when nothing matches.
    for (const Ident& i : table)
        if (ident.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0) {
            value = qint32(i.value);
            return true;
        }
    return false;
}
}

QString charsetToIdent(qint32 charset) { return toIdent(charsets, charset); }
bool identToCharset(const QString& ident, qint32& charset)
{
    return fromIdent(charsets, ident, charset);
}
QString colorToIdent(qint32 color) { return toIdent(colors, color); }
bool identToColor(const QString& ident, qint32& color) { return fromIdent(colors, ident, color); }
