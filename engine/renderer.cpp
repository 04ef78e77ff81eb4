// The page renderer: one sheet of a job's labels onto the canvas of a drawing context.
//
// Geometry comes from the template in micrometres and becomes device pixels through the context's
// offsets and scales (Round, halves to even); text is fitted in device pixels by measuring it in
// the canvas's current font. Two passes over the sheet: first the pictures and borders of the
// positions that hold a record, then the outlines, the numbered placeholders and the record text,
// so that no picture or border ever covers an outline or a text of the sheet. On the printer the
// outlines are drawn after the whole second pass, so that no white text box covers one either.
//
// Values from files are trusted only as far as arithmetic goes: every micrometre sum and pixel
// product is computed in 64 bits or long double and saturated into 32 bits, a picture placement
// that would divide by zero draws no picture, and the font-shrinking loops start from a bounded
// size, so that no stored value can make a call crash, produce NaN or run without end.

#include "canvas.h"
#include "drawcontext.h"
#include "job.h"
#include "picturefile.h"
#include "seenline.h"
#include "units.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// No label is set in type larger than this (about 35 cm): a size from a damaged file or an absurd
// zoom would otherwise make the shrink loops walk down from billions.
constexpr qint32 maxTextPoints = 1000;
// A sheet is never walked further than this in either direction, far beyond any real sheet, so
// that a damaged count with labels that do not advance cannot walk for hours.
constexpr qint32 maxLabelsPerAxis = 1000;

const CanvasPen startPen { PenStyle::Solid, 1, clBlack };
const CanvasBrush startBrush { BrushStyle::Solid, 0x00FFFFFF };
constexpr qint32 placeholderColor = 0x00C0C0C0;
constexpr qint32 placeholderPoints = 14;
constexpr qint32 placeholderMinPoints = 6;

qint32 pixels(qint64 micrometres, double scale)
{
    return roundHalfEven((long double)micrometres * scale);
}

qint32 clampPoints(qint64 points) { return qint32(std::clamp<qint64>(points, 1, maxTextPoints)); }

qint32 half(qint64 value) { return saturate32(value / 2); }

// A picture as the renderer uses it: a bitmap with its own pixel size, or nothing.
struct Picture {
    QImage bitmap;
    bool loaded = false;
};

// Loads the label picture by the one picture-file rule. A missing file (or no name) is no picture
// and no failure; any other file that gives no picture is a failure, with the message in error.
bool loadPicture(const QString& fileName, Picture& picture, QString& error)
{
    PictureFile file = loadPictureFile(fileName);
    switch (file.result) {
    case PictureFile::Result::Missing:
        return true;
    case PictureFile::Result::Failed:
        error = std::move(file.error);
        return false;
    case PictureFile::Result::Loaded:
        picture.bitmap = std::move(file.image);
        picture.loaded = true;
        return true;
    }
    return true;
}

class SheetRenderer {
public:
    SheetRenderer(const TJOB& job, const TDRAWCONTEXT& context, Canvas& canvas)
        : m_job(job)
        , m_tpl(job.TEMPLATE())
        , m_format(job.JOBINFO())
        , m_context(context)
        , m_canvas(canvas)
        , m_positions { saturate32(qint64(context.STARTINDEX) + 1), context.REPEATCOUNT,
            job.DATAINFO().recordCount() }
    {
    }

    void draw(const Picture& picture)
    {
        const qint32 across = walkedCount(
            m_tpl.NUMACROSS, m_tpl.MULEFT, m_tpl.MULABELWIDTH, m_tpl.MUHGAP, m_tpl.PAPERMUWIDTH);
        const qint32 down = walkedCount(
            m_tpl.NUMDOWN, m_tpl.MUTOP, m_tpl.MULABELHEIGHT, m_tpl.MUVGAP, m_tpl.PAPERMUHEIGHT);
        if (m_context.SHOWLABELS && (m_format.SHOWBORDER || (m_format.ShowPic && picture.loaded))) {
            for (qint32 r = 0; r < down; ++r)
                for (qint32 c = 0; c < across; ++c)
                    firstPass(r, c, picture);
        }
        for (qint32 r = 0; r < down; ++r)
            for (qint32 c = 0; c < across; ++c)
                secondPass(r, c);
        // On the printer the outlines come last: a placeholder's white box, or a neighbour's, lies
        // inside the outlines at the document's resolution but may reach over them once a printer
        // or a viewer rasterises the page coarser.
        if (m_context.SHOWTEMPLATE && m_context.TOPRINTER) {
            for (qint32 r = 0; r < down; ++r)
                for (qint32 c = 0; c < across; ++c)
                    drawOutline(position(r, c, false, false).box);
        }
    }

private:
    // How many columns (rows) are walked: the count, but never past the paper's far edge, where
    // no label can be seen on any surface, and never more than maxLabelsPerAxis.
    static qint32 walkedCount(
        qint32 count, Micrometre first, Micrometre size, Micrometre gap, Micrometre paper)
    {
        qint64 n = std::clamp<qint64>(count, 0, maxLabelsPerAxis);
        const qint64 pitch = qint64(size) + gap;
        if (paper > 0 && pitch > 0) {
            // Labels 0 .. onPaper - 1 start before the paper's far edge.
            const qint64 onPaper = first >= paper ? 0 : (qint64(paper) - first + pitch - 1) / pitch;
            n = std::min(n, onPaper);
        }
        return qint32(n);
    }

    struct Position {
        PixelRect box; // the label box L, T, R, B
        qint64 index = 0; // sheet position m over all pages
        bool holdsRecord = false;
        QStringList lines;
    };

    // The label box and sheet position; the record only when asked for (with its lines when
    // wanted), since a template drawing never shows one.
    Position position(qint32 r, qint32 c, bool wantRecord, bool wantLines) const
    {
        Position p;
        const qint64 x = qint64(m_tpl.MULEFT) + m_context.MUOFFSETX
            + qint64(c) * (qint64(m_tpl.MULABELWIDTH) + m_tpl.MUHGAP);
        const qint64 y = qint64(m_tpl.MUTOP) + m_context.MUOFFSETY
            + qint64(r) * (qint64(m_tpl.MULABELHEIGHT) + m_tpl.MUVGAP);
        p.box.left = pixels(x, m_context.SCALEX);
        p.box.right = pixels(x + m_tpl.MULABELWIDTH, m_context.SCALEX);
        p.box.top = pixels(y, m_context.SCALEY);
        p.box.bottom = pixels(y + m_tpl.MULABELHEIGHT, m_context.SCALEY);
        p.index = sheetPosition(r, c);
        const qint64 record = m_positions.recordAt(p.index);
        if (wantRecord && record >= 0 && record <= std::numeric_limits<qint32>::max()) {
            QStringList lines;
            p.holdsRecord = m_job.GETLABEL(qint32(record), lines);
            if (wantLines)
                p.lines = std::move(lines);
        }
        return p;
    }

    // The position over all pages, saturated far beyond any record (the numbers come from files
    // and may be anything), so that neither it nor its placeholder number can overflow.
    qint64 sheetPosition(qint32 r, qint32 c) const
    {
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / 4;
        const qint64 perSheet = qint64(m_tpl.NUMACROSS) * m_tpl.NUMDOWN;
        const qint64 onSheet = qint64(m_tpl.NUMACROSS) * r + c;
        qint64 before = 0;
        if (__builtin_mul_overflow(perSheet, qint64(m_context.PAGEINDEX), &before))
            before = (perSheet < 0) != (m_context.PAGEINDEX < 0) ? -limit : limit;
        return std::clamp<qint64>(before, -limit, limit) + onSheet;
    }

    void firstPass(qint32 r, qint32 c, const Picture& picture)
    {
        const Position p = position(r, c, true, false);
        if (!p.holdsRecord)
            return;
        if (m_format.ShowPic && picture.loaded)
            drawPicture(p.box, picture.bitmap);
        if (m_format.SHOWBORDER)
            drawBorder(p.box);
    }

    void secondPass(qint32 r, qint32 c)
    {
        const bool showLabels = m_context.SHOWLABELS;
        const bool showTemplate = m_context.SHOWTEMPLATE;
        if (!showLabels && !showTemplate)
            return;
        const Position p = position(r, c, showLabels, showLabels);
        const PixelRect& b = p.box;
        if (showTemplate && !m_context.TOPRINTER)
            drawOutline(b);
        const PixelRect textBox { saturate32(qint64(b.left) + 1), saturate32(qint64(b.top) + 1),
            saturate32(qint64(b.right) - 2), saturate32(qint64(b.bottom) - 2) };
        // Too narrow to hold a character: nothing to place, and nothing to measure against.
        if (textBox.width() < 3)
            return;
        if (showLabels && p.holdsRecord)
            drawRecordText(textBox, p.lines);
        else if (showTemplate)
            drawPlaceholder(textBox, p.index);
    }

    // A label's outline, black. On the printer it is the thinnest line the device draws, which is
    // one pixel of whatever prints or rasterises the page: a pen of one pixel at the document's
    // resolution would be a quarter pixel at 300 dpi, and some rasterisers drop it.
    void drawOutline(const PixelRect& b)
    {
        CanvasPen pen = m_canvas.pen();
        pen.color = clBlack;
        pen.width = m_context.TOPRINTER ? 0 : 1;
        m_canvas.setPen(pen);
        const qint32 right = saturate32(qint64(b.right) - 1);
        const qint32 bottom = saturate32(qint64(b.bottom) - 1);
        m_canvas.polyline({ { b.left, b.top }, { right, b.top }, { right, bottom },
            { b.left, bottom }, { b.left, b.top } });
    }

    // The picture placed in the label box by the format's picture settings, then copied stretched
    // so that it shows at box pixels x0..x1, y0..y1 and is cut at the box's edges. A placement
    // that reaches a zero size draws no picture.
    void drawPicture(const PixelRect& box, const QImage& bitmap)
    {
        const double lw = double(box.width());
        const double lh = double(box.height());
        const double pw = bitmap.width();
        const double ph = bitmap.height();
        if (bitmap.isNull() || !(lw > 0) || !(lh > 0) || !(pw > 0) || !(ph > 0))
            return;
        const bool keep = m_format.KeepRatio;
        double x0 = 0, y0 = 0, x1 = pw, y1 = ph;
        if (m_format.FitToLabel) {
            if (keep) {
                double f = lw / pw;
                if (f * ph > lh)
                    f = lh / ph;
                x1 = f * x1;
                y1 = f * y1;
            } else {
                x1 = lw;
                y1 = lh;
            }
        }
        if (m_format.UsePicPCWidth) {
            if (x1 - x0 == 0)
                return;
            const double f = (lw / 100 * m_format.PicPCWidth) / (x1 - x0);
            x1 = x0 + (x1 - x0) * f;
            if (keep)
                y1 = y0 + (y1 - y0) * f;
        }
        if (m_format.UsePicPCHeight) {
            if (y1 - y0 == 0)
                return;
            const double f = (lh / 100 * m_format.PicPCHeight) / (y1 - y0);
            y1 = y0 + (y1 - y0) * f;
            if (keep)
                x1 = x0 + (x1 - x0) * f;
        }
        double d = 0;
        if (m_format.PicAlignHoriz == 1)
            d = (lw - (x1 - x0)) / 2;
        else if (m_format.PicAlignHoriz == 2)
            d = lw - x1;
        x0 += d;
        x1 += d;
        d = 0;
        if (m_format.PicAlignVert == 1)
            d = (lh - (y1 - y0)) / 2;
        else if (m_format.PicAlignVert == 2)
            d = lh - y1;
        y0 += d;
        y1 += d;
        if (m_format.UsePicPCLeft) {
            d = lw / 100 * m_format.PicPCLeft - x0;
            x0 += d;
            x1 += d;
        }
        if (m_format.UsePicPCTop) {
            d = lh / 100 * m_format.PicPCTop - y0;
            y0 += d;
            y1 += d;
        }
        if (x1 - x0 == 0 || y1 - y0 == 0)
            return;
        const double fx = pw / (x1 - x0);
        const double fy = ph / (y1 - y0);
        const double left = -x0 * fx, top = -y0 * fy;
        const double right = (lw - x0) * fx, bottom = (lh - y0) * fy;
        if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right)
            || !std::isfinite(bottom))
            return;
        const PixelRect source { roundHalfEven(left), roundHalfEven(top), roundHalfEven(right),
            roundHalfEven(bottom) };
        m_canvas.stretchDraw(box, bitmap, source);
    }

    // The border line's centre lies half a pen outside the inset rectangle, so that a thick line
    // grows outwards, away from the text.
    void drawBorder(const PixelRect& box)
    {
        const double sx = m_context.SCALEX, sy = m_context.SCALEY;
        CanvasPen pen = m_canvas.pen();
        pen.color = m_format.BORDERCOLOR;
        pen.width = pixels(m_format.MUBORDERWIDTH, sx);
        m_canvas.setPen(pen);
        const qint64 hw = pen.width / 2;
        const qint32 left = saturate32(box.left + qint64(pixels(m_format.MUBORDERLEFT, sx)) - hw);
        const qint32 right
            = saturate32(box.right - qint64(pixels(m_format.MUBORDERRIGHT, sx)) + hw);
        const qint32 top = saturate32(box.top + qint64(pixels(m_format.MUBORDERTOP, sy)) - hw);
        const qint32 bottom
            = saturate32(box.bottom - qint64(pixels(m_format.MUBORDERBOTTOM, sy)) + hw);
        m_canvas.polyline(
            { { left, top }, { right, top }, { right, bottom }, { left, bottom }, { left, top } });
    }

    // "Label [n]" in light grey, fitted at its unzoomed size (never below 6 points) and zoomed
    // afterwards with Ceil, centred in the text box.
    void drawPlaceholder(const PixelRect& box, qint64 index)
    {
        const QString text = QStringLiteral("Label [") + QString::number(index + 1) + u']';
        CanvasBrush brush = m_canvas.brush();
        brush.style = BrushStyle::Solid;
        m_canvas.setBrush(brush);
        CanvasFont font = m_canvas.font();
        font.name = QStringLiteral("Arial");
        font.size = placeholderPoints;
        font.style.bold = false;
        font.color = placeholderColor;
        m_canvas.setFont(font);
        while (m_canvas.textHeight(text) > box.height() && font.size > placeholderMinPoints) {
            --font.size;
            m_canvas.setFont(font);
        }
        while (m_canvas.textWidth(text) > box.width() && font.size > placeholderMinPoints) {
            --font.size;
            m_canvas.setFont(font);
        }
        if (!m_context.TOPRINTER) {
            font.size = clampPoints(zoomedCeil(font.size));
            m_canvas.setFont(font);
        }
        const qint64 th = m_canvas.textHeight(text);
        const qint64 tw = m_canvas.textWidth(text);
        qint64 x = (qint64(box.left) + box.right - tw) / 2;
        const qint64 y = (qint64(box.top) + box.bottom - th) / 2;
        if (x + tw > box.right)
            x = box.right - tw;
        m_canvas.textRect(box, saturate32(x), saturate32(y), text);
    }

    qint64 zoomedCeil(qint32 points) const
    {
        const long double v = std::ceil((long double)points * m_context.FONTSCALE);
        return std::isfinite(v) ? qint64(std::clamp<long double>(v, 0, maxTextPoints)) : 1;
    }

    // The record's lines in the label font (zoomed with Round first, then shrunk to fit when the
    // format asks), the block placed in the inset box and each line justified within it.
    void drawRecordText(PixelRect box, const QStringList& lines)
    {
        if (lines.isEmpty())
            return;
        CanvasFont font = canvasFontFrom(m_format.FONT);
        if (!m_context.TOPRINTER) {
            const long double zoomed = (long double)font.size * m_context.FONTSCALE;
            font.size = std::isfinite(zoomed) ? roundHalfEven(zoomed) : 1;
        }
        font.size = clampPoints(font.size);

        const double sx = m_context.SCALEX, sy = m_context.SCALEY;
        box.left = saturate32(box.left + qint64(pixels(m_format.MUBORDERLEFT, sx)));
        box.right = saturate32(box.right - qint64(pixels(m_format.MUBORDERRIGHT, sx)));
        box.top = saturate32(box.top + qint64(pixels(m_format.MUBORDERTOP, sy)));
        box.bottom = saturate32(box.bottom - qint64(pixels(m_format.MUBORDERBOTTOM, sy)));

        const bool shrink = m_format.TEXTSHRINKTOFIT;
        const QStringList seen = seenParts(lines, box.width(), font, shrink ? 1 : font.size);
        m_canvas.setFont(font);

        qsizetype longest = 0;
        qint32 longestWidth = m_canvas.textWidth(seen[0]);
        for (qsizetype i = 1; i < seen.size(); ++i) {
            const qint32 w = m_canvas.textWidth(seen[i]);
            if (w > longestWidth) {
                longest = i;
                longestWidth = w;
            }
        }
        const QString& longestLine = seen[longest];

        const qint64 count = seen.size();
        if (shrink) {
            font.size
                = shrunkSize(font, [&] { return m_canvas.textWidth(longestLine) <= box.width(); });
            font.size = shrunkSize(
                font, [&] { return m_canvas.textHeight(longestLine) * count <= box.height(); });
        }
        const qint64 lineHeight = m_canvas.textHeight(longestLine);
        const qint64 blockHeight = lineHeight * count;
        const qint64 bw = m_canvas.textWidth(longestLine);

        qint64 x = box.left;
        if (m_format.TEXTALIGNHORIZ == 1)
            x = box.left + qint64(half(box.width() - bw));
        else if (m_format.TEXTALIGNHORIZ == 2)
            x = box.right - bw;
        qint64 y = box.top;
        if (m_format.TEXTALIGNVERT == 1)
            y = box.top + qint64(half(box.height() - blockHeight));
        else if (m_format.TEXTALIGNVERT == 2)
            y = box.bottom - blockHeight;

        CanvasBrush brush = m_canvas.brush();
        brush.style = BrushStyle::Clear;
        m_canvas.setBrush(brush);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            qint64 dx = 0;
            if (m_format.TEXTJUSTIFY == 1)
                dx = half(bw - m_canvas.textWidth(seen[i]));
            else if (m_format.TEXTJUSTIFY == 2)
                dx = bw - m_canvas.textWidth(seen[i]);
            m_canvas.textRect(box, saturate32(x + dx), saturate32(y + lineHeight * i), seen[i]);
        }
    }

    // The lines as far as they can ever be seen. A line whose start is already wider than the box
    // at the smallest size the text can take is cut there: it cannot fit at any size, and
    // measuring and laying out all of it (a data file may hold a line of gigabytes) would take
    // minutes or crash the text layout. Lines of up to SeenLine::firstCut characters are never
    // measured here, and a line that fits keeps every character, so that its result stays as it
    // was; the data file gives no line longer than the last cut.
    QStringList seenParts(const QStringList& lines, qint32 width, CanvasFont font, qint32 smallest)
    {
        QStringList seen = lines;
        bool fontSet = false;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            const QString& line = std::as_const(seen)[i];
            // Each try measures four times as much as the one before, so that a line that fits
            // after all costs at most a third more than one measurement of it.
            for (qsizetype n = SeenLine::firstCut; n < line.size(); n *= SeenLine::cutGrowth) {
                if (!fontSet) {
                    font.size = smallest;
                    m_canvas.setFont(font);
                    fontSet = true;
                }
                QString start = line.left(SeenLine::cutLength(line, n));
                if (m_canvas.textWidth(start) > width) {
                    seen[i] = std::move(start);
                    break;
                }
            }
        }
        return seen;
    }

    // The size that the one-point steps "while the text does not fit and the size is above 1, one
    // point less" reach from font.size: the largest size from 2 to font.size at which the text
    // fits, else 1. Found by bisection, which takes about ten measurements where the steps take up
    // to a thousand for the largest fonts; it assumes that text does not narrow as the size grows.
    // The sizes just above the one found are measured as well, and where one of them fits after
    // all, the steps are taken one by one, so that a text that breaks the assumption near its
    // size still gets the steps' result. Leaves the canvas in the font of the size returned.
    template <typename Fits> qint32 shrunkSize(CanvasFont font, const Fits& fits)
    {
        const auto fitsAt = [&](qint32 size) {
            font.size = size;
            m_canvas.setFont(font);
            return fits();
        };
        const qint32 start = font.size;
        m_canvas.setFont(font);
        if (fits() || start <= 1)
            return start;
        qint32 low = 1, high = start; // low fits or is the floor; high does not fit
        while (high - low > 1) {
            const qint32 middle = low + (high - low) / 2;
            (fitsAt(middle) ? low : high) = middle;
        }
        constexpr qint32 checked = 8;
        for (qint32 size = high + 1; size < start && size <= high + checked; ++size) {
            if (fitsAt(size)) {
                qint32 step = start - 1;
                while (step > 1 && !fitsAt(step))
                    --step;
                if (step == 1)
                    fitsAt(1);
                return step;
            }
        }
        fitsAt(low);
        return low;
    }

    const TJOB& m_job;
    const TTEMPLATE& m_tpl;
    const TJOBINFO& m_format;
    const TDRAWCONTEXT& m_context;
    Canvas& m_canvas;
    const SheetPositions m_positions;
};

}

void TJOB::PRINT(TDRAWCONTEXT& context)
{
    context.errorText.clear();
    // The renderer works on its own copy; the caller's record stays as it was.
    const TDRAWCONTEXT c = context;
    if (!c.CANVAS)
        return;
    Canvas& canvas = *c.CANVAS;
    canvas.setPen(startPen);
    canvas.setBrush(startBrush);
    Picture picture;
    if (JOBINFO().ShowPic && !loadPicture(DATAINFO().PicFileName, picture, context.errorText))
        return;
    SheetRenderer(*this, c, canvas).draw(picture);
}
