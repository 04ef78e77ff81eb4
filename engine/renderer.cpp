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
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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

// Where the piece of a long line that begins at start ends: about SeenLine::pieceLength units on,
// just after a blank when one follows soon (no shaping reaches across a blank), else at the next
// grapheme boundary, so that no character and no accent is parted from its letter.
qsizetype pieceEnd(const QString& line, qsizetype start)
{
    const qsizetype n = start + SeenLine::pieceLength;
    if (n >= line.size())
        return line.size();
    constexpr qsizetype lookAhead = 64;
    const qsizetype windowEnd = std::min(line.size(), n + lookAhead);
    for (qsizetype p = n; p < windowEnd; ++p)
        if (line.at(p - 1) == u' ')
            return p;
    constexpr qsizetype lookBack = 16;
    const qsizetype from = n - lookBack;
    QTextBoundaryFinder graphemes(
        QTextBoundaryFinder::Grapheme, line.constData() + from, windowEnd - from);
    graphemes.setPosition(lookBack);
    if (graphemes.isAtBoundary())
        return n;
    const qsizetype next = graphemes.toNextBoundary();
    // The window's own end counts as a boundary only where the line ends.
    if (next > 0 && (from + next < windowEnd || windowEnd == line.size()))
        return from + next;
    return SeenLine::cutLength(line, n);
}

// A line of record text with the pieces it is measured and drawn in (the whole line as one piece,
// unless it is longer than SeenLine::pieceLength) and the widths of as many of its pieces as have
// been needed so far, in the canvas's current font. A line's width is the sum of its pieces'.
class MeasuredLine {
public:
    explicit MeasuredLine(const QString& line)
        : m_text(line)
    {
        if (line.size() <= SeenLine::pieceLength) {
            m_ends.push_back(line.size());
            return;
        }
        for (qsizetype start = 0; start < line.size(); start = m_ends.back())
            m_ends.push_back(pieceEnd(line, start));
    }

    const QString& text() const { return m_text; }
    size_t pieceCount() const { return m_ends.size(); }
    // Pieces first to last, both included.
    QString span(size_t first, size_t last) const
    {
        if (m_ends.size() == 1)
            return m_text;
        const qsizetype start = first == 0 ? 0 : m_ends[first - 1];
        return m_text.mid(start, m_ends[last] - start);
    }

    bool complete() const { return m_widths.size() == m_ends.size(); }
    // The width of the pieces measured so far.
    qint64 known() const { return m_known; }
    void measureNext(Canvas& canvas)
    {
        m_widths.push_back(canvas.textWidth(span(m_widths.size(), m_widths.size())));
        m_known += m_widths.back();
    }
    // Measures on until the width known is beyond limit or the line is measured whole, and gives
    // the width known then: the line's width, or a part of it that is already wider than limit.
    qint64 widthBeyond(Canvas& canvas, qint64 limit)
    {
        while (!complete() && m_known <= limit)
            measureNext(canvas);
        return m_known;
    }
    qint64 width(Canvas& canvas) { return widthBeyond(canvas, std::numeric_limits<qint64>::max()); }
    qint32 pieceWidth(Canvas& canvas, size_t k)
    {
        while (m_widths.size() <= k)
            measureNext(canvas);
        return m_widths[k];
    }
    // The canvas font changed: nothing measured holds any more.
    void forget()
    {
        m_widths.clear();
        m_known = 0;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
    std::vector<qint32> m_widths;
    qint64 m_known = 0;
};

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
    // format asks), the block placed in the inset box and each line justified within it. A long
    // line is measured only as far as its place needs: whole where it is centred, right-aligned or
    // justified, else up to the box's right edge.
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

        m_canvas.setFont(font);
        std::vector<MeasuredLine> text;
        text.reserve(size_t(lines.size()));
        for (const QString& line : lines)
            text.emplace_back(line);

        size_t longest = 0;
        for (size_t i = 1; i < text.size(); ++i)
            if (wider(text[i], text[longest]))
                longest = i;
        MeasuredLine& longestLine = text[longest];

        const qint64 count = qint64(text.size());
        if (m_format.TEXTSHRINKTOFIT) {
            const qint32 start = font.size;
            font.size = shrunkSize(font, [&] {
                longestLine.forget();
                return longestLine.widthBeyond(m_canvas, box.width()) <= box.width();
            });
            font.size = shrunkSize(font,
                [&] { return m_canvas.textHeight(longestLine.text()) * count <= box.height(); });
            if (font.size != start)
                for (MeasuredLine& line : text)
                    line.forget();
        }
        const qint64 lineHeight = m_canvas.textHeight(longestLine.text());
        const qint64 blockHeight = lineHeight * count;
        const qint32 horiz = m_format.TEXTALIGNHORIZ, justify = m_format.TEXTJUSTIFY;
        const bool placedByWidth = horiz == 1 || horiz == 2 || justify == 1 || justify == 2;
        const qint64 bw = placedByWidth ? longestLine.width(m_canvas) : 0;

        qint64 x = box.left;
        if (horiz == 1)
            x = box.left + qint64(half(box.width() - bw));
        else if (horiz == 2)
            x = box.right - bw;
        qint64 y = box.top;
        if (m_format.TEXTALIGNVERT == 1)
            y = box.top + qint64(half(box.height() - blockHeight));
        else if (m_format.TEXTALIGNVERT == 2)
            y = box.bottom - blockHeight;

        CanvasBrush brush = m_canvas.brush();
        brush.style = BrushStyle::Clear;
        m_canvas.setBrush(brush);
        for (size_t i = 0; i < text.size(); ++i) {
            qint64 dx = 0;
            if (justify == 1)
                dx = half(bw - text[i].width(m_canvas));
            else if (justify == 2)
                dx = bw - text[i].width(m_canvas);
            drawLine(box, x + dx, y + lineHeight * qint64(i), text[i]);
        }
    }

    // Whether line a is wider than line b, measuring no more of either than it takes to tell.
    bool wider(MeasuredLine& a, MeasuredLine& b)
    {
        for (;;) {
            if (a.complete() && b.complete())
                return a.known() > b.known();
            if (b.complete())
                return a.widthBeyond(m_canvas, b.known()) > b.known();
            if (a.complete())
                return b.widthBeyond(m_canvas, a.known() - 1) < a.known();
            (a.known() <= b.known() ? a : b).measureNext(m_canvas);
        }
    }

    // A line with its first character cell at (x, y), clipped to the box. Of a line in pieces only
    // the pieces that reach into the box are drawn, and one more on either side for glyphs whose
    // ink reaches past their advance, each where it lies in the whole line: the box shows what the
    // whole line would show there. Pieces beyond the box's right edge are not even measured.
    void drawLine(const PixelRect& box, qint64 x, qint64 y, MeasuredLine& line)
    {
        const size_t pieces = line.pieceCount();
        if (pieces == 1) {
            m_canvas.textRect(box, saturate32(x), saturate32(y), line.text());
            return;
        }
        size_t first = pieces, last = 0;
        qint64 at = x;
        for (size_t k = 0; k < pieces && at < box.right; ++k) {
            const qint64 right = at + line.pieceWidth(m_canvas, k);
            if (right > box.left) {
                first = std::min(first, k);
                last = k;
            }
            at = right;
        }
        if (first == pieces) // nothing of it in the box: the piece nearest to it stands for it
            first = last = at <= box.left ? pieces - 1 : 0;
        first = first > 0 ? first - 1 : 0;
        last = std::min(last + 1, pieces - 1);
        qint64 firstAt = x;
        for (size_t k = 0; k < first; ++k)
            firstAt += line.pieceWidth(m_canvas, k);
        m_canvas.textRect(box, saturate32(firstAt), saturate32(y), line.span(first, last));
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
