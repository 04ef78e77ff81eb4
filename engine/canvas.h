#pragma once

#include "font.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// The one drawing surface of the engine. Everything the renderer, the preview and the calibration
// page draw goes through it, so that a test can record the calls and check the geometry exactly.
//
// Coordinates are device pixels from the surface's origin, x to the right and y downwards. A
// rectangle includes its left and top edges and excludes its right and bottom edges; one whose
// right is not beyond its left (or bottom not below its top) is empty.
//
// The surface keeps its pen, brush and font from one call to the next: the renderer relies on the
// font that the last text left behind. Colours are in the stored form, blue * 65536 + green * 256 +
// red, or a system colour from 0x80000000 (see storedColorToQColor).

struct PixelRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    qint64 width() const { return qint64(right) - left; }
    qint64 height() const { return qint64(bottom) - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

enum class PenStyle { Solid, Dash, Dot };

// The pen always draws in copy mode: its colour replaces the pixels.
struct CanvasPen {
    PenStyle style = PenStyle::Solid;
    // Device pixels, centred on the path; 0 is the thinnest line the device draws.
    qint32 width = 1;
    qint32 color = clBlack;
    bool operator==(const CanvasPen&) const = default;
};

enum class BrushStyle { Solid, Clear };

struct CanvasBrush {
    BrushStyle style = BrushStyle::Solid;
    qint32 color = 0x00FFFFFF;
    bool operator==(const CanvasBrush&) const = default;
};

// A font as the surface uses it. The size is in whole points; the surface turns it into its own
// pixels (the printer's at its vertical resolution, the preview bitmap's at the screen's).
struct CanvasFont {
    QString name = QStringLiteral("Arial");
    qint32 size = 8;
    TFontStyles style;
    qint32 color = clWindowText;
    qint32 charset = DEFAULT_CHARSET;
    TFontPitch pitch = TFontPitch::Default;
    bool operator==(const CanvasFont&) const = default;
};

// Takes over a whole font: name, size in points, style, colour, character set and pitch.
CanvasFont canvasFontFrom(const TFont& font);

// The colour of a stored colour value: blue * 65536 + green * 256 + red, or a system colour
// (0x80000000 plus its index) mapped to the usual desktop colours. clNone is transparent and
// clDefault black; other values above 0x00FFFFFF use their low three bytes.
QColor storedColorToQColor(qint32 color);

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setPen(const CanvasPen& pen) { m_pen = pen; }
    virtual void setBrush(const CanvasBrush& brush) { m_brush = brush; }
    virtual void setFont(const CanvasFont& font) { m_font = font; }
    const CanvasPen& pen() const { return m_pen; }
    const CanvasBrush& brush() const { return m_brush; }
    const CanvasFont& font() const { return m_font; }

    // Extent of the text in the current font, in device pixels; the height is the font's full
    // cell height (ascent plus descent).
    virtual qint32 textWidth(const QString& text) = 0;
    virtual qint32 textHeight(const QString& text) = 0;
    // Draws the text with the top-left corner of its first character cell at (x, y), clipped to
    // the rectangle. A solid brush fills the whole rectangle first; a clear brush draws only the
    // characters. An empty rectangle draws nothing.
    virtual void textRect(const PixelRect& rect, qint32 x, qint32 y, const QString& text) = 0;
    // A line from one point to the other with the current pen.
    virtual void line(QPoint from, QPoint to) = 0;
    // Straight lines from each point to the next with the current pen.
    virtual void polyline(const QList<QPoint>& points) = 0;
    // The polygon filled with the current brush and outlined with the current pen.
    virtual void polygon(const QList<QPoint>& points) = 0;
    // Copies the source rectangle of the bitmap (its own pixels) onto the destination, scaling
    // each axis on its own. The parts of the source that lie outside the bitmap leave the
    // destination as it was. Empty rectangles or an empty bitmap draw nothing.
    virtual void stretchDraw(
        const PixelRect& destination, const QImage& bitmap, const PixelRect& source)
        = 0;

private:
    CanvasPen m_pen;
    CanvasBrush m_brush;
    CanvasFont m_font;
};
