#pragma once

#include "canvas.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// A canvas that draws nothing and records every call with its arguments and the pen, brush and
// font in force at that moment, so that a test can check the renderer's geometry exactly. Text
// metrics come from functions that the test may replace; by default a text is as wide as its
// length times the font size and as high as twice the font size.
class RecordingCanvas : public Canvas {
public:
    enum class Kind {
        SetPen,
        SetBrush,
        SetFont,
        TextWidth,
        TextHeight,
        TextRect,
        Line,
        Polyline,
        Polygon,
        StretchDraw
    };
    struct Call {
        Kind kind;
        CanvasPen pen;
        CanvasBrush brush;
        CanvasFont font;
        PixelRect rect; // text rectangle or stretch destination
        PixelRect source; // stretch source
        QSize bitmapSize;
        QPoint at; // text position
        QString text;
        QList<QPoint> points; // line ends, polyline and polygon points
    };

    void setPen(const CanvasPen& pen) override;
    void setBrush(const CanvasBrush& brush) override;
    void setFont(const CanvasFont& font) override;
    qint32 textWidth(const QString& text) override;
    qint32 textHeight(const QString& text) override;
    void textRect(const PixelRect& rect, qint32 x, qint32 y, const QString& text) override;
    void line(QPoint from, QPoint to) override;
    void polyline(const QList<QPoint>& points) override;
    void polygon(const QList<QPoint>& points) override;
    void stretchDraw(
        const PixelRect& destination, const QImage& bitmap, const PixelRect& source) override;

    std::function<qint32(const CanvasFont&, const QString&)> widthOf
        = [](const CanvasFont& f, const QString& t) { return qint32(t.size()) * f.size; };
    std::function<qint32(const CanvasFont&, const QString&)> heightOf
        = [](const CanvasFont& f, const QString&) { return 2 * f.size; };

    std::vector<Call> calls;
    // The calls of the given kinds, in order.
    std::vector<Call> only(std::initializer_list<Kind> kinds) const;
    // The drawing calls: texts, lines, polylines, polygons and stretched copies.
    std::vector<Call> drawing() const;
    void clear() { calls.clear(); }

private:
    Call& record(Kind kind);
};
