/*
 * Checks how SETUPPRINTERPAGE fits a draw context to a printer page. From the paper size in
 * micrometres and the printer's resolution and physical offsets, it derives the scale for each
 * axis and the page's offsets and edges. It then applies the per-printer calibration read from the
 * settings store, which also lands in the program's globals, where the tests read it back. The
 * fixture supplies a printer description that points at a recording canvas, and writes calibration
 * values under a printer's own key. A refused device leaves the context as it was, and the preview
 * context is a separate record that printer setup does not touch.
 */
#include "testsupport.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "recordingcanvas.h"
#include "registry.h"

#include <limits>
#include <memory>

namespace {

// A4 in micrometres, the unit of every length here. With 25400 µm to the inch, 210000 / 25400 ×
// 600 = 4960.6 and 297000 / 25400 × 600 = 7015.7, which the tests expect as 4961 and 7016 dots.
constexpr Micrometre a4Width = 210000;
constexpr Micrometre a4Height = 297000;

class PrinterPage : public EngineTest {
protected:
    // Defaults to 600 dpi and a 100-dot physical offset on both axes, so the margin is 100 / 600
    // inch = 4233.3 µm. The tests expect this as 4234, taken away from zero for the offset.
    PrinterDescription printer(qint32 dpi = 600, qint32 offset = 100)
    {
        return { QStringLiteral("Office Laser"), dpi, dpi, offset, offset, &canvas };
    }
    void store(const QString& name, const QString& text,
        const QString& printerName = QStringLiteral("Office Laser"))
    {
        WRITEREGSTRING(RegKeys::printer(printerName), name, text);
    }
    // The canvas that each description points at; a successful setup stores its address in the
    // context's CANVAS.
    RecordingCanvas canvas;
};

TEST_F(PrinterPage, A4At600DpiWithoutCalibration)
{
    TDRAWCONTEXT c;
    c.FONTSCALE = 1.25;
    c.PAGEINDEX = 3;
    c.LASTPAGEINDEX = 7;
    c.STARTINDEX = 2;
    c.REPEATCOUNT = 4;
    c.SHOWLABELS = true;
    c.SHOWTEMPLATE = true;
    // Non-default values are set first, so the checks below show setup replacing them when no
    // calibration is stored.
    globals().PRNLEFTSHIFT = 99;
    globals().PRNSCALEX = 3.0;
    ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(), a4Width, a4Height));

    EXPECT_EQ(c.CANVAS, &canvas);
    EXPECT_TRUE(c.TOPRINTER);
    // −4234 is the 100-dot offset at 600 dpi; the right and bottom edges are that offset plus the
    // paper width and height.
    EXPECT_EQ(c.MUOFFSETX, -4234);
    EXPECT_EQ(c.MUOFFSETY, -4234);
    EXPECT_EQ(c.MURIGHT, 210000 - 4234);
    EXPECT_EQ(c.MUBOTTOM, 297000 - 4234);
    EXPECT_DOUBLE_EQ(c.SCALEX, 4961.0 / 210000.0);
    EXPECT_DOUBLE_EQ(c.SCALEY, 7016.0 / 297000.0);
    // The working values are overwritten with no calibration.
    EXPECT_EQ(globals().PRNLEFTSHIFT, 0);
    EXPECT_EQ(globals().PRNTOPSHIFT, 0);
    EXPECT_EQ(globals().PRNSCALEX, 1.0);
    EXPECT_EQ(globals().PRNSCALEY, 1.0);
    // The caller's fields stay.
    EXPECT_EQ(c.FONTSCALE, 1.25);
    EXPECT_EQ(c.PAGEINDEX, 3);
    EXPECT_EQ(c.LASTPAGEINDEX, 7);
    EXPECT_EQ(c.STARTINDEX, 2);
    EXPECT_EQ(c.REPEATCOUNT, 4);
    EXPECT_TRUE(c.SHOWLABELS);
    EXPECT_TRUE(c.SHOWTEMPLATE);
}

TEST_F(PrinterPage, StoredCalibrationShiftsAndScales)
{
    // Only the X calibration is stored, so the Y values must still come out uncalibrated.
    store(RegKeys::LeftShift, "1500");
    store(RegKeys::ScaleX, "1.01");
    TDRAWCONTEXT c;
    ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(), a4Width, a4Height));
    // The stored shift in micrometres adds to the negative offset: 1500 − 4234 = −2734. The scale
    // is the device scale times the stored factor.
    EXPECT_EQ(c.MUOFFSETX, 1500 - 4234);
    EXPECT_EQ(c.MURIGHT, 1500 - 4234 + 210000);
    EXPECT_DOUBLE_EQ(c.SCALEX, 4961.0 / 210000.0 * 1.01);
    EXPECT_EQ(c.MUOFFSETY, -4234);
    EXPECT_DOUBLE_EQ(c.SCALEY, 7016.0 / 297000.0);
    EXPECT_EQ(globals().PRNLEFTSHIFT, 1500);
    EXPECT_EQ(globals().PRNSCALEX, 1.01);

    // A real written with a decimal comma reads the same.
    store(RegKeys::ScaleY, "0,99");
    store(RegKeys::TopShift, "-250");
    ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(), a4Width, a4Height));
    EXPECT_EQ(c.MUOFFSETY, -250 - 4234);
    EXPECT_DOUBLE_EQ(c.SCALEY, 7016.0 / 297000.0 * 0.99);
}

TEST_F(PrinterPage, A4At300Dpi)
{
    TDRAWCONTEXT c;
    ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(300, 0), a4Width, a4Height));
    // At 300 dpi, 210000 / 25400 × 300 = 2480.3 and 297000 / 25400 × 300 = 3507.9, expected as
    // 2480 and 3508 dots. With offset 0 there is no margin.
    EXPECT_DOUBLE_EQ(c.SCALEX, 2480.0 / 210000.0);
    EXPECT_DOUBLE_EQ(c.SCALEY, 3508.0 / 297000.0);
    EXPECT_EQ(c.MUOFFSETX, 0);
    // Resolutions may differ per axis.
    PrinterDescription p = printer(600, 0);
    p.resolutionY = 300;
    p.physicalOffsetY = 50;
    ASSERT_TRUE(SETUPPRINTERPAGE(c, p, a4Width, a4Height));
    EXPECT_DOUBLE_EQ(c.SCALEX, 4961.0 / 210000.0);
    EXPECT_DOUBLE_EQ(c.SCALEY, 3508.0 / 297000.0);
    // 50 dots at 300 dpi is the same 1/6 inch as 100 dots at 600, so the Y offset is again −4234.
    EXPECT_EQ(c.MUOFFSETY, -4234);
}

// Each physical offset is divided by the resolution of its own axis: with resolutions that differ,
// dividing either offset by the other axis's resolution gives other margins.
TEST_F(PrinterPage, EachOffsetIsDividedByTheResolutionOfItsAxis)
{
    struct Case {
        qint32 dpiX, dpiY, offX, offY;
        Micrometre muOffsetX, muOffsetY; // 0.2 and 0.1 inch, or the reverse
    } cases[] = {
        { 600, 300, 120, 30, -5080, -2540 },
        { 300, 600, 30, 120, -2540, -5080 },
    };
    for (const Case& c : cases) {
        PrinterDescription p = printer();
        p.resolutionX = c.dpiX;
        p.resolutionY = c.dpiY;
        p.physicalOffsetX = c.offX;
        p.physicalOffsetY = c.offY;
        TDRAWCONTEXT context;
        ASSERT_TRUE(SETUPPRINTERPAGE(context, p, a4Width, a4Height));
        // Divided by the wrong axis, 120 dots at 300 dpi would be 0.4 inch, or −10160, instead of
        // −5080.
        EXPECT_EQ(context.MUOFFSETX, c.muOffsetX) << c.dpiX << " x " << c.dpiY;
        EXPECT_EQ(context.MUOFFSETY, c.muOffsetY) << c.dpiX << " x " << c.dpiY;
        EXPECT_EQ(context.MURIGHT, c.muOffsetX + a4Width);
        EXPECT_EQ(context.MUBOTTOM, c.muOffsetY + a4Height);
    }
}

TEST_F(PrinterPage, DamagedValuesFallBackToNoCalibrationPerValue)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // Each damaged text is stored over a full set of good values, so only its own value may fall
    // back: a shift to 0, a scale to 1.0. The other three keep 1500, 700, 1.01 and 0.98. The
    // refused texts are empty, not a whole number, beyond 32 bits, zero, negative or not finite.
    const Case damaged[] = {
        { "LeftShift", "" },
        { "LeftShift", "abc" },
        { "LeftShift", "15.5" },
        { "LeftShift", "99999999999" },
        { "TopShift", "1e3" },
        { "ScaleX", "" },
        { "ScaleX", "x1" },
        { "ScaleX", "0" },
        { "ScaleX", "-1.01" },
        { "ScaleX", "nan" },
        { "ScaleY", "inf" },
        { "ScaleY", "1e999" },
    };
    for (const Case& d : damaged) {
        store(RegKeys::LeftShift, "1500");
        store(RegKeys::TopShift, "700");
        store(RegKeys::ScaleX, "1.01");
        store(RegKeys::ScaleY, "0.98");
        store(d.name, d.text);
        TDRAWCONTEXT c;
        ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(), a4Width, a4Height)) << d.name << d.text;
        const QString n = d.name;
        EXPECT_EQ(globals().PRNLEFTSHIFT, n == "LeftShift" ? 0 : 1500) << d.name << " " << d.text;
        EXPECT_EQ(globals().PRNTOPSHIFT, n == "TopShift" ? 0 : 700) << d.name << " " << d.text;
        EXPECT_EQ(globals().PRNSCALEX, n == "ScaleX" ? 1.0 : 1.01) << d.name << " " << d.text;
        EXPECT_EQ(globals().PRNSCALEY, n == "ScaleY" ? 1.0 : 0.98) << d.name << " " << d.text;
        EXPECT_EQ(c.MUOFFSETX, globals().PRNLEFTSHIFT - 4234);
        EXPECT_DOUBLE_EQ(c.SCALEX, 4961.0 / 210000.0 * globals().PRNSCALEX);
    }
}

TEST_F(PrinterPage, PrinterNamesWithSeparatorsKeepTheirOwnCalibration)
{
    // "HP/LaserJet" and "HP\LaserJet" must not read the values of printer "HP"'s subkey.
    store(RegKeys::LeftShift, "111", "HP/LaserJet");
    store(RegKeys::LeftShift, "222", "HP\\LaserJet");
    // A value stored by plain path under a nested HP, then LaserJet key. The printer named
    // HP\LaserJet reads 222 from its own key rather than this 333, and the printer HP finds no
    // LeftShift at all.
    settingsStore().setValue(globals().REGROOT + "\\Printers\\HP\\LaserJet", "LeftShift", "333");
    struct Case {
        const char* name;
        qint32 shift;
    };
    for (const Case& k : { Case { "HP/LaserJet", 111 }, Case { "HP\\LaserJet", 222 },
             Case { "HP", 0 }, Case { "", 0 } }) {
        PrinterDescription p = printer();
        p.name = k.name;
        TDRAWCONTEXT c;
        ASSERT_TRUE(SETUPPRINTERPAGE(c, p, a4Width, a4Height));
        EXPECT_EQ(globals().PRNLEFTSHIFT, k.shift) << k.name;
    }
}

TEST_F(PrinterPage, ExtremeValuesSaturateAndImpossibleDevicesAreRefused)
{
    // −2147483648 − 4234 would fall below qint32, and 2147483647 − 4234 + 297000 would go above
    // it. Both edges must saturate rather than wrap.
    store(RegKeys::LeftShift, "-2147483648");
    store(RegKeys::TopShift, "2147483647");
    TDRAWCONTEXT c;
    ASSERT_TRUE(SETUPPRINTERPAGE(c, printer(), a4Width, a4Height));
    EXPECT_EQ(c.MUOFFSETX, std::numeric_limits<qint32>::min());
    EXPECT_EQ(c.MUOFFSETY, 2147483647 - 4234);
    EXPECT_EQ(c.MUBOTTOM, std::numeric_limits<qint32>::max());

    // No resolution or no paper: nothing to divide by, the context stays as it was.
    for (auto [dpiX, dpiY, w, h] :
        { std::tuple { 0, 600, a4Width, a4Height }, std::tuple { 600, -1, a4Width, a4Height },
            std::tuple { 600, 600, 0, a4Height }, std::tuple { 600, 600, a4Width, -5 } }) {
        // SCALEX gets a mark value; a refused setup must keep it and leave CANVAS null and
        // TOPRINTER false.
        TDRAWCONTEXT before;
        before.SCALEX = 7.0;
        TDRAWCONTEXT after = before;
        PrinterDescription p = printer();
        p.resolutionX = dpiX;
        p.resolutionY = dpiY;
        EXPECT_FALSE(SETUPPRINTERPAGE(after, p, w, h));
        EXPECT_EQ(after.SCALEX, 7.0);
        EXPECT_EQ(after.CANVAS, nullptr);
        EXPECT_FALSE(after.TOPRINTER);
    }
}

TEST_F(PrinterPage, PaperOfTheCurrentJob)
{
    TDRAWCONTEXT c;
    // Swaps out the current job and keeps the old one to put back at the end. With no job, the
    // overload without a paper size has no paper to read and fails.
    std::unique_ptr<TJOB> before = replaceCurrentJob(nullptr);
    EXPECT_FALSE(SETUPPRINTERPAGE(c, printer()));
    EXPECT_EQ(c.CANVAS, nullptr);
    auto job = std::make_unique<TJOB>();
    // The current job's template supplies the A4 paper, giving the same edges and scale as an
    // explicit A4 size.
    job->MAKENEWTEMPLATE(a4Width, a4Height);
    replaceCurrentJob(std::move(job));
    EXPECT_TRUE(SETUPPRINTERPAGE(c, printer()));
    EXPECT_EQ(c.MURIGHT, 210000 - 4234);
    EXPECT_DOUBLE_EQ(c.SCALEY, 7016.0 / 297000.0);
    replaceCurrentJob(std::move(before));
}

TEST_F(PrinterPage, PreviewContextIsASeparateRecord)
{
    // The preview context outlives the test, so it is reset before and after. Its 0.75 is a mark,
    // and printer setup of another context followed by PRINTHOOK must leave the checked fields as
    // they were.
    PREVIEWCONTEXT() = TDRAWCONTEXT();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 1.0);
    PREVIEWCONTEXT().FONTSCALE = 0.75;
    TDRAWCONTEXT printerContext;
    ASSERT_TRUE(SETUPPRINTERPAGE(printerContext, printer(), a4Width, a4Height));
    PRINTHOOK();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 0.75);
    EXPECT_FALSE(PREVIEWCONTEXT().TOPRINTER);
    EXPECT_EQ(PREVIEWCONTEXT().CANVAS, nullptr);
    PREVIEWCONTEXT() = TDRAWCONTEXT();
}

}
