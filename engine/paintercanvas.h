#pragma once

#include "canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

// The Canvas over a QPainter: a QImage for the preview, a QPdfWriter or (in the program) a QPrinter
// for paper. The painter must be active on its device for the canvas's whole life; the canvas does
// not own it and leaves antialiasing off, so that a one-pixel line covers exactly its pixels.
//
// Font sizes become pixels as MulDiv(points, fontPixelsPerInch, 72): the printer's vertical
// resolution for paper, the screen's pixels per inch for the preview bitmap whatever its zoom.
// Text is placed with the top-left of its first character cell at the point (baseline at y +
// ascent). "COURIER NEW", "Arial" and "Times New Roman" are drawn with their metric-compatible
// Liberation fonts.
//
// A text is shaped once per font: the glyphs that gave its width are the glyphs drawn, and their
// ink decides whether a text needs the clip of its rectangle at all.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, qint32 fontPixelsPerInch);
    // Fonts at the vertical resolution of the painter's device.
    explicit PainterCanvas(QPainter& painter);

    void setPen(const CanvasPen& pen) override;
    void setFont(const CanvasFont& font) override;

    qint32 textWidth(const QString& text) override;
    qint32 textHeight(const QString& text) override;
    void textRect(const PixelRect& rect, qint32 x, qint32 y, const QString& text) override;
    void line(QPoint from, QPoint to) override;
    void polyline(const QList<QPoint>& points) override;
    void polygon(const QList<QPoint>& points) override;
    void stretchDraw(
        const PixelRect& destination, const QImage& bitmap, const PixelRect& source) override;

    qint32 fontPixelsPerInch() const { return m_fontPixelsPerInch; }
    // The family the canvas asks for in place of a font name of the stored formats.
    static QString substituteFontFamily(const QString& name);
    // The QFont that a canvas font becomes at the given resolution.
    static QFont toQFont(const CanvasFont& font, qint32 fontPixelsPerInch);

private:
    // A text as shaped in one font: its advance, and the glyphs to draw with their ink.
    struct ShapedText {
        qint32 advance = 0;
        // Whether the fields below were worked out; a text that was only measured has its advance.
        bool glyphsKnown = true;
        // Drawn as this one run of glyphs, positioned from the pen on the baseline. Otherwise
        // (glyphs from several fonts or directions, decoration lines) the text is drawn as text,
        // which gives exactly the same glyphs.
        bool drawnAsRun = false;
        QGlyphRun run;
        // The ink of the glyphs from the pen on the baseline, when it is known; a null rectangle is
        // no ink (blanks only).
        bool inkKnown = false;
        QRectF ink;
    };
    // A font as the painter uses it, with the texts shaped in it. Fitting text walks a few sizes
    // and comes back to the label font for the next label, so a few fonts are kept.
    struct FontState {
        CanvasFont key; // colour left out: it changes no measure
        QFont qfont;
        QFontMetrics metrics;
        QHash<QString, ShapedText> texts;
        qsizetype cachedUnits = 0; // the length of the texts' keys together
        // The ink of glyphs of inkFont (the font itself, not a fallback), by glyph index.
        QRawFont inkFont;
        QHash<quint32, QRectF> glyphInk;
        quint64 lastUse = 0;
    };
    const QFontMetrics& metrics() const { return m_font->metrics; }
    FontState& fontState(const CanvasFont& font);
    // The text as shaped in the current font, with its glyphs where it is to be drawn.
    const ShapedText& shaped(const QString& text, bool forDrawing);
    ShapedText shape(const QString& text, bool withGlyphs);
    void applyPen();
    void applyBrush(bool outlineFill);

    QPainter& m_painter;
    qint32 m_fontPixelsPerInch;
    std::vector<std::unique_ptr<FontState>> m_fonts;
    FontState* m_font = nullptr;
    quint64 m_fontUses = 0;
    bool m_painterFontValid = false;
    // What the painter's pen holds: nothing known, the canvas pen, or the text colour.
    enum class PainterPen { Stale, Line, Text };
    PainterPen m_painterPen = PainterPen::Stale;
};
