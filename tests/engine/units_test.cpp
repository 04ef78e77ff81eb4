/*
 * Tests the conversions between micrometres and millimetres, centimetres, inches and screen
 * pixels, with their rounding and saturation, the conversions that follow the unit in
 * globals().CURRENTUNITS, the unit texts, and the parsers and formatters of number text. Tests
 * that set globals() or read the messages in prompt.boxes use the EngineTest fixture; the rounding
 * primitives and text tests need neither and use plain TEST.
 */
#include "testsupport.h"

#include "programvalues.h"
#include "units.h"

namespace {

class Units : public EngineTest { };

// Millimetres and centimetres round their product to even on an exact half: 0.0625 mm is 62.5 µm
// and gives 62, 0.1875 mm is 187.5 µm and gives 188.
TEST_F(Units, ConversionsIntoMicrometres)
{
    struct Case {
        const char* what;
        Micrometre (*fn)(double);
        double in;
        Micrometre out;
    };
    // Inches go through whole ten-thousandths of an inch, then MulDiv by 254/100: 0.0075 in is 75
    // and 190.5 rounds away to 191; 0.03125 in is 312.5, even to 312, then 792.48 gives 792; 8.268
    // in is 82680, giving 210007.2 and so 210007. Far out-of-range lengths clamp to the qint32
    // limits.
    const Case cases[] = {
        { "mm 2.5", FNMMTOMU, 2.5, 2500 },
        { "mm half to even 62.5", FNMMTOMU, 0.0625, 62 },
        { "mm half to even 187.5", FNMMTOMU, 0.1875, 188 },
        // The extended product sees the double's excess above the half; a double product would not.
        { "mm 0.0025 extended", FNMMTOMU, 0.0025, 3 },
        { "mm 0.0055 extended", FNMMTOMU, 0.0055, 5 },
        { "mm 0.0005 extended", FNMMTOMU, 0.0005, 1 },
        { "mm negative half", FNMMTOMU, -0.0025 * 1.0, -3 },
        { "cm 2.54", FNCMTOMU, 2.54, 25400 },
        { "cm half to even", FNCMTOMU, 0.03125, 312 },
        { "in 1", FNINCHESTOMU, 1, 25400 },
        { "in 0.5", FNINCHESTOMU, 0.5, 12700 },
        { "in 0.0001", FNINCHESTOMU, 0.0001, 3 },
        { "in 0.0075 muldiv half away", FNINCHESTOMU, 0.0075, 191 },
        { "in 0.03125 rounded to 312 first", FNINCHESTOMU, 0.03125, 792 },
        { "in 8.268 round trip", FNINCHESTOMU, 8.268, 210007 },
        { "mm saturates", FNMMTOMU, 1e12, 2147483647 },
        { "mm saturates below", FNMMTOMU, -1e12, -2147483647 - 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.what;
}

TEST_F(Units, ConversionsFromMicrometres)
{
    // Inches come back rounded to thousandths: 12 µm is 0.47 thousandths and gives 0, 13 µm is
    // 0.51 and gives 0.001, and 210000 µm is 8.2677 in, shown as 8.268.
    EXPECT_EQ(FNMUTOINCHES(25400), 1.0);
    EXPECT_EQ(FNMUTOINCHES(12), 0.0);
    EXPECT_EQ(FNMUTOINCHES(13), 0.001);
    EXPECT_EQ(FNMUTOINCHES(-13), -0.001);
    EXPECT_EQ(FNMUTOINCHES(210000), 8.268);
    EXPECT_EQ(FNMUTOMM(1), 0.001);
    EXPECT_EQ(FNMUTOCM(25400), 2.54);
    globals().screenPixelsPerInch = 96;
    EXPECT_EQ(FNMUTOSCREENPIXELS(25400), 96);
    // 210000 × 96 / 25400 is 793.7 pixels, rounded to 794.
    EXPECT_EQ(FNMUTOSCREENPIXELS(210000), 794);
    globals().screenPixelsPerInch = 120;
    EXPECT_EQ(FNMUTOSCREENPIXELS(25400), 120);
}

TEST_F(Units, CurrentUnit)
{
    globals().CURRENTUNITS = TUnits::Inches;
    EXPECT_EQ(FNMUTOCURRENTUNIT(210000), 8.268);
    EXPECT_EQ(FNCURRENTUNITTOMU(8.268), 210007);
    globals().CURRENTUNITS = TUnits::Centimetres;
    EXPECT_EQ(FNCURRENTUNITTOMU(2.54), 25400);
    globals().CURRENTUNITS = TUnits::Millimetres;
    EXPECT_EQ(FNCURRENTUNITTOMU(2.5), 2500);
    // An unknown unit converts to 0 both ways and puts up one message box per call, so the two
    // calls leave exactly two boxes.
    globals().CURRENTUNITS = static_cast<TUnits>(7);
    EXPECT_EQ(FNCURRENTUNITTOMU(2.5), 0);
    EXPECT_EQ(FNMUTOCURRENTUNIT(2500), 0.0);
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(prompt.boxes[0].text,
        "Current units not catered for in\n\rFUNCTION FNCURRENTUNITTOMU in UTILSMATH");
    EXPECT_EQ(prompt.boxes[1].text,
        "Current units not catered for in\n\rFUNCTION FNMUTOCURRENTUNIT in UTILSMATH");
    EXPECT_EQ(UNITNAMES, QStringList({ "milimeters", "inches", "centimeters" }));
    EXPECT_EQ(UNITABBREVS, QStringList({ "mm.", "in.", "cm." }));
}

// Settings and files keep the unit's number: each number names the same unit as always, and a byte
// outside them, which only a damaged value leaves, has no row and no texts.
TEST_F(Units, EachStoredNumberHasItsRowAndTexts)
{
    struct Case {
        quint8 stored;
        const char* name;
        const char* abbreviation;
        // Inches need a step of 13 because 12 µm rounds to 0.0 in, as traced above.
        Micrometre oneUnit; // FNCURRENTUNITTOMU(1) in that unit
        Micrometre step; // the shortest length that gives `smallest`, the unit's finest step
        double smallest;
    };
    const Case cases[] = {
        { 0, "milimeters", "mm.", 1000, 1, 0.001 },
        { 1, "inches", "in.", 25400, 13, 0.001 },
        { 2, "centimeters", "cm.", 10000, 1, 0.0001 },
        { 3, "", "", 0, 1, 0.0 },
        { 255, "", "", 0, 1, 0.0 },
    };
    for (const Case& c : cases) {
        const TUnits unit = static_cast<TUnits>(c.stored);
        const bool known = *c.name != 0;
        EXPECT_EQ(UNITNAMES[unit], c.name) << int(c.stored);
        EXPECT_EQ(UNITABBREVS[unit], c.abbreviation) << int(c.stored);
        ASSERT_EQ(unitRow(unit) != nullptr, known) << int(c.stored);
        if (known) {
            EXPECT_EQ(unitRow(unit)->unit, unit) << int(c.stored);
        }
        // Clearing here makes the box count below belong to this unit alone; known units give
        // none, unknown ones one per conversion.
        prompt.boxes.clear();
        globals().CURRENTUNITS = unit;
        EXPECT_EQ(FNCURRENTUNITTOMU(1), c.oneUnit) << int(c.stored);
        EXPECT_EQ(FNMUTOCURRENTUNIT(c.step), c.smallest) << int(c.stored);
        EXPECT_EQ(prompt.boxes.size(), known ? 0u : 2u) << int(c.stored);
    }
}

TEST(RoundingPrimitives, MulDivAndHalfEven)
{
    EXPECT_EQ(roundHalfEven(2.5L), 2);
    EXPECT_EQ(roundHalfEven(3.5L), 4);
    EXPECT_EQ(roundHalfEven(-2.5L), -2);
    // MulDiv rounds an exact half away from zero whatever the signs: 75 × 254 / 100 is 190.5 and
    // gives 191, -190.5 gives -191.
    EXPECT_EQ(MulDiv(75, 254, 100), 191);
    EXPECT_EQ(MulDiv(-75, 254, 100), -191);
    EXPECT_EQ(MulDiv(75, -254, 100), -191);
    EXPECT_EQ(MulDiv(1000, 13, 25400), 1);
    EXPECT_EQ(MulDiv(1000, 12, 25400), 0);
    // A zero divisor gives -1, and a result past the qint32 range is clamped to 2147483647.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(2147483647, 2147483647, 1), 2147483647);
}

TEST(NumberText, Tests)
{
    struct Case {
        const char* text;
        bool positiveNumber, number, positiveInteger;
    };
    // A leading minus, even followed by a space, makes a number but not a positive one; a plus
    // sign, exponent, comma, tab or second point is refused, and any decimal point, even in "1.0",
    // rules out a positive integer.
    const Case cases[] = {
        { "0", true, true, true },
        { " 12 ", true, true, true },
        { "1.", true, true, false },
        { ".5", true, true, false },
        { "007", true, true, true },
        { "12.5", true, true, false },
        { "", false, false, false },
        { "   ", false, false, false },
        { ".", false, false, false },
        { "1.2.3", false, false, false },
        { "1 2", false, false, false },
        { "+1", false, false, false },
        { "-1", false, true, false },
        { "1e3", false, false, false },
        { "1,5", false, false, false },
        { "\t1", false, false, false },
        { "-5", false, true, false },
        { " -5", false, true, false },
        { "- 5", false, true, false },
        { "--5", false, false, false },
        { "5-", false, false, false },
        { "-0.5", false, true, false },
        { "-", false, false, false },
        { " 7 ", true, true, true },
        { "7.", true, true, false },
        { "1.0", true, true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FNISPOSITIVENUMBER(c.text), c.positiveNumber) << "|" << c.text << "|";
        EXPECT_EQ(FNISNUMBER(c.text), c.number) << "|" << c.text << "|";
        EXPECT_EQ(FNISPOSITIVEINTEGER(c.text), c.positiveInteger) << "|" << c.text << "|";
    }
}

TEST(NumberText, BooleansAndConversion)
{
    EXPECT_EQ(BOOLTOTEXT(true), "True");
    EXPECT_EQ(BOOLTOTEXT(false), "False");
    // The cases expect true for any text whose first character is T or t, so a leading space or
    // "yes" reads as false.
    for (const char* t : { "True", "TRUE", "t", "Tx" })
        EXPECT_TRUE(FNTEXTTOBOOL(t)) << t;
    for (const char* t : { "", "False", "yes", "1", " True" })
        EXPECT_FALSE(FNTEXTTOBOOL(t)) << t;

    double d = 0;
    EXPECT_TRUE(textToDouble(" 1. ", d));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(textToDouble(".5", d));
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(textToDouble("-.5", d));
    EXPECT_EQ(d, -0.5);
    EXPECT_FALSE(textToDouble("1,5", d));
    qint32 i = 0;
    EXPECT_TRUE(textToInt32(" 42", i));
    EXPECT_EQ(i, 42);
    // One past the qint32 maximum is refused rather than wrapped.
    EXPECT_FALSE(textToInt32("2147483648", i));
    EXPECT_FALSE(textToInt32("99999999999999999999999", i));
    EXPECT_FALSE(textToInt32("2.5", i));
    // Stored text accepts a comma as the decimal separator, which textToDouble refuses.
    EXPECT_TRUE(storedTextToReal("0,5", d));
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(realToText(1.0), "1");
    EXPECT_EQ(realToText(0.5), "0.5");
    // Large reals are written in full digits, without an exponent.
    EXPECT_EQ(realToText(1e20), "100000000000000000000");
    EXPECT_EQ(formatNumber(8.268, 3), "8.268");
    // Rounding -0.0001 to three places gives "0", with no minus sign.
    EXPECT_EQ(formatNumber(-0.0001, 3), "0");
}

}
