/*
 * Records each canvas call in calls, in order, with the pen, brush and font current at that
 * moment. Text measures still return widthOf and heightOf for the current font, so layout code
 * gets real numbers. only() and drawing() pick calls out of the record.
 */
#include "recordingcanvas.h"

#include <algorithm>

RecordingCanvas::Call& RecordingCanvas::record(Kind kind)
{
    // The remaining fields start empty, and each caller fills only the ones its kind uses.
    Call c { kind, pen(), brush(), font(), {}, {}, {}, {}, {}, {} };
    calls.push_back(std::move(c));
    // The reference holds only until the next record, since push_back may move the vector's
    // storage; each caller fills it at once.
    return calls.back();
}

void RecordingCanvas::setPen(const CanvasPen& pen)
{
    // Canvas takes the pen first, so record() reads the new pen into the SetPen call.
    Canvas::setPen(pen);
    record(Kind::SetPen);
}

void RecordingCanvas::setBrush(const CanvasBrush& brush)
{
    Canvas::setBrush(brush);
    record(Kind::SetBrush);
}

void RecordingCanvas::setFont(const CanvasFont& font)
{
    Canvas::setFont(font);
    record(Kind::SetFont);
}

qint32 RecordingCanvas::textWidth(const QString& text)
{
    record(Kind::TextWidth).text = text;
    return widthOf(font(), text);
}

qint32 RecordingCanvas::textHeight(const QString& text)
{
    record(Kind::TextHeight).text = text;
    return heightOf(font(), text);
}

void RecordingCanvas::textRect(const PixelRect& rect, qint32 x, qint32 y, const QString& text)
{
    Call& c = record(Kind::TextRect);
    c.rect = rect;
    c.at = QPoint(x, y);
    c.text = text;
}

void RecordingCanvas::line(QPoint from, QPoint to) { record(Kind::Line).points = { from, to }; }

void RecordingCanvas::polyline(const QList<QPoint>& points)
{
    record(Kind::Polyline).points = points;
}

void RecordingCanvas::polygon(const QList<QPoint>& points)
{
    record(Kind::Polygon).points = points;
}

void RecordingCanvas::stretchDraw(
    const PixelRect& destination, const QImage& bitmap, const PixelRect& source)
{
    Call& c = record(Kind::StretchDraw);
    c.rect = destination;
    c.source = source;
    // Only the bitmap's size is kept, not its pixels.
    c.bitmapSize = bitmap.size();
}

std::vector<RecordingCanvas::Call> RecordingCanvas::only(std::initializer_list<Kind> kinds) const
{
    std::vector<Call> out;
    // Keeps the recorded order; an empty kinds list gives an empty result.
    for (const Call& c : calls)
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
            out.push_back(c);
    return out;
}

std::vector<RecordingCanvas::Call> RecordingCanvas::drawing() const
{
    // The calls that put marks on the page; setters and text measures are left out.
    return only({ Kind::TextRect, Kind::Line, Kind::Polyline, Kind::Polygon, Kind::StretchDraw });
}
