/*
 * Checks the conversion of a label font to and from its text form. FONTTOTEXT writes the font as
 * the lines of an object record joined as comma text, and TEXTTOFONT reads such text back into a
 * TFont. The reader takes a new font's values for anything the text does not name, and accepts
 * names in any letter case and a font name in several quoted runs. On any damaged text it returns
 * false and leaves the font untouched. The height is kept as written, so the size in points
 * follows the screen's resolution.
 */
#include "fontwrapper.h"
#include "programvalues.h"
#include "recordtext.h"
#include "testsupport.h"

namespace {

class FontTextTest : public EngineTest { };

// Charset, colour, height, name, pitch and style are all set, so a read that keeps any of them
// from the target shows in the comparison.
TFont someFont()
{
    TFont f;
    f.charset = 204;
    f.color = 0x00336699;
    f.height = 23;
    f.name = "Liberation Serif";
    f.pitch = TFontPitch::Variable;
    f.style = { false, true, true, true };
    return f;
}

} // namespace

TEST_F(FontTextTest, DefaultLabelFontLineForLine)
{
    const TFont font = defaultLabelFont();
    // −16 is a height in pixels; the size of 12 checked below comes from 16 × 72 / 96 = 12.
    ASSERT_EQ(font.height, -16);
    const QString text = FONTTOTEXT(font);
    EXPECT_EQ(splitCommaText(text),
        (QStringList { "object TFONTWRAPPER", "  FONT.Charset = DEFAULT_CHARSET",
            "  FONT.Color = clBlack", "  FONT.Height = -16", "  FONT.Name = 'COURIER NEW'",
            "  FONT.Style = [fsBold]", "end" }));
    // The whole text as stored: every line is quoted except the final end.
    EXPECT_EQ(text,
        "\"object TFONTWRAPPER\",\"  FONT.Charset = DEFAULT_CHARSET\",\"  FONT.Color = clBlack\","
        "\"  FONT.Height = -16\",\"  FONT.Name = 'COURIER NEW'\",\"  FONT.Style = [fsBold]\",end");

    // Read into a font that differs everywhere, so the pitch, which the text does not name, must
    // come back as a new font's Default.
    TFont back = someFont();
    ASSERT_TRUE(TEXTTOFONT(text, back));
    EXPECT_EQ(back, font);
    EXPECT_EQ(back.name, "COURIER NEW");
    EXPECT_EQ(back.color, clBlack);
    EXPECT_EQ(back.charset, DEFAULT_CHARSET);
    EXPECT_EQ(back.pitch, TFontPitch::Default);
    EXPECT_EQ(back.size(), 12);
}

TEST_F(FontTextTest, HeightStaysOnAScreenOfAnotherResolution)
{
    const QString text = FONTTOTEXT(defaultLabelFont());
    // At 120 pixels per inch the stored −16 is kept unchanged, and the size becomes 16 × 72 / 120
    // = 9.6, given as 10.
    globals().screenPixelsPerInch = 120;
    TFont back;
    ASSERT_TRUE(TEXTTOFONT(text, back));
    EXPECT_EQ(back.height, -16);
    EXPECT_EQ(back.size(), 10);
}

TEST_F(FontTextTest, EveryAttributeRoundTrips)
{
    TFont longName = someFont();
    // Seventy letters followed by an apostrophe, a double quote and a non-ASCII letter. The name
    // is long enough to be split into runs and holds characters the quoting must keep.
    longName.name = QString(70, u'x') + QString::fromUtf8("é'\"");
    TFont unnamedColour = defaultLabelFont();
    // 0x80000030 has its top bit set, so as a qint32 it is negative.
    unnamedColour.color = qint32(0x80000030u);
    unnamedColour.pitch = TFontPitch::Fixed;
    unnamedColour.charset = 163;
    unnamedColour.name = QString::fromUtf8("東京 Gothic");
    for (const TFont& font : { someFont(), longName, unnamedColour, TFont() }) {
        const QString text = FONTTOTEXT(font);
        TFont back = defaultLabelFont();
        ASSERT_TRUE(TEXTTOFONT(text, back)) << text.toStdString();
        EXPECT_EQ(back, font) << text.toStdString();
    }
}

TEST_F(FontTextTest, QuotesNamesAndWritesUnnamedValuesAsNumbers)
{
    TFont font = defaultLabelFont();
    font.name = "O'Brien";
    font.color = 0x00123456;
    font.charset = 163;
    font.pitch = TFontPitch::Fixed;
    font.style = {};
    // The apostrophe of O'Brien is written as #39 between quoted runs, and colour 0x00123456 as
    // the decimal 1193046. Pitch and charset are not default here, so they appear as lines of
    // their own.
    EXPECT_EQ(splitCommaText(FONTTOTEXT(font)),
        (QStringList { "object TFONTWRAPPER", "  FONT.Charset = 163", "  FONT.Color = 1193046",
            "  FONT.Height = -16", "  FONT.Name = 'O'#39'Brien'", "  FONT.Pitch = fpFixed",
            "  FONT.Style = []", "end" }));
    // 0x80000030 is 2147483696 unsigned, written signed as 2147483696 − 4294967296 = −2147483600.
    font.color = qint32(0x80000030u); // a system colour index without a name: signed
    // With 66 letters, the first run holds 64 and ends with +, and the rest follows on the next
    // line.
    font.name = QString(66, u'A');
    EXPECT_EQ(splitCommaText(FONTTOTEXT(font)).mid(2, 3),
        (QStringList { "  FONT.Color = -2147483600", "  FONT.Height = -16",
            "  FONT.Name = '" + QString(64, u'A') + "' +" }));
}

TEST_F(FontTextTest, AttributesTheTextDoesNotNameTakeANewFontsValues)
{
    TFont font = someFont();
    // The target starts as someFont, yet afterwards it equals a new font carrying only the named
    // attribute.
    ASSERT_TRUE(TEXTTOFONT("\"object TFONTWRAPPER\",\"  FONT.Name = 'Arial Black'\",end", font));
    TFont expected;
    expected.name = "Arial Black";
    EXPECT_EQ(font, expected);
    // An empty name is no name: the font reads as it would after being written and read again.
    ASSERT_TRUE(TEXTTOFONT("\"object TFONTWRAPPER\",\"  FONT.Name = ''\",end", font));
    EXPECT_EQ(font, TFont());

    // Numbers, identifiers in any letter case and a name in several runs and pieces.
    ASSERT_TRUE(TEXTTOFONT("\"object X\",\"  font.charset = 0\",\"  FONT.Color = CLRED\","
                           "\"  FONT.Height = 12\",\"  FONT.Name = 'Ab' +\",\"    'c'#100\","
                           "\"  FONT.Style = [fsUnderline, fsOutline]\",end",
        font));
    // The class name X is accepted, CLRED reads as 0x000000FF, and 'c'#100 appends the character
    // with code 100, so the runs join to Abcd.
    EXPECT_EQ(font.charset, 0);
    EXPECT_EQ(font.color, 0x000000FF);
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.name, "Abcd");
    EXPECT_EQ(font.style, (TFontStyles { false, false, true, false }));
}

TEST_F(FontTextTest, ADamagedTextLeavesTheFontUnchanged)
{
    const QString cases[] = {
        "",
        "garbage",
        "\"object TFONTWRAPPER\",\"  FONT.Height = -16\"", // no end
        "\"object TFONTWRAPPER\",\"  FONT.Height = \",end",
        "\"object TFONTWRAPPER\",\"  FONT.Height = 'big'\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Size = 12\",end",
        "\"object TFONTWRAPPER\",\"  Color = clRed\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Color = clSunset\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Charset = 99999999999\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Name = 'unclosed\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Style = [fsBold\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Pitch = fpWide\",end",
        "\"object TFONTWRAPPER\",\"  FONT.Height = -5001\",end", // no label has such a font
        "\"object TFONTWRAPPER\",\"  FONT.Height = 2147483647\",end",
        "\"object TFONTWRAPPER\",\"object TFONT\",end,end",
    };
    // Each case lacks the closing end, is no record, has an empty or non-numeric value, names an
    // unknown property or identifier, leaves a name or style unfinished, holds a number out of
    // range, or nests a record. All of them fail and keep the font.
    for (const QString& text : cases) {
        TFont font = someFont();
        EXPECT_FALSE(TEXTTOFONT(text, font)) << text.toStdString();
        EXPECT_EQ(font, someFont()) << text.toStdString();
    }
    // −5000 is the bound: it loads, while −5001 above is refused.
    TFont font;
    EXPECT_TRUE(TEXTTOFONT("\"object TFONTWRAPPER\",\"  FONT.Height = -5000\",end", font));
    EXPECT_EQ(font.height, -5000);
}
