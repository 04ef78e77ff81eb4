#pragma once

#include "component.h"
#include "font.h"
#include "valuebounds.h"

// A streamable holder of one font, so that a font can be stored as the text form of a record.
class TFONTWRAPPER : public TBASECONTROL {
public:
    QString className() const override { return "TFONTWRAPPER"; }
    const PropertyTable& properties() const override;
    TFont FONT;
};

// The largest font height in pixels, either sign, that a stored font may have.
inline constexpr qint32 maxFontHeight = ValueBounds::maxFontHeight;

// The font text of the settings: the text form of a TFONTWRAPPER record joined as comma text.
QString FONTTOTEXT(const TFont& font);
// Sets font from a font text. Attributes the text does not name take a new font's values. On a
// damaged text (or a height beyond maxFontHeight) the font is left unchanged and false is returned
// (never throws).
bool TEXTTOFONT(const QString& text, TFont& font);
