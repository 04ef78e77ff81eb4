#pragma once

#include <QString>

// A font as the label format stores it: character set, colour, height, name, pitch and style.
// The height is in pixels at the screen resolution: negative is the character height (what a point
// size gives), positive the cell height. The point size is derived from it and the screen's pixels
// per inch of the program-wide values.
enum class TFontPitch { Default, Variable, Fixed };

struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

// Character sets and colours that have identifiers in the stored formats.
inline constexpr qint32 DEFAULT_CHARSET = 1;
inline constexpr qint32 clBlack = 0x00000000;
inline constexpr qint32 clWindowText = qint32(0x80000008u);

class TFont {
public:
    // A newly made font, as a fresh label format has it: 8 points, "Arial", window text colour,
    // default character set and pitch, no style.
    TFont();

    qint32 charset = DEFAULT_CHARSET;
    qint32 color = clWindowText;
    qint32 height = -11;
    QString name = "Arial";
    TFontPitch pitch = TFontPitch::Default;
    TFontStyles style;

    // Points from the height at the screen's pixels per inch: -MulDiv(height, 72, ppi).
    qint32 size() const;
    // height := -MulDiv(points, ppi, 72).
    void setSize(qint32 points);

    bool operator==(const TFont&) const = default;
};

// The default label font of the program: "COURIER NEW", 12 points, bold, black, default character
// set and pitch.
TFont defaultLabelFont();

// Identifier tables of the stored formats. A value maps to the first identifier with that value;
// identifiers are matched without regard to letter case. The "toIdent" functions give an empty
// text for a value without an identifier; the "fromIdent" functions return false for an unknown
// one.
QString charsetToIdent(qint32 charset);
bool identToCharset(const QString& ident, qint32& charset);
QString colorToIdent(qint32 color);
bool identToColor(const QString& ident, qint32& color);
