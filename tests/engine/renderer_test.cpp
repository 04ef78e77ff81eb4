#include "testsupport.h"

#include "canvas.h"
#include "drawcontext.h"
#include "job.h"
#include "paintercanvas.h"
#include "picturefile.h"
#include "programvalues.h"
#include "recordingcanvas.h"
#include "registry.h"
#include "seenline.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <sys/stat.h>

namespace {

using Kind = RecordingCanvas::Kind;

// A job on a recording canvas at 100 micrometres a pixel, so that lengths read as pixels x 100.
class Renderer : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        job = std::make_unique<TJOB>();
        job->MAKENEWTEMPLATE(210000, 297000);
        sheet(2, 1, 10000, 10000);
        TJOBINFO& f = format();
        f.MUBORDERLEFT = f.MUBORDERTOP = f.MUBORDERRIGHT = f.MUBORDERBOTTOM = 0;
        f.MUBORDERWIDTH = 100;
        f.TEXTALIGNHORIZ = f.TEXTALIGNVERT = f.TEXTJUSTIFY = 0;
        f.TEXTSHRINKTOFIT = false;
        f.SHOWBORDER = false;
        f.ShowPic = false;
        f.FitToLabel = false;
        f.KeepRatio = false;
        f.PicAlignHoriz = f.PicAlignVert = 0;
        f.FONT = TFont();
        f.FONT.setSize(10);
        context.CANVAS = &canvas;
        context.SCALEX = context.SCALEY = 0.01;
        context.SHOWLABELS = true;
        context.SHOWTEMPLATE = true;
        context.REPEATCOUNT = 1;
    }
    void TearDown() override
    {
        job.reset();
        EngineTest::TearDown();
    }
    TTEMPLATE& tpl() { return job->TEMPLATE(); }
    TJOBINFO& format() { return job->JOBINFO(); }
    void sheet(qint32 across, qint32 down, Micrometre width, Micrometre height, Micrometre left = 0,
        Micrometre top = 0, Micrometre hGap = 0, Micrometre vGap = 0)
    {
        TTEMPLATE& t = tpl();
        t.NUMACROSS = across;
        t.NUMDOWN = down;
        t.MULABELWIDTH = width;
        t.MULABELHEIGHT = height;
        t.MULEFT = left;
        t.MUTOP = top;
        t.MUHGAP = hGap;
        t.MUVGAP = vGap;
    }
    // Records as a label data file; record k's first line is "R<k>" unless given.
    void records(const std::vector<QStringList>& list)
    {
        QString text;
        for (const QStringList& r : list)
            text += r.join("\r\n") + "\r\n\r\n";
        const QString path = tempPath("data.txt");
        ASSERT_TRUE(writeFileBytes(path, text.toUtf8()));
        job->DATAINFO().FULLFILENAME = path;
        ASSERT_TRUE(job->DATAINFO().LOADDATA());
    }
    void records(int count)
    {
        std::vector<QStringList> list;
        for (int k = 0; k < count; ++k)
            list.push_back({ QString("R%1").arg(k), "second" });
        records(list);
    }
    void draw()
    {
        canvas.clear();
        job->PRINT(context);
    }
    std::vector<RecordingCanvas::Call> texts() const { return canvas.only({ Kind::TextRect }); }
    // The first text drawn in each label box of the sheet's first row or rows, by position.
    QStringList firstTextPerPosition(int positions) const
    {
        QStringList out(positions);
        const TTEMPLATE& t = job->TEMPLATE();
        for (const auto& c : texts()) {
            const int col = (c.rect.left * 100) / (t.MULABELWIDTH + t.MUHGAP);
            const int row = (c.rect.top * 100) / (t.MULABELHEIGHT + t.MUVGAP);
            const int p = row * t.NUMACROSS + col;
            if (p < positions && out[p].isEmpty())
                out[p] = c.text;
        }
        return out;
    }
    QString writePicture(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = tempPath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    std::unique_ptr<TJOB> job;
    RecordingCanvas canvas;
    TDRAWCONTEXT context;
};

TEST_F(Renderer, PositionsHoldRecordsByStartIndexAndRepeatCount)
{
    struct Case {
        qint32 start, repeat, page, records;
        QStringList expected;
    };
    const Case cases[] = {
        { 4, 1, 0, 3, { "Label [1]", "Label [2]", "Label [3]", "Label [4]", "R0", "R1" } },
        { 4, 1, 1, 3,
            { "R2", "Label [8]", "Label [9]", "Label [10]", "Label [11]", "Label [12]" } },
        { 0, 3, 0, 2, { "R0", "R0", "R0", "R1", "R1", "R1" } },
        { 0, 3, 1, 3, { "R2", "R2", "R2", "Label [10]", "Label [11]", "Label [12]" } },
        { 2, 2, 0, 9, { "Label [1]", "Label [2]", "R0", "R0", "R1", "R1" } },
        // A repeat count below 1 shows no record.
        { 0, 0, 0, 3,
            { "Label [1]", "Label [2]", "Label [3]", "Label [4]", "Label [5]", "Label [6]" } },
        { 0, -2, 0, 3,
            { "Label [1]", "Label [2]", "Label [3]", "Label [4]", "Label [5]", "Label [6]" } },
        // A start label of 0 (index -1) shifts the records forward.
        { -1, 1, 0, 9, { "R1", "R2", "R3", "R4", "R5", "R6" } },
    };
    sheet(3, 2, 10000, 10000);
    for (const Case& c : cases) {
        records(c.records);
        context.STARTINDEX = c.start;
        context.REPEATCOUNT = c.repeat;
        context.PAGEINDEX = c.page;
        draw();
        EXPECT_EQ(firstTextPerPosition(6), c.expected)
            << "start " << c.start << " repeat " << c.repeat << " page " << c.page;
    }
}

TEST_F(Renderer, PassOrderAndWhatEachSwitchShows)
{
    records(1);
    format().SHOWBORDER = true;
    format().ShowPic = true;
    job->DATAINFO().PicFileName = writePicture("pic.png", 20, 10);
    draw();
    struct Step {
        Kind kind;
        QString text;
    };
    const std::vector<Step> expected = {
        { Kind::StretchDraw, {} }, // pass 1: picture and border of the record's position
        { Kind::Polyline, {} },
        { Kind::Polyline, {} }, // pass 2: outline and text of position 0
        { Kind::TextRect, "R0" },
        { Kind::TextRect, "second" },
        { Kind::Polyline, {} }, // outline and placeholder of the empty position 1
        { Kind::TextRect, "Label [2]" },
    };
    const auto d = canvas.drawing();
    ASSERT_EQ(d.size(), expected.size());
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].kind, expected[i].kind) << i;
        EXPECT_EQ(d[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(d[0].rect, (PixelRect { 0, 0, 100, 100 }));
    EXPECT_EQ(
        d[2].points, (QList<QPoint> { { 0, 0 }, { 99, 0 }, { 99, 99 }, { 0, 99 }, { 0, 0 } }));
    EXPECT_EQ(d[2].pen, (CanvasPen { PenStyle::Solid, 1, clBlack }));
    EXPECT_EQ(d[3].brush.style, BrushStyle::Clear);
    EXPECT_EQ(d[6].brush, (CanvasBrush { BrushStyle::Solid, 0x00FFFFFF }));
    EXPECT_EQ(d[6].rect, (PixelRect { 101, 1, 198, 98 }));

    // Template only, as the template print: outlines and placeholders numbered from 1.
    context.SHOWLABELS = false;
    draw();
    EXPECT_EQ(canvas.only({ Kind::StretchDraw }).size(), 0u);
    EXPECT_EQ(canvas.only({ Kind::Polyline }).size(), 2u);
    EXPECT_EQ(firstTextPerPosition(2), (QStringList { "Label [1]", "Label [2]" }));
    EXPECT_EQ(texts().size(), 2u);

    // Labels only: no outline, no placeholder, the empty position stays blank.
    context.SHOWLABELS = true;
    context.SHOWTEMPLATE = false;
    draw();
    EXPECT_EQ(canvas.only({ Kind::StretchDraw }).size(), 1u);
    EXPECT_EQ(canvas.only({ Kind::Polyline }).size(), 1u); // the border
    EXPECT_EQ(firstTextPerPosition(2), (QStringList { "R0", "" }));

    // Neither: nothing but the pen and brush of the start.
    context.SHOWLABELS = false;
    draw();
    EXPECT_TRUE(canvas.drawing().empty());
    EXPECT_EQ(canvas.calls.size(), 2u);
}

TEST_F(Renderer, LabelBoxesRoundHalvesToEven)
{
    // At half a pixel a micrometre, every edge below falls on an exact half.
    context.SCALEX = context.SCALEY = 0.5;
    context.MUOFFSETX = -4;
    context.MUOFFSETY = 2;
    sheet(2, 2, 10, 6, 29, 3, 0, 2);
    context.SHOWLABELS = false;
    draw();
    const auto outlines = canvas.only({ Kind::Polyline });
    ASSERT_EQ(outlines.size(), 4u);
    // x: 25 -> 12, 35 -> 18 (17.5), 45 -> 22; y: 5 -> 2, 11 -> 6 (5.5), 13 -> 6, 19 -> 10 (9.5).
    const PixelRect boxes[]
        = { { 12, 2, 18, 6 }, { 18, 2, 22, 6 }, { 12, 6, 18, 10 }, { 18, 6, 22, 10 } };
    for (int i = 0; i < 4; ++i) {
        const PixelRect& b = boxes[i];
        EXPECT_EQ(outlines[i].points,
            (QList<QPoint> { { b.left, b.top }, { b.right - 1, b.top },
                { b.right - 1, b.bottom - 1 }, { b.left, b.bottom - 1 }, { b.left, b.top } }))
            << i;
    }
}

TEST_F(Renderer, ZoomReachesTextAndPlaceholderSizes)
{
    struct Case {
        bool toPrinter;
        double zoom;
        qint32 text, placeholder;
    };
    const Case cases[] = {
        { false, 1.25, 12, 18 }, // Round(12.5) = 12, Ceil(17.5) = 18
        { false, 0.75, 8, 11 }, // Round(7.5) = 8, Ceil(10.5) = 11
        { false, 1.0, 10, 14 }, { true, 1.25, 10, 14 }, // the printer ignores the zoom
    };
    sheet(2, 1, 200000, 100000);
    records(1);
    for (const Case& c : cases) {
        context.TOPRINTER = c.toPrinter;
        context.FONTSCALE = c.zoom;
        draw();
        const auto t = texts();
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].font.size, c.text) << c.zoom;
        EXPECT_EQ(t[2].font.size, c.placeholder) << c.zoom;
        EXPECT_EQ(t[2].text, "Label [2]");
    }
}

TEST_F(Renderer, ShrinkLoopsStopAtTheirFloors)
{
    records({ { "abcdefghij" } });
    canvas.heightOf = [](const CanvasFont& f, const QString&) { return 2 * f.size; };
    format().TEXTSHRINKTOFIT = true;
    format().FONT.setSize(12);
    // The text box is 97 pixels wide: 10 characters at 12 points are 120, at 9 points 90.
    draw();
    EXPECT_EQ(texts()[0].font.size, 9);
    EXPECT_EQ(texts()[1].font.size, 10); // "Label [2]": 126 wide at 14 points, 90 at 10

    // Nothing ever fits: the record font stops at 1 point and the placeholder at 6, which the
    // preview zoom then raises with Ceil.
    canvas.heightOf = [](const CanvasFont&, const QString&) { return 1000; };
    canvas.widthOf = [](const CanvasFont&, const QString&) { return 1000; };
    context.FONTSCALE = 1.25;
    draw();
    EXPECT_EQ(texts()[0].font.size, 1);
    EXPECT_EQ(texts()[1].font.size, 8);
    context.TOPRINTER = true;
    draw();
    EXPECT_EQ(texts()[1].font.size, 6);

    // Without shrinking the zoomed label size stays.
    format().TEXTSHRINKTOFIT = false;
    context.TOPRINTER = false;
    draw();
    EXPECT_EQ(texts()[0].font.size, 15);
}

// The one-point steps of the shrink loops, as the reference for the sizes the renderer reaches:
// from start, one point less while the text is too wide (then too high) and above 1 point.
qint32 onePointSteps(qint32 start, const std::function<bool(qint32)>& fits)
{
    qint32 size = start;
    while (!fits(size) && size > 1)
        --size;
    return size;
}

// Real widths and heights, from the label fonts on an image, and made-up ones that narrow as the
// size grows: the renderer reaches the size of the one-point steps for every starting size.
TEST_F(Renderer, ShrinkingReachesTheSizeOfTheOnePointSteps)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas real(painter, 96);
    constexpr qint32 largest = 1000;
    format().TEXTSHRINKTOFIT = true;
    context.SHOWTEMPLATE = false;
    struct Case {
        const char* what;
        QStringList lines;
        const char* fontName;
        std::function<qint32(qint32)> madeWidth; // none: the real font's
    };
    const Case cases[] = {
        { "one name", { "Dr. Margarete Wohlgemuth-Oberndorfer" }, "Arial", {} },
        { "an address", { "Bob Smith", "Some Street 12", "12345 Town", "Country" },
            "Times New Roman", {} },
        { "few characters", { "iii", "W" }, "COURIER NEW", {} },
        { "narrower just above the fitting size", { "abc" }, "Arial",
            [](qint32 s) { return s == 14 || s == 17 ? 90 : 10 * s; } },
        { "narrower once, far below", { "abc" }, "Arial",
            [](qint32 s) { return s == 3 ? 0 : 10 * s; } },
    };
    for (const Case& c : cases) {
        records({ c.lines });
        format().FONT.name = c.fontName;
        // Real metrics are measured once per size, here and for the renderer alike.
        std::vector<qint32> widths(largest + 1), heights(largest + 1);
        const qsizetype longest
            = std::max_element(c.lines.begin(), c.lines.end(),
                  [](const QString& a, const QString& b) { return a.size() < b.size(); })
            - c.lines.begin();
        for (qint32 s = 1; s <= largest; ++s) {
            CanvasFont f = canvasFontFrom(format().FONT);
            f.size = s;
            real.setFont(f);
            widths[s] = c.madeWidth ? c.madeWidth(s) : real.textWidth(c.lines[longest]);
            heights[s] = real.textHeight(c.lines[longest]);
        }
        canvas.widthOf = [&](const CanvasFont& f, const QString& t) {
            return t == c.lines[longest] ? widths[f.size] : 0;
        };
        canvas.heightOf = [&](const CanvasFont& f, const QString&) { return heights[f.size]; };
        const qint64 count = c.lines.size();
        for (qint32 start = 1; start <= largest; ++start) {
            format().FONT.setSize(start);
            draw();
            const auto t = texts();
            ASSERT_EQ(t.size(), size_t(c.lines.size()));
            const PixelRect box = t[0].rect;
            const qint32 wide
                = onePointSteps(start, [&](qint32 s) { return widths[s] <= box.width(); });
            const qint32 expected
                = onePointSteps(wide, [&](qint32 s) { return heights[s] * count <= box.height(); });
            ASSERT_EQ(t[0].font.size, expected) << c.what << ", from " << start;
        }
    }
}

// A data file line of megabytes: measured only as far as its place needs (whole once where it is
// centred, up to the box's edge where it starts at the left), drawn only where it shows, fast; a
// long line that fits stays whole.
TEST_F(Renderer, AVeryLongLineIsMeasuredOnlyAsFarAsItsPlaceNeeds)
{
    const QString longLine = QString(4 << 20, u'x');
    records({ { "short", longLine } });
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas real(painter, 96);
    qint64 measured = 0;
    canvas.widthOf = [&](const CanvasFont& f, const QString& t) {
        measured += t.size();
        real.setFont(f);
        return real.textWidth(t);
    };
    for (bool shrink : { true, false })
        for (qint32 horiz : { 0, 1 }) {
            format().TEXTSHRINKTOFIT = shrink;
            format().TEXTALIGNHORIZ = horiz;
            format().FONT.setSize(12);
            measured = 0;
            QElapsedTimer clock;
            clock.start();
            draw();
            // What counts is how much is measured; the time only guards against a hang. Beyond
            // the one whole measure of a centred line, the fit tests and the drawing stop at the
            // first pieces that reach past the box.
            EXPECT_LT(measured, horiz * SeenLine::lastCut + 32 * SeenLine::pieceLength)
                << shrink << horiz;
            EXPECT_LT(clock.elapsed(), 10000) << shrink << horiz;
            const auto t = texts();
            ASSERT_EQ(t.size(), 3u);
            EXPECT_EQ(t[0].text, "short");
            EXPECT_EQ(t[0].font.size, shrink ? 1 : 12);
            EXPECT_TRUE(longLine.startsWith(t[1].text));
            EXPECT_GT(t[1].text.size(), 200);
            EXPECT_LE(t[1].text.size(), 4 * SeenLine::pieceLength);
            // What is drawn still reaches past the box on both sides at the size it is drawn in.
            CanvasFont f = t[1].font;
            real.setFont(f);
            EXPECT_LE(t[1].at.x(), t[1].rect.left);
            EXPECT_GT(t[1].at.x() + real.textWidth(t[1].text), t[1].rect.right);
        }
    // The data file behind the sheet is read only as far as a label can show its lines.
    const DataLines& data = job->DATAINFO().FILECONTENT();
    const qint64 examined = data.bytesExamined();
    draw();
    EXPECT_LE(data.bytesExamined() - examined, 2 * (SeenLine::lastCut + DataLines::longLineBytes));
    // The real canvas draws it as fast.
    context.CANVAS = &real;
    QElapsedTimer clock;
    clock.start();
    job->PRINT(context);
    EXPECT_LT(clock.elapsed(), 10000);

    // A line far longer than any cut that fits (only its first characters have any width) is
    // measured and drawn whole.
    context.CANVAS = &canvas;
    const QString fits = "ab" + QString(100000, u'.');
    records({ { fits } });
    canvas.widthOf = [](const CanvasFont& f, const QString& t) {
        return qint32(t.count(u'.') == t.size() ? 0 : std::min<qsizetype>(t.size(), 2)) * f.size;
    };
    format().TEXTSHRINKTOFIT = true;
    draw();
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts()[0].text, fits);
    EXPECT_EQ(texts()[0].font.size, 12);
}

TEST_F(Renderer, PlaceholderAfterABoldItalicRecord)
{
    TFont& f = format().FONT;
    f.name = "Times New Roman";
    f.style = { true, true, true, false };
    f.charset = 238;
    f.pitch = TFontPitch::Fixed;
    f.color = 0x000000FF;
    sheet(2, 1, 200000, 100000);
    records(1);
    draw();
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].font.name, "Times New Roman");
    EXPECT_EQ(t[0].font.color, 0x000000FF);
    const CanvasFont& p = t[2].font;
    EXPECT_EQ(p.name, "Arial");
    EXPECT_EQ(p.size, 14);
    EXPECT_EQ(p.style, (TFontStyles { false, true, true, false }));
    EXPECT_EQ(p.color, 0x00C0C0C0);
    EXPECT_EQ(p.charset, 238);
    EXPECT_EQ(p.pitch, TFontPitch::Fixed);
    // A placeholder drawn first on a fresh page keeps the canvas font's other attributes.
    context.PAGEINDEX = 1;
    draw();
    EXPECT_EQ(texts()[0].font.style, (TFontStyles { false, true, true, false }));
}

TEST_F(Renderer, PlaceholderIsCentredAndKeptInsideOnTheRight)
{
    context.SHOWLABELS = false;
    draw();
    // "Label [1]" is 9 characters: 126 x 28 pixels at 14 points, wider than the 97-pixel box, so
    // it shrinks to 10 points (90 x 20).
    auto t = texts();
    EXPECT_EQ(t[0].font.size, 10);
    EXPECT_EQ(t[0].at, QPoint((1 + 98 - 90) / 2, (1 + 98 - 20) / 2));
    // At the floor the text stays wider than the box: its right end is kept at the box's right.
    canvas.widthOf = [](const CanvasFont&, const QString&) { return 150; };
    draw();
    t = texts();
    EXPECT_EQ(t[0].font.size, 6);
    EXPECT_EQ(t[0].at.x(), 98 - 150);
}

TEST_F(Renderer, BlockPlacementAndJustification)
{
    // Widths 20, 10 and 30 at 5 points, each line 10 high: the block is 30 x 30 in a text box
    // from (1, 1) to (98, 98).
    records({ { "aaaa", "bb", "cccccc" } });
    format().FONT.setSize(5);
    struct Case {
        qint32 horiz, vert, justify;
        QList<QPoint> at;
    };
    const Case cases[] = {
        { 0, 0, 0, { { 1, 1 }, { 1, 11 }, { 1, 21 } } },
        { 1, 1, 1, { { 39, 34 }, { 44, 44 }, { 34, 54 } } },
        { 2, 2, 2, { { 78, 68 }, { 88, 78 }, { 68, 88 } } },
        // Left block with right justification: every line ends where the longest ends.
        { 0, 0, 2, { { 11, 1 }, { 21, 11 }, { 1, 21 } } },
        // Codes other than 1 and 2 act as 0.
        { 7, -1, 3, { { 1, 1 }, { 1, 11 }, { 1, 21 } } },
    };
    for (const Case& c : cases) {
        format().TEXTALIGNHORIZ = c.horiz;
        format().TEXTALIGNVERT = c.vert;
        format().TEXTJUSTIFY = c.justify;
        draw();
        const auto t = texts();
        ASSERT_EQ(t.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t[i].at, c.at[i]) << c.horiz << c.vert << c.justify << " line " << i;
            EXPECT_EQ(t[i].rect, (PixelRect { 1, 1, 98, 98 }));
        }
    }

    // The insets narrow the box whether or not the border is shown.
    format().MUBORDERLEFT = 1000;
    format().MUBORDERTOP = 500;
    format().MUBORDERRIGHT = 1500;
    format().MUBORDERBOTTOM = 200;
    format().TEXTALIGNHORIZ = format().TEXTALIGNVERT = 2;
    format().TEXTJUSTIFY = 0;
    draw();
    EXPECT_EQ(texts()[0].rect, (PixelRect { 11, 6, 83, 96 }));
    EXPECT_EQ(texts()[0].at, QPoint(83 - 30, 96 - 30));
}

TEST_F(Renderer, TextThatDoesNotFitIsPlacedOutsideAndCut)
{
    // Shrink off, a line of 150 pixels in a 97-pixel box, centred: half of -53 is -26.
    records({ { QString(30, u'x') } });
    format().FONT.setSize(5);
    format().TEXTALIGNHORIZ = 1;
    draw();
    EXPECT_EQ(texts()[0].at.x(), 1 - 26);
    EXPECT_EQ(texts()[0].rect, (PixelRect { 1, 1, 98, 98 }));

    // Twenty lines of 10 pixels, centred vertically: the block's middle at the box's middle.
    QStringList tall;
    for (int i = 0; i < 20; ++i)
        tall << "x";
    records({ tall });
    format().TEXTALIGNVERT = 1;
    draw();
    EXPECT_EQ(texts()[0].at.y(), 1 + (97 - 200) / 2);
    EXPECT_EQ(texts()[19].at.y(), 1 + (97 - 200) / 2 + 190);
}

// A line far wider than its box is placed by its whole width, also where it is measured and drawn
// in pieces: the box shows the part of it that the whole line would show there, whatever the
// alignment, and only about that part is drawn.
TEST_F(Renderer, ALongLineIsPlacedByItsWholeWidth)
{
    QString line;
    for (int i = 0; line.size() < 40000; ++i)
        line += QString::number(i).rightJustified(6, u'0') + u'|';
    line.truncate(40000);
    context.SHOWTEMPLATE = false;
    format().FONT.setSize(10);
    struct Case {
        const char* what;
        qint32 horiz, justify;
        bool shrink;
        qint32 size; // the size the text is drawn in
        qint64 x; // where the whole line starts: the 97-pixel box begins at 1
        QStringList lines;
    };
    const Case cases[] = {
        { "left", 0, 0, false, 10, 1, { line } },
        { "centred", 1, 0, false, 10, 1 + (97 - 400000) / 2, { line } },
        { "right", 2, 0, false, 10, 98 - 400000, { line } },
        { "centred, shrunk to 1 point", 1, 0, true, 1, 1 + (97 - 40000) / 2, { line } },
        { "right-justified after a short line", 0, 2, false, 10, 1, { "short", line } },
    };
    for (const Case& c : cases) {
        format().TEXTALIGNHORIZ = c.horiz;
        format().TEXTJUSTIFY = c.justify;
        format().TEXTSHRINKTOFIT = c.shrink;
        records({ c.lines });
        draw();
        const auto t = texts();
        ASSERT_EQ(t.size(), size_t(c.lines.size())) << c.what;
        for (size_t i = 0; i < t.size(); ++i) {
            const QString& whole = c.lines[qsizetype(i)];
            EXPECT_EQ(t[i].font.size, c.size) << c.what;
            const qint64 lineX = c.x + (c.justify == 2 ? c.size * (line.size() - whole.size()) : 0);
            // Drawn from the character that the whole line has at that place.
            const qint64 offset = t[i].at.x() - lineX;
            ASSERT_EQ(offset % c.size, 0) << c.what;
            ASSERT_GE(offset, 0) << c.what;
            EXPECT_TRUE(whole.mid(offset / c.size, t[i].text.size()) == t[i].text)
                << c.what << ": \"" << t[i].text.left(20).toStdString() << "...\" drawn at "
                << t[i].at.x() << ", the whole line starting at " << lineX;
            if (whole == line) {
                const PixelRect& box = t[i].rect;
                EXPECT_LE(t[i].at.x(), box.left) << c.what;
                EXPECT_GE(t[i].at.x() + c.size * t[i].text.size(), box.right) << c.what;
                EXPECT_LE(t[i].text.size(), 4 * SeenLine::pieceLength) << c.what;
            }
        }
    }
}

TEST_F(Renderer, PicturePlacement)
{
    struct Case {
        const char* what;
        bool fit, keep;
        qint32 alignH, alignV;
        std::optional<double> left, top, width, height;
        std::optional<PixelRect> source;
    };
    const Case cases[] = {
        { "fit, keep, centred: drawn 100 x 50 at y 25..75", true, true, 1, 1, {}, {}, {}, {},
            PixelRect { 0, -50, 200, 150 } },
        { "fit without keep: stretched over the box", true, false, 1, 1, {}, {}, {}, {},
            PixelRect { 0, 0, 200, 100 } },
        { "no fit: one picture pixel a device pixel", false, false, 0, 0, {}, {}, {}, {},
            PixelRect { 0, 0, 100, 100 } },
        { "no fit, right and bottom", false, false, 2, 2, {}, {}, {}, {},
            PixelRect { 100, 0, 200, 100 } },
        { "width 50% with keep", false, true, 0, 0, {}, {}, 50.0, {},
            PixelRect { 0, 0, 400, 400 } },
        { "height rescales the width", false, true, 0, 0, {}, {}, 50.0, 50.0,
            PixelRect { 0, 0, 200, 200 } },
        { "left and top percentages override the alignment", true, true, 2, 2, 25.0, 10.0, {}, {},
            PixelRect { -50, -20, 150, 180 } },
        { "zero width percentage: no picture", true, true, 1, 1, {}, {}, 0.0, {}, {} },
        { "zero height percentage: no picture", true, false, 1, 1, {}, {}, {}, 0.0, {} },
    };
    records(1);
    format().ShowPic = true;
    job->DATAINFO().PicFileName = writePicture("wide.bmp", 200, 100);
    for (const Case& c : cases) {
        TJOBINFO& f = format();
        f.FitToLabel = c.fit;
        f.KeepRatio = c.keep;
        f.PicAlignHoriz = c.alignH;
        f.PicAlignVert = c.alignV;
        f.UsePicPCLeft = c.left.has_value();
        f.PicPCLeft = c.left.value_or(0);
        f.UsePicPCTop = c.top.has_value();
        f.PicPCTop = c.top.value_or(0);
        f.UsePicPCWidth = c.width.has_value();
        f.PicPCWidth = c.width.value_or(100);
        f.UsePicPCHeight = c.height.has_value();
        f.PicPCHeight = c.height.value_or(100);
        draw();
        EXPECT_TRUE(context.errorText.isEmpty()) << c.what;
        const auto s = canvas.only({ Kind::StretchDraw });
        if (!c.source) {
            EXPECT_TRUE(s.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(s.size(), 1u) << c.what;
        EXPECT_EQ(s[0].rect, (PixelRect { 0, 0, 100, 100 })) << c.what;
        EXPECT_EQ(s[0].source, *c.source) << c.what;
        EXPECT_EQ(s[0].bitmapSize, QSize(200, 100)) << c.what;
    }

    // A label box of no width draws no picture and does not fail.
    sheet(2, 1, 0, 10000);
    draw();
    EXPECT_TRUE(canvas.only({ Kind::StretchDraw }).empty());
}

TEST_F(Renderer, BorderPenGrowsOutwards)
{
    records(1);
    format().SHOWBORDER = true;
    format().MUBORDERWIDTH = 500; // 5 pixels: half of it is 2
    format().BORDERCOLOR = 0x00FF0000;
    format().MUBORDERLEFT = format().MUBORDERTOP = 1000;
    format().MUBORDERRIGHT = format().MUBORDERBOTTOM = 2000;
    draw();
    const auto lines = canvas.only({ Kind::Polyline });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].pen, (CanvasPen { PenStyle::Solid, 5, 0x00FF0000 }));
    EXPECT_EQ(
        lines[0].points, (QList<QPoint> { { 8, 8 }, { 82, 8 }, { 82, 82 }, { 8, 82 }, { 8, 8 } }));
    // The outlines set the pen back.
    EXPECT_EQ(lines[1].pen, (CanvasPen { PenStyle::Solid, 1, clBlack }));
}

TEST_F(Renderer, PictureFilesThatAreMissingOrDoNotLoad)
{
    records(1);
    format().ShowPic = true;
    TDATAINFO& d = job->DATAINFO();

    // Named but missing: no picture and no message.
    d.PicFileName = tempPath("missing.bmp");
    draw();
    EXPECT_TRUE(context.errorText.isEmpty());
    EXPECT_TRUE(canvas.only({ Kind::StretchDraw }).empty());
    EXPECT_EQ(texts().size(), 3u);

    // Exists but does not load: the call ends before drawing anything, with a message to show.
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c :
        { Case { "damaged.bmp", "BM not really a bitmap" }, Case { "picture.xyz", "whatever" },
            Case { "noextension", "BM" }, Case { "empty.png", "" } }) {
        const QString path = tempPath(c.name);
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        d.PicFileName = path;
        context.PAGEINDEX = 3;
        draw();
        EXPECT_FALSE(context.errorText.isEmpty()) << c.name;
        EXPECT_TRUE(canvas.drawing().empty()) << c.name;
        EXPECT_EQ(context.PAGEINDEX, 3);
        EXPECT_EQ(context.CANVAS, &canvas);
    }
    context.PAGEINDEX = 0;

    // A folder is no picture file either.
    d.PicFileName = temp.path();
    draw();
    EXPECT_FALSE(context.errorText.isEmpty());

    // The switch off: the file is not even looked at.
    format().ShowPic = false;
    draw();
    EXPECT_TRUE(context.errorText.isEmpty());
    EXPECT_EQ(texts().size(), 3u);

    // A good picture afterwards clears the message.
    format().ShowPic = true;
    d.PicFileName = writePicture("good.png", 4, 4);
    draw();
    EXPECT_TRUE(context.errorText.isEmpty());
    EXPECT_EQ(canvas.only({ Kind::StretchDraw }).size(), 1u);

    // No canvas: nothing is drawn and nothing reported, not even a bad picture.
    d.PicFileName = tempPath("damaged.bmp");
    context.CANVAS = nullptr;
    draw();
    EXPECT_TRUE(context.errorText.isEmpty());
    EXPECT_TRUE(canvas.calls.empty());
}

// The format dialog's load and the renderer take the same files as pictures: a picture that the
// dialog takes is drawn, and one that it refuses stops the drawing with a message.
TEST_F(Renderer, TheDataLoadAndTheRendererTakeTheSamePictures)
{
    records(1);
    format().ShowPic = true;
    TDATAINFO& d = job->DATAINFO();
    const QString png = writePicture("source.png", 6, 4);
    const QByteArray bytes = readFileBytes(png);
    ASSERT_TRUE(QDir().mkpath(tempPath("folder.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath("fifo.png")).constData(), 0600), 0);
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& c : {
             Case { "good.png", true },
             Case { "UPPER.PNG", true },
             Case { "picture.xyz", false },
             Case { "noextension", false },
             Case { "png-inside.bmp", false },
             Case { "folder.png", false },
             Case { "fifo.png", false },
         }) {
        SCOPED_TRACE(c.name);
        const QString path = tempPath(c.name);
        if (!QFileInfo::exists(path)) {
            ASSERT_TRUE(writeFileBytes(path, bytes));
        }
        d.PicFileName = path;
        d.PICLOADED = !c.taken;
        EXPECT_EQ(d.LoadMainPic(), c.taken);
        EXPECT_EQ(d.PICLOADED, c.taken);
        draw();
        EXPECT_EQ(context.errorText.isEmpty(), c.taken) << context.errorText.toStdString();
        EXPECT_EQ(canvas.only({ Kind::StretchDraw }).size(), c.taken ? 1u : 0u);
    }
    // Missing: the dialog's load leaves its flag, and the renderer draws the labels without one.
    for (const bool before : { false, true }) {
        d.PicFileName = tempPath("missing.png");
        d.PICLOADED = before;
        EXPECT_FALSE(d.LoadMainPic());
        EXPECT_EQ(d.PICLOADED, before);
        draw();
        EXPECT_TRUE(context.errorText.isEmpty());
        EXPECT_TRUE(canvas.only({ Kind::StretchDraw }).empty());
        EXPECT_EQ(texts().size(), 3u);
    }
}

TEST_F(Renderer, ValuesFromDamagedFilesNeitherCrashNorHang)
{
    records(1);
    // A label too narrow for a character: outlines, but no text and no placeholder.
    sheet(3, 1, 500, 10000);
    draw();
    EXPECT_EQ(canvas.only({ Kind::Polyline }).size(), 3u);
    EXPECT_TRUE(texts().empty());
    sheet(2, 1, 10000, 10000);

    // An enormous label font shrinks from a bounded size.
    format().FONT.height = -2000000000;
    format().TEXTSHRINKTOFIT = true;
    draw();
    ASSERT_FALSE(texts().empty());
    EXPECT_LE(texts()[0].font.size, 1000);
    EXPECT_GE(texts()[0].font.size, 1);

    // Zooms that are not numbers or far too large.
    for (double zoom : { std::nan(""), std::numeric_limits<double>::infinity(), -3.0, 1e300 }) {
        context.FONTSCALE = zoom;
        draw();
        for (const auto& t : texts()) {
            EXPECT_GE(t.font.size, 1) << zoom;
            EXPECT_LE(t.font.size, 1000) << zoom;
        }
    }
    context.FONTSCALE = 1.0;

    // Geometry far beyond 32 bits saturates.
    context.SCALEX = 1e12;
    context.MUOFFSETY = std::numeric_limits<qint32>::max();
    draw();
    const auto outline = canvas.only({ Kind::Polyline });
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline[0].points[1].x(), std::numeric_limits<qint32>::max() - 1);
    context.SCALEX = 0.01;
    context.MUOFFSETY = 0;

    // Counts far beyond any sheet: only the labels that start on the paper are walked.
    sheet(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(), 10000, 10000);
    context.PAGEINDEX = std::numeric_limits<qint32>::max();
    context.STARTINDEX = std::numeric_limits<qint32>::min();
    context.REPEATCOUNT = 1;
    draw();
    EXPECT_EQ(canvas.only({ Kind::Polyline }).size(), 21u * 30u);
    // Labels that do not advance (or go backwards) are walked up to a bound, not forever.
    sheet(std::numeric_limits<qint32>::max(), 3, 10000, 10000, 0, 0, -10000, 0);
    context.SHOWTEMPLATE = false;
    draw();
    EXPECT_TRUE(canvas.drawing().empty());
}

// The real canvas: the outlines land on the pixels that the template gives.
TEST_F(Renderer, OutlinesOnARealImage)
{
    job->MAKENEWTEMPLATE(50000, 30000);
    sheet(2, 2, 20000, 10000, 5000, 5000, 5000, 2000);
    records(1);
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas real(painter, 96);
    context.CANVAS = &real;
    context.SHOWLABELS = false;
    job->PRINT(context);
    painter.end();
    const QRgb black = 0xFF000000, white = 0xFFFFFFFF;
    // x: 50..250 and 300..500; y: 50..150 and 170..270.
    const QRect boxes[]
        = { QRect(QPoint(50, 50), QPoint(249, 149)), QRect(QPoint(300, 50), QPoint(499, 149)),
              QRect(QPoint(50, 170), QPoint(249, 269)), QRect(QPoint(300, 170), QPoint(499, 269)) };
    for (const QRect& b : boxes) {
        for (int x = b.left(); x <= b.right(); ++x) {
            ASSERT_EQ(image.pixel(x, b.top()), black) << x << "," << b.top();
            ASSERT_EQ(image.pixel(x, b.bottom()), black) << x << "," << b.bottom();
        }
        for (int y = b.top(); y <= b.bottom(); ++y) {
            ASSERT_EQ(image.pixel(b.left(), y), black) << b.left() << "," << y;
            ASSERT_EQ(image.pixel(b.right(), y), black) << b.right() << "," << y;
        }
        if (b.left() > 0) {
            EXPECT_EQ(image.pixel(b.left() - 1, b.top()), white);
        }
        if (b.right() + 1 < image.width()) {
            EXPECT_EQ(image.pixel(b.right() + 1, b.top()), white);
        }
        EXPECT_EQ(image.pixel(b.left() + 1, b.top() + 1), white);
        // The placeholder is light grey, never black.
        bool grey = false;
        for (int y = b.top() + 1; y < b.bottom(); ++y)
            for (int x = b.left() + 1; x < b.right(); ++x) {
                ASSERT_NE(image.pixel(x, y), black);
                grey = grey || image.pixel(x, y) != white;
            }
        EXPECT_TRUE(grey);
    }
    EXPECT_EQ(image.pixel(275, 100), white); // the gap
}

struct PdfWord {
    QRectF box; // points
    QString text;
};

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", { "-bbox", pdf, "-" });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        out.push_back(
            { QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                m.captured(5) });
    }
    return out;
}

// A real PDF at 600 dots per inch through the printer's context: every record's first line lies
// inside its label box, where the micrometre geometry puts it.
TEST_F(Renderer, RecordsLandOnTheirLabelsInARealPdf)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "pdftotext (poppler-utils) is needed";
    // A4 with 3 x 8 labels of 63.5 x 33.9 mm.
    job->MAKENEWTEMPLATE(210000, 297000);
    sheet(3, 8, 63500, 33900, 7200, 12900, 2500, 0);
    std::vector<QStringList> list;
    for (int k = 0; k < 30; ++k)
        list.push_back({ QString("Rec%1first").arg(k), "Some Street 12", "Town" });
    records(list);
    TJOBINFO& f = format();
    f.FONT.name = "Arial";
    f.FONT.setSize(12);
    f.MUBORDERLEFT = f.MUBORDERTOP = f.MUBORDERRIGHT = f.MUBORDERBOTTOM = 2000;
    f.TEXTSHRINKTOFIT = true;

    struct Calibration {
        const char *leftShift, *topShift, *scaleX, *scaleY;
    };
    for (const Calibration& cal :
        { Calibration { "0", "0", "1", "1" }, Calibration { "1500", "-800", "1.01", "0.99" } }) {
        const QString section = RegKeys::printer("PDF");
        WRITEREGSTRING(section, RegKeys::LeftShift, cal.leftShift);
        WRITEREGSTRING(section, RegKeys::TopShift, cal.topShift);
        WRITEREGSTRING(section, RegKeys::ScaleX, cal.scaleX);
        WRITEREGSTRING(section, RegKeys::ScaleY, cal.scaleY);
        const QString path = tempPath(QString("labels-%1.pdf").arg(cal.leftShift));
        {
            QPdfWriter pdf(path);
            pdf.setResolution(600);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&pdf);
            PainterCanvas real(painter, 600);
            TDRAWCONTEXT c;
            ASSERT_TRUE(SETUPPRINTERPAGE(
                c, { "PDF", 600, 600, 0, 0, &real }, tpl().PAPERMUWIDTH, tpl().PAPERMUHEIGHT));
            c.SHOWLABELS = true;
            c.REPEATCOUNT = 1;
            c.STARTINDEX = 0;
            for (int page = 0; page < job->PAGECOUNT(); ++page) {
                if (page > 0)
                    pdf.newPage();
                c.PAGEINDEX = page;
                job->PRINT(c);
                ASSERT_TRUE(c.errorText.isEmpty());
            }
        }
        const auto words = pdfWords(path);
        ASSERT_FALSE(words.empty());
        const double pointsPerMicrometreX = 72.0 / 25400.0 * std::stod(cal.scaleX);
        const double pointsPerMicrometreY = 72.0 / 25400.0 * std::stod(cal.scaleY);
        const double tolerance = 0.2 * 72.0 / 25.4;
        int found = 0;
        for (int k = 0; k < 30; ++k) {
            const int onSheet = k % 24;
            const int r = onSheet / 3, col = onSheet % 3;
            const QString first = QString("Rec%1first").arg(k);
            auto w = std::find_if(
                words.begin(), words.end(), [&](const PdfWord& w) { return w.text == first; });
            ASSERT_NE(w, words.end()) << qPrintable(first);
            ++found;
            const double shiftX = std::stod(cal.leftShift), shiftY = std::stod(cal.topShift);
            const double labelX = 7200 + col * 66000 + shiftX;
            const double labelY = 12900 + r * 33900 + shiftY;
            const QRectF label(labelX * pointsPerMicrometreX, labelY * pointsPerMicrometreY,
                63500 * pointsPerMicrometreX, 33900 * pointsPerMicrometreY);
            EXPECT_TRUE(label.contains(w->box)) << qPrintable(first);
            // The text starts at the inset, one pixel inside the label's edge.
            const double textX = (labelX + 2000) * pointsPerMicrometreX + 72.0 / 600;
            const double textY = (labelY + 2000) * pointsPerMicrometreY + 72.0 / 600;
            EXPECT_NEAR(w->box.left(), textX, tolerance) << qPrintable(first);
            EXPECT_NEAR(w->box.top(), textY, tolerance) << qPrintable(first);
        }
        EXPECT_EQ(found, 30);
    }
}

// A picture file far larger than any label picture is reported, not read.
TEST_F(Renderer, APictureLargerThanAnyLabelPictureIsReportedNotRead)
{
    records(1);
    format().ShowPic = true;
    const QString path = writePicture("huge.png", 7, 5);
    job->DATAINFO().PicFileName = path;
    ASSERT_TRUE(QFile::resize(path, maxPictureBytes)); // at the limit: still drawn
    draw();
    EXPECT_TRUE(context.errorText.isEmpty());
    EXPECT_EQ(canvas.only({ Kind::StretchDraw }).size(), 1u);
    ASSERT_TRUE(QFile::resize(path, maxPictureBytes + 1));
    draw();
    EXPECT_EQ(context.errorText,
        "The picture " + path + " could not be loaded: it is larger than 256 MiB.");
    EXPECT_TRUE(canvas.drawing().empty());
}
}
