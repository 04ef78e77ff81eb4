/*
 * Tests the canvas layer: stored colour numbers turned into QColor, label fonts turned into canvas
 * fonts, and PainterCanvas drawing lines, polygons, text and stretched bitmaps. Most tests draw
 * through a QPainter onto the ImageCanvas fixture's 200 by 120 white image, then check pixels by
 * colour count, by the inked bounding box or against a reference painted directly with QPainter.
 * One test measures the size of a PDF; another paints on ClipCountingDevice, whose engine draws
 * nothing and only counts text items and clips, to tell whether the canvas set a clip. The last
 * test checks that RecordingCanvas keeps every call in order, together with the pen and font
 * current at each drawing call.
 */
#include "testsupport.h"

#include "canvas.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "recordingcanvas.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Opaque values, because pixel() on a Format_RGB32 image always returns 0xFF in the alpha byte.
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

// Each test gets a fresh image; a test that draws twice refills it between drawings.
class ImageCanvas : public EngineTest {
protected:
    ImageCanvas()
        : image(200, 120, QImage::Format_RGB32)
    {
        // A new QImage holds uninitialised data, so it is filled white to give count() and inked()
        // a known background.
        image.fill(Qt::white);
    }
    // Pixels of the given colour inside the rectangle (right and bottom excluded).
    int count(QRgb colour, QRect r) const
    {
        // The loops run to right() and bottom() inclusive, which for a QRect are left+width-1 and
        // top+height-1, so QRect(10, 10, 40, 20) checks exactly 800 pixels.
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    // The bounding box of pixels that are not white; empty when there are none.
    QRect inked() const
    {
        // A default QRect is null, and uniting a null rectangle with a one-pixel rectangle gives
        // that pixel, so the box grows from the first inked pixel and stays null if there is none.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != white)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    QImage image;
};

// Stored colours keep red in the low byte: 0x00123456 gives red 0x56, green 0x34, blue 0x12. A set
// top bit picks a system colour by its low byte, and an unknown index gives black.
TEST(StoredColours, MapToQColor)
{
    struct Case {
        qint32 stored;
        QColor expected;
    };
    const Case cases[] = {
        { 0x000000FF, QColor(255, 0, 0) }, { 0x0000FF00, QColor(0, 255, 0) },
        { 0x00FF0000, QColor(0, 0, 255) }, { 0x00123456, QColor(0x56, 0x34, 0x12) },
        { 0x00C0C0C0, QColor(0xC0, 0xC0, 0xC0) }, { clWindowText, QColor(0, 0, 0) },
        { qint32(0x80000005u), QColor(255, 255, 255) }, // clWindow
        { qint32(0x8000000Fu), QColor(0xF0, 0xF0, 0xF0) }, // clBtnFace
        { qint32(0x800000FFu), QColor(0, 0, 0) }, // no such system colour
        { 0x20000000, QColor(0, 0, 0) }, // clDefault
        { 0x1FFFFFFF, QColor(Qt::transparent) }, // clNone
    };
    // On failure the stored value is printed in hex, so the flag bits can be read at a glance.
    for (const Case& c : cases)
        EXPECT_EQ(storedColorToQColor(c.stored), c.expected) << std::hex << c.stored;
}

class CanvasFonts : public EngineTest { };

TEST_F(CanvasFonts, TakeOverAWholeFont)
{
    globals().screenPixelsPerInch = 96;
    // The default label font brings its face, size, bold style and colour; the italic, charset and
    // pitch set next must come through as well.
    TFont f = defaultLabelFont();
    f.style.italic = true;
    f.charset = 238;
    f.pitch = TFontPitch::Fixed;
    const CanvasFont c = canvasFontFrom(f);
    EXPECT_EQ(c.name, "COURIER NEW");
    EXPECT_EQ(c.size, 12);
    EXPECT_EQ(c.style, (TFontStyles { true, true, false, false }));
    EXPECT_EQ(c.color, clBlack);
    EXPECT_EQ(c.charset, 238);
    EXPECT_EQ(c.pitch, TFontPitch::Fixed);
}

// The box's right and bottom are exclusive, so its outline runs along x 59 and y 49. The top edge
// has 59 - 10 + 1 = 50 pixels, the right edge 49 - 20 + 1 = 30, and the inside stays white.
TEST_F(ImageCanvas, OutlinePolylineCoversExactlyItsPixels)
{
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    // The renderer's outline of the label box L=10, T=20, R=60, B=50.
    canvas.polyline({ { 10, 20 }, { 59, 20 }, { 59, 49 }, { 10, 49 }, { 10, 20 } });
    p.end();
    EXPECT_EQ(inked(), QRect(QPoint(10, 20), QPoint(59, 49)));
    EXPECT_EQ(count(black, QRect(QPoint(10, 20), QPoint(59, 20))), 50);
    EXPECT_EQ(count(black, QRect(QPoint(59, 20), QPoint(59, 49))), 30);
    EXPECT_EQ(count(black, QRect(QPoint(11, 21), QPoint(58, 48))), 0);
}

TEST_F(ImageCanvas, PensAndPolygons)
{
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    // Stored 0x000000FF is red, so the 5-pixel line shows as 0xFFFF0000 on rows 8 to 12, centred
    // on row 10.
    canvas.setPen({ PenStyle::Solid, 5, 0x000000FF });
    canvas.line({ 20, 10 }, { 120, 10 });
    canvas.setPen({ PenStyle::Dot, 1, clBlack });
    canvas.line({ 20, 40 }, { 120, 40 });
    canvas.setPen({ PenStyle::Solid, 0, clBlack });
    canvas.line({ 20, 60 }, { 120, 60 });
    canvas.setBrush({ BrushStyle::Solid, 0x0000FF00 });
    canvas.polygon({ { 150, 80 }, { 190, 80 }, { 190, 110 }, { 150, 110 } });
    p.end();
    // A wide pen is centred on the path.
    EXPECT_EQ(image.pixel(70, 8), 0xFFFF0000);
    EXPECT_EQ(image.pixel(70, 12), 0xFFFF0000);
    EXPECT_EQ(image.pixel(70, 14), white);
    // A dotted line leaves gaps; the thinnest pen draws a continuous line.
    const int dots = count(black, QRect(QPoint(20, 40), QPoint(120, 40)));
    // The 101-pixel span must show both dots and gaps: more than 20 black pixels but fewer than
    // 90.
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 90);
    // Only x 21 to 119 are counted, so the end points, which the test does not pin down, are left
    // aside.
    EXPECT_EQ(count(black, QRect(QPoint(21, 60), QPoint(119, 60))), 99);
    EXPECT_EQ(image.pixel(170, 95), 0xFF00FF00);
    // The polygon's edge is drawn with the width-0 black pen still set, so the edge at x 150 is
    // black while the inside is green.
    EXPECT_EQ(image.pixel(150, 95), black);
}

TEST_F(ImageCanvas, TextSitsAtItsCellAndIsClipped)
{
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    CanvasFont font;
    font.name = "Arial";
    font.size = 24;
    font.color = clBlack;
    canvas.setFont(font);
    const QFont qf = PainterCanvas::toQFont(font, 96);
    // 24 points at 96 dpi is 24 * 96 / 72 = 32 pixels.
    EXPECT_EQ(qf.pixelSize(), 32);
    // The family Qt resolves on the test machine, where Arial falls back to Liberation Sans.
    EXPECT_EQ(QFontInfo(qf).family(), "Liberation Sans");
    const QFontMetrics fm(qf, &image);
    EXPECT_EQ(canvas.textHeight("Hg"), fm.height());
    EXPECT_EQ(canvas.textWidth("Hg"), fm.horizontalAdvance("Hg"));

    // Clear brush: only the characters; the cell's top-left is at the point.
    canvas.setBrush({ BrushStyle::Clear, 0x00FFFFFF });
    canvas.textRect({ 0, 0, 200, 120 }, 20, 30, "H");
    const QRect ink = inked();
    ASSERT_FALSE(ink.isEmpty());
    // The cell's top is at y 30 and the baseline at 30 + ascent; an "H" ends on the row just above
    // the baseline.
    EXPECT_EQ(ink.bottom(), 30 + fm.ascent() - 1); // "H" stands on the baseline
    EXPECT_GE(ink.top(), 30);
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.right(), 20 + fm.horizontalAdvance("H"));

    // Clipped to the rectangle: nothing of the text outside it.
    image.fill(Qt::white);
    // PixelRect is left, top, right, bottom, so this box is QRect(20, 30, 20, 15). The text starts
    // left of and above the box, so only a clip keeps its ink inside.
    canvas.textRect({ 20, 30, 40, 45 }, 10, 25, "WWWW");
    EXPECT_GT(count(black, QRect(20, 30, 20, 15)), 0);
    EXPECT_TRUE(QRect(20, 30, 20, 15).contains(inked()));
    p.end();
}

TEST_F(ImageCanvas, SolidBrushFillsTheRectangleFirst)
{
    image.fill(Qt::black);
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    canvas.setBrush({ BrushStyle::Solid, 0x00FFFFFF });
    // The white brush paints the whole 40 by 20 cell even with no text to draw.
    canvas.textRect({ 10, 10, 50, 30 }, 10, 10, "");
    // An empty or inverted rectangle fills nothing.
    canvas.textRect({ 100, 10, 90, 30 }, 100, 10, "x");
    // With left 100 past right 90, or top equal to bottom at 40, nothing is filled, so the image
    // holds exactly the 800 white pixels of the first cell.
    canvas.textRect({ 100, 40, 140, 40 }, 100, 40, "x");
    p.end();
    EXPECT_EQ(count(white, QRect(0, 0, 200, 120)), 40 * 20);
    EXPECT_EQ(count(white, QRect(10, 10, 40, 20)), 40 * 20);
}

TEST_F(ImageCanvas, FixedPitchAndFontNames)
{
    QPainter p(&image);
    PainterCanvas canvas(p, 600);
    CanvasFont font;
    font.name = "COURIER NEW";
    font.size = 12;
    canvas.setFont(font);
    EXPECT_EQ(QFontInfo(PainterCanvas::toQFont(font, 600)).family(), "Liberation Mono");
    // 12 points at 600 dpi is 12 * 600 / 72 = 100 pixels.
    EXPECT_EQ(PainterCanvas::toQFont(font, 600).pixelSize(), 100);
    // A fixed-pitch face gives "iiii" and "WWWW" the same width.
    EXPECT_EQ(canvas.textWidth("iiii"), canvas.textWidth("WWWW"));
    font.name = "Times New Roman";
    EXPECT_EQ(QFontInfo(PainterCanvas::toQFont(font, 600)).family(), "Liberation Serif");
    // Changing the font changes the measures; a colour alone does not.
    const qint32 w12 = canvas.textWidth("abc");
    font.name = "COURIER NEW";
    font.color = 0x000000FF;
    canvas.setFont(font);
    EXPECT_EQ(canvas.textWidth("abc"), w12);
    font.size = 24;
    canvas.setFont(font);
    // Doubling the size must widen the text by well over half, which shows the 24-point font is
    // really in use.
    EXPECT_GT(canvas.textWidth("abc"), w12 * 3 / 2);
    p.end();
}

TEST_F(ImageCanvas, FontsComeBackWithTheirOwnMeasuresAndColours)
{
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    CanvasFont font;
    font.name = "Arial";
    font.color = 0x000000FF;
    canvas.setBrush({ BrushStyle::Clear, 0 });
    // More sizes than the canvas keeps, then back to the first ones.
    for (int size : { 12, 30, 5, 6, 7, 8, 9, 10, 11, 13, 12, 30 }) {
        font.size = size;
        canvas.setFont(font);
        const QFontMetrics fresh(PainterCanvas::toQFont(font, 96), &image);
        EXPECT_EQ(canvas.textWidth("Wide words"), fresh.horizontalAdvance("Wide words")) << size;
        EXPECT_EQ(canvas.textHeight("x"), fresh.height()) << size;
    }
    font.size = 20;
    canvas.setFont(font);
    canvas.textRect({ 0, 0, 100, 60 }, 5, 5, "HHH");
    // Stored 0x000000FF drew red and 0x00FF0000 draws blue, so each half of the image must hold
    // only its own colour, with nothing stale from the first setFont.
    font.color = 0x00FF0000; // only the colour changes
    canvas.setFont(font);
    canvas.textRect({ 100, 0, 200, 60 }, 105, 5, "HHH");
    p.end();
    EXPECT_GT(count(0xFFFF0000, QRect(0, 0, 100, 60)), 20);
    EXPECT_EQ(count(0xFF0000FF, QRect(0, 0, 100, 60)), 0);
    EXPECT_GT(count(0xFF0000FF, QRect(100, 0, 100, 60)), 20);
    EXPECT_EQ(count(0xFFFF0000, QRect(100, 0, 100, 60)), 0);
}

TEST_F(ImageCanvas, StretchedCopy)
{
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, 0xFFFF0000);
    bitmap.setPixel(1, 0, 0xFF00FF00);
    bitmap.setPixel(0, 1, 0xFF0000FF);
    bitmap.setPixel(1, 1, black);
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    // The 2 by 2 bitmap is stretched onto 20 by 40 pixels, so each source pixel becomes a 10 by 20
    // block.
    canvas.stretchDraw({ 10, 10, 30, 50 }, bitmap, { 0, 0, 2, 2 });
    // A source reaching beyond the bitmap: only the bitmap's part is copied, the rest stays.
    canvas.stretchDraw({ 100, 10, 140, 50 }, bitmap, { -1, -1, 3, 3 });
    // Empty source, destination or bitmap: nothing.
    canvas.stretchDraw({ 150, 10, 190, 50 }, bitmap, { 1, 0, 1, 2 });
    canvas.stretchDraw({ 150, 10, 150, 50 }, bitmap, { 0, 0, 2, 2 });
    canvas.stretchDraw({ 150, 10, 190, 50 }, QImage(), { 0, 0, 2, 2 });
    p.end();
    // Red sits at the top-left block, green at the top right, blue at the bottom left and black at
    // the bottom right, 200 pixels each.
    EXPECT_EQ(count(0xFFFF0000, QRect(10, 10, 10, 20)), 200);
    EXPECT_EQ(count(0xFF00FF00, QRect(20, 10, 10, 20)), 200);
    EXPECT_EQ(count(0xFF0000FF, QRect(10, 30, 10, 20)), 200);
    EXPECT_EQ(count(black, QRect(20, 30, 10, 20)), 200);
    // The source {-1, -1, 3, 3} maps 4 units onto 40 pixels, 10 per unit, so the bitmap lands at x
    // 110 to 129 and y 20 to 39; row 10 and column 130 above and beside it stay white.
    EXPECT_EQ(count(white, QRect(100, 10, 40, 10)), 400);
    EXPECT_EQ(count(0xFFFF0000, QRect(110, 20, 10, 10)), 100);
    EXPECT_EQ(count(black, QRect(120, 30, 10, 10)), 100);
    EXPECT_EQ(count(white, QRect(130, 10, 10, 40)), 400);
    // None of the three empty cases left any ink anywhere in the strip from x 150 on.
    EXPECT_EQ(count(white, QRect(150, 0, 50, 120)), 50 * 120);
}

TEST_F(ImageCanvas, APictureCutAtTheLabelIsStoredOnceInAPdf)
{
    // A varied gradient, so the picture cannot shrink to a few bytes in the PDF.
    QImage bitmap(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            bitmap.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    auto pdfSize = [&](int labels) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        QPainter p(&pdf);
        PainterCanvas canvas(p, 600);
        for (int i = 0; i < labels; ++i)
            canvas.stretchDraw(
                { 100, 100 + 300 * i, 400, 300 + 300 * i }, bitmap, { -20, 10, 280, 210 });
        p.end();
        return buffer.size();
    };
    // Twenty labels may cost at most 400 more bytes each than one label; the bitmap's 300 * 200
    // pixels would far exceed that if the cut picture were written again for every label.
    EXPECT_LT(pdfSize(20), pdfSize(1) + 20 * 400);
}

// A 600 dpi device that draws nothing and counts the texts drawn and the clips set for them.
class ClipCountingDevice : public QPaintDevice {
public:
    class Engine : public QPaintEngine {
    public:
        // Declaring every feature keeps QPainter from emulating anything, so each clip and text
        // reaches this engine unchanged.
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            // Only state changes that set a clip region or path are counted; turning clipping off
            // is not.
            if ((state.state() & (DirtyClipRegion | DirtyClipPath))
                && state.clipOperation() != Qt::NoClip)
                ++clips;
        }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        // Pure virtual in QPaintEngine, so it must be given; it draws nothing.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        Type type() const override { return QPaintEngine::User; }
        int clips = 0;
        int texts = 0;
    };
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            // 6000 pixels over 254 mm, that is 10 inches, matches the 600 dpi given below.
            return 6000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 254;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Reports the fixed scale that QPaintDevice uses for the pixel-ratio metric.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
    // Mutable because paintEngine() is const yet returns a non-const engine.
    mutable Engine engine;
};

// A line clipped only when its glyphs reach out of the rectangle: the address lines of a label,
// set at the top left of their box, need no clip, however far the font's widest glyphs overhang.
TEST_F(CanvasFonts, OnlyTextWhoseInkLeavesTheBoxIsClipped)
{
    ClipCountingDevice device;
    QPainter p(&device);
    PainterCanvas canvas(p, 600);
    CanvasFont font; // the default label font: "COURIER NEW" 12 points bold
    font.name = "COURIER NEW";
    font.size = 12;
    font.style.bold = true;
    canvas.setFont(font);
    canvas.setBrush({ BrushStyle::Clear, 0 });
    const qint32 h = canvas.textHeight("x");
    // The box is 1500 pixels wide and exactly four lines high.
    const PixelRect box { 1000, 1000, 2500, 1000 + 4 * h };
    struct Case {
        const char* what;
        qint32 x, y;
        QString text;
        bool clipped;
    };
    const Case cases[] = {
        { "at the top left edge", box.left, box.top, "Ada Smith", false },
        { "the last line at the bottom edge", box.left, box.top + 3 * h, "Bexleyheath 12345",
            false },
        { "ending at the right edge", box.right - canvas.textWidth("Leeds"), box.top, "Leeds",
            false },
        { "blanks only", box.left - 50, box.top, "   ", false },
        { "too wide for the box", box.left, box.top, "Lower Kingsbridge Crescent 9999", true },
        { "starting left of the box", box.left - 60, box.top, "Ada", true },
        { "hanging below the box", box.left, box.top + 4 * h - h / 3, "Ada", true },
        { "above the box", box.left, box.top - h / 2, "Ada", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int clipsBefore = device.engine.clips;
        const int textsBefore = device.engine.texts;
        canvas.textRect(box, c.x, c.y, c.text);
        // A line whose ink stays in the box is drawn without any clip; one that reaches out sets
        // exactly one.
        EXPECT_EQ(device.engine.clips - clipsBefore, c.clipped ? 1 : 0);
        // At most one text item, since a line of blanks may draw nothing at all.
        EXPECT_LE(device.engine.texts - textsBefore, 1);
    }
    p.end();
}

// Drawing without a clip must look exactly as drawing with one: texts of many fonts at every
// edge of a box, a pixel in or out, drawn by the canvas and by a painter that always clips.
TEST_F(ImageCanvas, TextDrawnWithoutAClipIsWhatTheClipWouldLeave)
{
    struct Face {
        const char* name;
        qint32 size;
        bool bold, italic, underline;
    };
    const Face faces[] = { { "Arial", 11, false, false, false }, { "Arial", 20, true, true, false },
        { "Times New Roman", 16, false, true, false }, { "COURIER NEW", 12, true, false, false },
        { "Times New Roman", 14, false, false, true } };
    const QStringList texts = { "Ada Smith", "fjord f", "Ågren ÿ", "gyp", "J\\tW", "x\\u0301y" };
    QImage reference(image.size(), image.format());
    for (const Face& face : faces) {
        CanvasFont font;
        font.name = face.name;
        font.size = face.size;
        font.style.bold = face.bold;
        font.style.italic = face.italic;
        font.style.underline = face.underline;
        font.color = clBlack;
        const QFont qfont = PainterCanvas::toQFont(font, 96);
        const QFontMetrics fm(qfont, &image);
        for (const QString& text : texts) {
            const int w = fm.horizontalAdvance(text);
            const int h = fm.height();
            // The text's cell at (60, 40), as wide as its advance and as high as the font.
            const QRect cell(60, 40, w, h);
            // The box's edges at the cell's edges and a few pixels either side of them.
            for (int d = -3; d <= 3; ++d) {
                // Each box moves one edge only, from 3 pixels inside the cell to 3 outside it, so
                // every edge is tried at the text's own limits.
                const PixelRect boxes[] = {
                    { cell.left() + d, 0, 200, 120 },
                    { 0, cell.top() + d, 200, 120 },
                    { 0, 0, cell.left() + w + d, 120 },
                    { 0, 0, 200, cell.top() + h + d },
                };
                for (const PixelRect& box : boxes) {
                    SCOPED_TRACE(QString("%1 %2 \"%3\" box %4 %5 %6 %7")
                                     .arg(face.name)
                                     .arg(face.size)
                                     .arg(text)
                                     .arg(box.left)
                                     .arg(box.top)
                                     .arg(box.right)
                                     .arg(box.bottom)
                                     .toStdString());
                    image.fill(Qt::white);
                    {
                        QPainter p(&image);
                        PainterCanvas canvas(p, 96);
                        canvas.setFont(font);
                        canvas.setBrush({ BrushStyle::Clear, 0 });
                        canvas.textRect(box, cell.left(), cell.top(), text);
                    }
                    reference.fill(Qt::white);
                    {
                        QPainter p(&reference);
                        p.setRenderHint(QPainter::Antialiasing, false);
                        p.setFont(qfont);
                        p.setPen(Qt::black);
                        // PixelRect's right and bottom are exclusive, so right - left is the width
                        // and bottom - top the height.
                        p.setClipRect(
                            QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
                        // The baseline is the cell's top plus the ascent, where the canvas puts a
                        // text whose cell top-left is at the point.
                        p.drawText(QPoint(cell.left(), cell.top() + fm.ascent()), text);
                    }
                    // The images must be identical pixel for pixel, so skipping a clip must never
                    // change a single pixel.
                    ASSERT_EQ(image, reference);
                }
            }
        }
    }
}

// The widths are those QFontMetrics gives, also for texts that a layout could take otherwise.
TEST_F(CanvasFonts, WidthsAreThoseOfTheFontMetrics)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    PainterCanvas canvas(p, 96);
    const QStringList texts = { "", " ", "trailing  ", "  leading", "a\\tb\\t\\tc", "x\\u0301y",
        "\\u05D0\\u05D1 abc", "ab\\u009Ccd", "one\\u2028two", "fi fl ffi", "\\U0001F600 smile" };
    for (const char* name : { "Arial", "COURIER NEW" }) {
        CanvasFont font;
        font.name = name;
        font.size = 13;
        canvas.setFont(font);
        const QFontMetrics fm(PainterCanvas::toQFont(font, 96), &image);
        for (const QString& text : texts) {
            // The first call measures the text; the second is answered from what the canvas kept,
            // and both must agree with QFontMetrics.
            EXPECT_EQ(canvas.textWidth(text), fm.horizontalAdvance(text))
                << name << " " << text.toStdString();
            // Asked again, from what the canvas keeps.
            EXPECT_EQ(canvas.textWidth(text), fm.horizontalAdvance(text))
                << name << " " << text.toStdString();
        }
    }
    p.end();
}

TEST(RecordingCanvasCalls, RecordArgumentsAndStateInOrder)
{
    RecordingCanvas canvas;
    // Stored 0x0000FF is red; the dash style, width 3 and this colour are recorded with every
    // later drawing call.
    canvas.setPen({ PenStyle::Dash, 3, 0x0000FF });
    CanvasFont f;
    f.size = 10;
    canvas.setFont(f);
    // With no widthOf set, the recording canvas answers 40 and 20 for these four characters at
    // size 10; setting widthOf replaces only the width answer.
    EXPECT_EQ(canvas.textWidth("abcd"), 40);
    EXPECT_EQ(canvas.textHeight("abcd"), 20);
    canvas.widthOf = [](const CanvasFont&, const QString&) { return 7; };
    EXPECT_EQ(canvas.textWidth("abcd"), 7);
    canvas.textRect({ 1, 2, 3, 4 }, 5, 6, "t");
    canvas.polyline({ { 1, 1 }, { 2, 2 } });
    const auto d = canvas.drawing();
    // drawing() keeps only the two drawing calls, each with the font and pen current when it was
    // made.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].kind, RecordingCanvas::Kind::TextRect);
    EXPECT_EQ(d[0].rect, (PixelRect { 1, 2, 3, 4 }));
    EXPECT_EQ(d[0].at, QPoint(5, 6));
    EXPECT_EQ(d[0].font.size, 10);
    EXPECT_EQ(d[1].pen.width, 3);
    EXPECT_EQ(d[1].points, (QList<QPoint> { { 1, 1 }, { 2, 2 } }));
    // calls keeps all seven: setPen, setFont, two textWidth, one textHeight, textRect and
    // polyline.
    EXPECT_EQ(canvas.calls.size(), 7u);
}

}
