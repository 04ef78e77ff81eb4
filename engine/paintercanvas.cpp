#include "paintercanvas.h"

#include "units.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {
// Past this many strings, or this many characters, a font's shaped texts are simply forgotten: a
// sheet holds far fewer distinct lines, and a line of a million characters is measured in pieces.
constexpr qsizetype maxCachedTexts = 1024;
constexpr qsizetype maxCachedUnits = qsizetype(1) << 20;
// A text at least this long is only measured when its width is asked for, without its glyphs and
// their ink: such a text is a piece of a long line, of which only a part in sight is drawn.
constexpr qsizetype measuredOnlyFrom = 1024;

QColor penColor(qint32 color) { return storedColorToQColor(color); }

// Nothing of a device lies this far out; keeping coordinates within it keeps Qt's integer sums in
// range whatever a damaged file made of the geometry.
constexpr qint32 far = 1 << 29;

QPoint nearPoint(QPoint p)
{
    return QPoint(std::clamp(p.x(), -far, far), std::clamp(p.y(), -far, far));
}

QPolygon nearPolygon(const QList<QPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(points.size());
    for (const QPoint& p : points)
        polygon << nearPoint(p);
    return polygon;
}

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
    m_font = &fontState(font());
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
    m_painterPen = PainterPen::Stale;
}

void PainterCanvas::setFont(const CanvasFont& font)
{
    if (font == this->font())
        return;
    const CanvasFont old = this->font();
    Canvas::setFont(font);
    if (font.color != old.color && m_painterPen == PainterPen::Text)
        m_painterPen = PainterPen::Stale;
    CanvasFont key = font;
    key.color = 0;
    if (key == m_font->key)
        return;
    m_font = &fontState(font);
    m_painterFontValid = false;
}

PainterCanvas::FontState& PainterCanvas::fontState(const CanvasFont& font)
{
    CanvasFont key = font;
    key.color = 0;
    ++m_fontUses;
    for (const auto& f : m_fonts)
        if (f->key == key) {
            f->lastUse = m_fontUses;
            return *f;
        }
    constexpr size_t keptFonts = 8;
    if (m_fonts.size() >= keptFonts) {
        auto oldest = std::min_element(m_fonts.begin(), m_fonts.end(),
            [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        m_fonts.erase(oldest);
    }
    const QFont qfont = toQFont(font, m_fontPixelsPerInch);
    m_fonts.push_back(std::make_unique<FontState>(FontState {
        key, qfont, QFontMetrics(qfont, m_painter.device()), {}, 0, {}, {}, m_fontUses }));
    return *m_fonts.back();
}

PainterCanvas::ShapedText PainterCanvas::shape(const QString& text, bool withGlyphs)
{
    ShapedText s;
    s.glyphsKnown = withGlyphs;
    if (text.isEmpty()) {
        s.inkKnown = true;
        return s;
    }
    const QFontMetrics& fm = metrics();
    // QFontMetrics measures a text only up to a U+009C; such a text keeps that measure, and is
    // drawn as text and clipped.
    if (text.contains(QChar(0x9C))) {
        s.advance = fm.horizontalAdvance(text);
        return s;
    }
    QTextLayout layout(text, m_font->qfont, m_painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Kept through endLayout(), so that the glyphs are not shaped anew for their runs.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // A line separator would start a second line; QFontMetrics and drawing take such a text whole.
    if (!line.isValid() || line.textLength() != text.size()) {
        s.advance = fm.horizontalAdvance(text);
        return s;
    }
    s.advance = qRound(line.horizontalAdvance());
    if (!withGlyphs)
        return s;
    line.setPosition(QPointF(0, -line.ascent())); // glyphs from the pen on the baseline
    const QList<QGlyphRun> runs = line.glyphRuns();
    FontState& state = *m_font;
    QRectF ink;
    for (const QGlyphRun& run : runs) {
        const QRawFont rawFont = run.rawFont();
        if (!state.inkFont.isValid())
            state.inkFont = rawFont;
        const bool own = rawFont == state.inkFont;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QRectF glyph;
            if (own) {
                auto it = state.glyphInk.constFind(glyphs[i]);
                if (it == state.glyphInk.constEnd())
                    it = state.glyphInk.insert(glyphs[i], rawFont.boundingRect(glyphs[i]));
                glyph = *it;
            } else {
                glyph = rawFont.boundingRect(glyphs[i]);
            }
            if (!glyph.isNull())
                ink |= glyph.translated(positions[i]);
        }
    }
    const QFont& qfont = m_font->qfont;
    const bool decorated = qfont.underline() || qfont.strikeOut() || qfont.overline();
    // Decoration lines reach past the glyphs' ink, over the whole advance.
    s.inkKnown = !decorated;
    s.ink = ink;
    if (runs.size() == 1 && !decorated) {
        s.drawnAsRun = true;
        s.run = runs.front();
    }
    return s;
}

const PainterCanvas::ShapedText& PainterCanvas::shaped(const QString& text, bool forDrawing)
{
    QHash<QString, ShapedText>& texts = m_font->texts;
    const auto it = texts.find(text);
    if (it != texts.end()) {
        // Measured only so far: drawing it needs its glyphs.
        if (forDrawing && !it->glyphsKnown)
            *it = shape(text, true);
        return *it;
    }
    if (texts.size() >= maxCachedTexts || m_font->cachedUnits + text.size() > maxCachedUnits) {
        texts.clear();
        m_font->cachedUnits = 0;
    }
    m_font->cachedUnits += text.size();
    return *texts.insert(text, shape(text, forDrawing || text.size() < measuredOnlyFrom));
}

qint32 PainterCanvas::textWidth(const QString& text) { return shaped(text, false).advance; }

qint32 PainterCanvas::textHeight(const QString&) { return metrics().height(); }

void PainterCanvas::applyPen()
{
    if (m_painterPen == PainterPen::Line)
        return;
    const CanvasPen& p = pen();
    Qt::PenStyle style = Qt::SolidLine;
    if (p.style == PenStyle::Dash)
        style = Qt::DashLine;
    else if (p.style == PenStyle::Dot)
        style = Qt::DotLine;
    QPen qpen(penColor(p.color), std::max(0, p.width), style, Qt::RoundCap, Qt::RoundJoin);
    if (style != Qt::SolidLine) {
        // Qt measures a dash pattern in pen widths: the dash of a one-pixel pen on a 600 dpi
        // printer is 0.17 mm long, and with round ends its gaps close, so a dashed or dotted box
        // prints as a solid one. The pattern keeps the length it has on a 96 dpi screen, with flat
        // ends.
        const qreal unit = std::max<qreal>(1.0, m_fontPixelsPerInch / 96.0) / std::max(1, p.width);
        qpen.setCapStyle(Qt::FlatCap);
        if (style == Qt::DashLine)
            qpen.setDashPattern({ 4 * unit, 2 * unit });
        else
            qpen.setDashPattern({ 1 * unit, 2 * unit });
    }
    m_painter.setPen(qpen);
    m_painterPen = PainterPen::Line;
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
    const PixelRect r { std::clamp(rect.left, -far, far), std::clamp(rect.top, -far, far),
        std::clamp(rect.right, -far, far), std::clamp(rect.bottom, -far, far) };
    if (r.isEmpty())
        return;
    const QRect box = toQRect(r);
    if (brush().style == BrushStyle::Solid)
        m_painter.fillRect(box, storedColorToQColor(brush().color));
    if (text.isEmpty() || x < -far || x > far || y < -far || y > far)
        return;
    const int baseline = y + metrics().ascent();
    const ShapedText& shapedText = shaped(text, true);
    // Text whose ink lies wholly inside the rectangle needs no clip; most label lines do, and a
    // clip per line costs a PDF a save, a path and a restore each.
    const QRectF& ink = shapedText.ink;
    const bool inside = shapedText.inkKnown
        && (ink.isNull()
            || (x + ink.left() >= box.left() && x + ink.right() <= box.left() + box.width()
                && baseline + ink.top() >= box.top()
                && baseline + ink.bottom() <= box.top() + box.height()));
    if (m_painterPen != PainterPen::Text) {
        m_painter.setPen(storedColorToQColor(font().color));
        m_painterPen = PainterPen::Text;
    }
    if (!m_painterFontValid) {
        m_painter.setFont(m_font->qfont);
        m_painterFontValid = true;
    }
    if (!inside) {
        m_painter.save();
        m_painter.setClipRect(box);
    }
    if (shapedText.drawnAsRun)
        m_painter.drawGlyphRun(QPointF(x, baseline), shapedText.run);
    else
        m_painter.drawText(QPoint(x, baseline), text);
    if (!inside)
        m_painter.restore();
}

void PainterCanvas::line(QPoint from, QPoint to)
{
    applyPen();
    m_painter.drawLine(nearPoint(from), nearPoint(to));
}

void PainterCanvas::polyline(const QList<QPoint>& points)
{
    if (points.size() < 2)
        return;
    applyPen();
    m_painter.drawPolyline(nearPolygon(points));
}

void PainterCanvas::polygon(const QList<QPoint>& points)
{
    if (points.size() < 2)
        return;
    applyPen();
    applyBrush(true);
    m_painter.drawPolygon(nearPolygon(points));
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
    // The whole bitmap is drawn, clipped to the part that shows: a PDF then stores the picture
    // once for all the labels of a page, where a part of it would be copied and stored anew for
    // every label.
    const QRectF whole(destination.left - source.left * fx, destination.top - source.top * fy,
        bitmap.width() * fx, bitmap.height() * fy);
    if (whole == target) {
        m_painter.drawImage(whole, bitmap);
        return;
    }
    m_painter.save();
    m_painter.setClipRect(target);
    m_painter.drawImage(whole, bitmap);
    m_painter.restore();
}
