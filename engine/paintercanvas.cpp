#include "paintercanvas.h"

#include "units.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <limits>

namespace {
// Past this many strings the cache is simply emptied: a sheet holds far fewer distinct lines.
constexpr qsizetype maxCachedExtents = 4096;

QColor penColor(qint32 color) { return storedColorToQColor(color); }

QRect toQRect(const PixelRect& r)
{
    const qint64 limit = std::numeric_limits<int>::max();
    return QRect(r.left, r.top, int(std::min(r.width(), limit)), int(std::min(r.height(), limit)));
}
}

PainterCanvas::PainterCanvas(QPainter& painter, qint32 fontPixelsPerInch)
    : m_painter(painter)
    , m_fontPixelsPerInch(fontPixelsPerInch > 0 ? fontPixelsPerInch : 96)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_qfont = toQFont(font(), m_fontPixelsPerInch);
}

PainterCanvas::PainterCanvas(QPainter& painter)
    : PainterCanvas(painter, painter.device() ? painter.device()->logicalDpiY() : 96)
{
}

QString PainterCanvas::substituteFontFamily(const QString& name)
{
    if (name.compare(QLatin1String("COURIER NEW"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return name;
}

QFont PainterCanvas::toQFont(const CanvasFont& font, qint32 fontPixelsPerInch)
{
    QFont f(substituteFontFamily(font.name));
    f.setPixelSize(std::max(1, MulDiv(font.size, fontPixelsPerInch, 72)));
    f.setBold(font.style.bold);
    f.setItalic(font.style.italic);
    f.setUnderline(font.style.underline);
    f.setStrikeOut(font.style.strikeOut);
    if (font.pitch == TFontPitch::Fixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    // Type is positioned by its advances; kerning would move letters away from the widths that the
    // renderer measured and fitted.
    f.setKerning(false);
    return f;
}

void PainterCanvas::setPen(const CanvasPen& pen)
{
    if (pen == this->pen())
        return;
    Canvas::setPen(pen);
    m_painterPenValid = false;
}

void PainterCanvas::setFont(const CanvasFont& font)
{
    if (font == this->font())
        return;
    const CanvasFont old = this->font();
    Canvas::setFont(font);
    // Only the colour changed: the metrics stay.
    CanvasFont sameColour = font;
    sameColour.color = old.color;
    if (sameColour == old)
        return;
    m_qfont = toQFont(font, m_fontPixelsPerInch);
    m_metrics.reset();
    m_extents.clear();
    m_painterFontValid = false;
}

const QFontMetrics& PainterCanvas::metrics()
{
    if (!m_metrics)
        m_metrics.emplace(m_qfont, m_painter.device());
    return *m_metrics;
}

const PainterCanvas::Extent& PainterCanvas::extent(const QString& text)
{
    auto it = m_extents.constFind(text);
    if (it != m_extents.constEnd())
        return *it;
    if (m_extents.size() >= maxCachedExtents)
        m_extents.clear();
    const QFontMetrics& fm = metrics();
    return *m_extents.insert(text, Extent { fm.horizontalAdvance(text), fm.boundingRect(text) });
}

qint32 PainterCanvas::textWidth(const QString& text) { return extent(text).advance; }

qint32 PainterCanvas::textHeight(const QString&) { return metrics().height(); }

void PainterCanvas::applyPen()
{
    if (m_painterPenValid)
        return;
    const CanvasPen& p = pen();
    Qt::PenStyle style = Qt::SolidLine;
    if (p.style == PenStyle::Dash)
        style = Qt::DashLine;
    else if (p.style == PenStyle::Dot)
        style = Qt::DotLine;
    m_painter.setPen(
        QPen(penColor(p.color), std::max(0, p.width), style, Qt::RoundCap, Qt::RoundJoin));
    m_painterPenValid = true;
}

void PainterCanvas::applyBrush(bool outlineFill)
{
    if (outlineFill && brush().style == BrushStyle::Solid)
        m_painter.setBrush(storedColorToQColor(brush().color));
    else
        m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::textRect(const PixelRect& rect, qint32 x, qint32 y, const QString& text)
{
    if (rect.isEmpty())
        return;
    const QRect box = toQRect(rect);
    if (brush().style == BrushStyle::Solid)
        m_painter.fillRect(box, storedColorToQColor(brush().color));
    if (text.isEmpty())
        return;
    const QFontMetrics& fm = metrics();
    const Extent& e = extent(text);
    const qint64 baseline = qint64(y) + fm.ascent();
    // Text that lies wholly inside the rectangle needs no clip; most label lines do, and a clip
    // per line costs a PDF a save, a path and a restore each.
    const QRect cell(x, y, std::max(e.advance, 0), fm.height());
    const QRect ink = e.ink.translated(x, int(baseline));
    const bool inside = box.contains(cell) && box.contains(ink);
    // The pen of the painter is the text colour while text is drawn.
    m_painter.setPen(storedColorToQColor(font().color));
    m_painterPenValid = false;
    if (!m_painterFontValid) {
        m_painter.setFont(m_qfont);
        m_painterFontValid = true;
    }
    if (inside) {
        m_painter.drawText(QPoint(x, int(baseline)), text);
        return;
    }
    m_painter.save();
    m_painter.setClipRect(box);
    m_painter.drawText(QPoint(x, int(baseline)), text);
    m_painter.restore();
}

void PainterCanvas::line(QPoint from, QPoint to)
{
    applyPen();
    m_painter.drawLine(from, to);
}

void PainterCanvas::polyline(const QList<QPoint>& points)
{
    if (points.size() < 2)
        return;
    applyPen();
    m_painter.drawPolyline(QPolygon(points));
}

void PainterCanvas::polygon(const QList<QPoint>& points)
{
    if (points.size() < 2)
        return;
    applyPen();
    applyBrush(true);
    m_painter.drawPolygon(QPolygon(points));
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::stretchDraw(
    const PixelRect& destination, const QImage& bitmap, const PixelRect& source)
{
    if (destination.isEmpty() || source.isEmpty() || bitmap.isNull() || bitmap.width() <= 0
        || bitmap.height() <= 0)
        return;
    // Only the part of the source inside the bitmap is copied, onto the matching part of the
    // destination; the rest of the destination stays as it was.
    const double sx0 = std::max<double>(source.left, 0);
    const double sy0 = std::max<double>(source.top, 0);
    const double sx1 = std::min<double>(source.right, bitmap.width());
    const double sy1 = std::min<double>(source.bottom, bitmap.height());
    if (sx1 <= sx0 || sy1 <= sy0)
        return;
    const double fx = double(destination.width()) / double(source.width());
    const double fy = double(destination.height()) / double(source.height());
    const QRectF target(destination.left + (sx0 - source.left) * fx,
        destination.top + (sy0 - source.top) * fy, (sx1 - sx0) * fx, (sy1 - sy0) * fy);
    m_painter.drawImage(target, bitmap, QRectF(sx0, sy0, sx1 - sx0, sy1 - sy0));
}
