/*
 * Works out where the calibration test page's boxes, markers and text go, then draws them on a
 * printer canvas. calibrationPageLayout places everything in micrometres from the printable area's
 * corner and converts it to device pixels only at the end, using pixels per micrometre for each
 * axis. drawCalibrationPage takes that layout and draws the three boxes, then the four markers
 * with their arrowheads and labels, then the text block line by line. Every sum goes through the
 * saturating add, so extreme entries clamp instead of wrapping.
 */
#include "calibrationpage.h"

#include <QList>

#include <algorithm>

namespace {
// The reference square: 100 mm wide and high, 50 mm from the paper's left and top edges.
constexpr Micrometre referenceOffset = 50000;
constexpr Micrometre referenceSize = 100000;
// The gap between a marker and the box it points at, and between the boxes and the text.
constexpr Micrometre markerGap = 5000;

qint32 R(long double value) { return roundHalfEven(value); }

// The sum is taken in 64 bits and saturate32 brings it back into 32 bits, so a coordinate clamps
// rather than wrapping round.
qint32 add(qint32 a, qint32 b) { return saturate32(qint64(a) + b); }

// A box in micrometres from the printable area's corner, converted edge by edge to pixels.
PixelRect toPixels(
    qint32 left, qint32 top, qint32 right, qint32 bottom, long double pxX, long double pxY)
{
    // Each edge is rounded on its own, so a box's pixel width can be one off from its rounded
    // micrometre width.
    return { R(left * pxX), R(top * pxY), R(right * pxX), R(bottom * pxY) };
}

void drawBox(Canvas& canvas, const PixelRect& box)
{
    // right and bottom are one past the box, so the outline runs along the last pixel inside it;
    // the fifth point closes the outline.
    const qint32 right = add(box.right, -1);
    const qint32 bottom = add(box.bottom, -1);
    canvas.polyline({ { box.left, box.top }, { right, box.top }, { right, bottom },
        { box.left, bottom }, { box.left, box.top } });
}

void setPen(Canvas& canvas, PenStyle style, qint32 width)
{
    // Starting from the current pen keeps its colour; only the style and width change.
    CanvasPen pen = canvas.pen();
    pen.style = style;
    pen.width = width;
    canvas.setPen(pen);
}

// A text at a point with the brush behind it, as wide and high as the text.
void textAt(Canvas& canvas, qint32 x, qint32 y, const QString& text)
{
    const qint32 w = canvas.textWidth(text);
    const qint32 h = canvas.textHeight(text);
    // The rectangle is exactly the text's size, so the brush, white during the page, blanks
    // whatever line lies under the label.
    canvas.textRect({ x, y, add(x, w), add(y, h) }, x, y, text);
}
}

void DRAWARROWHEAD(Canvas& canvas, qint32 x, qint32 y, qint32 size, qint32 direction)
{
    const qint32 s = size;
    // Halving truncates: a size of 47 gives h 23 and a base 46 pixels wide.
    const qint32 h = s / 2;
    QList<QPoint> points;
    switch (direction) {
    case 0:
        // The base lies below the apex, so the head points up; in case 1 the base lies above, so
        // it points down.
        points = { { x, y }, { add(x, -h), add(y, s) }, { add(x, h), add(y, s) } };
        break;
    case 1:
        points = { { x, y }, { add(x, -h), add(y, -s) }, { add(x, h), add(y, -s) } };
        break;
    case 2:
        // The base lies to the right, so the head points left; the default puts the base to the
        // left, so it points right.
        points = { { x, y }, { add(x, s), add(y, -h) }, { add(x, s), add(y, h) } };
        break;
    default:
        points = { { x, y }, { add(x, -s), add(y, -h) }, { add(x, -s), add(y, h) } };
        break;
    }
    // Only the colour is swapped for the fill, and the style stays as it was.
    CanvasBrush brush = canvas.brush();
    const qint32 kept = brush.color;
    brush.color = clBlack;
    canvas.setBrush(brush);
    canvas.polygon(points);
    brush.color = kept;
    canvas.setBrush(brush);
}

CalibrationPageLayout calibrationPageLayout(
    const PrinterDescription& printer, const PrinterCalibration& entered)
{
    const qint32 dpiX = printer.resolutionX;
    const qint32 dpiY = printer.resolutionY;
    // The physical offsets are in device pixels; converting them to micrometres lets the square be
    // placed from the paper's edge instead of the printable area's.
    const Micrometre offX = FNINCHESTOMU(double(printer.physicalOffsetX) / dpiX);
    const Micrometre offY = FNINCHESTOMU(double(printer.physicalOffsetY) / dpiY);
    const long double pxX = (long double)dpiX / FNINCHESTOMU(1);
    const long double pxY = (long double)dpiY / FNINCHESTOMU(1);

    // Subtracting the offset moves the 50 mm origin from the paper's corner into printable-area
    // coordinates.
    const qint32 x0 = add(referenceOffset, -offX);
    const qint32 y0 = add(referenceOffset, -offY);
    const qint32 x1 = add(x0, referenceSize);
    const qint32 y1 = add(y0, referenceSize);

    CalibrationPageLayout l;
    l.solid = toPixels(x0, y0, x1, y1, pxX, pxY);

    const long double sx = entered.scaleX;
    const long double sy = entered.scaleY;
    const qint32 width = R(sx * referenceSize);
    const qint32 height = R(sy * referenceSize);
    // The scale applies to the origin as well as the size, so the whole square is scaled about the
    // printable-area corner: with sx 1.02, x0 is multiplied by 1.02 too.
    const qint32 dashedLeft = R(sx * x0);
    const qint32 dashedTop = R(sy * y0);
    l.dashed
        = toPixels(dashedLeft, dashedTop, add(width, dashedLeft), add(height, dashedTop), pxX, pxY);
    // 50000 minus the measured left is the entered shift.
    const qint32 dottedLeft = R(sx * ((long double)x0 + entered.leftShift));
    // The shift is added before scaling, so the dotted box is the square shifted first and then
    // scaled.
    const qint32 dottedTop = R(sy * ((long double)y0 + entered.topShift));
    l.dotted
        = toPixels(dottedLeft, dottedTop, add(width, dottedLeft), add(height, dottedTop), pxX, pxY);

    // The left and top markers sit 5 mm inside the dashed box's corner, so they meet its edges
    // rather than its corner.
    l.leftMarkerY = add(l.dashed.top, R(markerGap * pxY));
    l.topMarkerX = add(l.dashed.left, R(markerGap * pxX));
    // Three quarters down the solid box, worked out in micrometres; the difference is taken in 64
    // bits so that it cannot overflow.
    l.widthMarkerY = R((y0 + (long double)(qint64(y1) - y0) * 0.75L) * pxY);
    l.heightMarkerX = R((x0 + (long double)(qint64(x1) - x0) * 0.75L) * pxX);
    // Both directions use the horizontal resolution.
    l.arrowSize = R(FNMMTOMU(2) * pxX);
    // A scale above 1 can push the dashed or dotted box below the solid one, so the text starts
    // under whichever box is lowest.
    const qint32 lowest = std::max({ l.solid.bottom, l.dashed.bottom, l.dotted.bottom });
    l.textAt = QPoint(l.solid.left, add(lowest, R(markerGap * pxY)));
    return l;
}

void drawCalibrationPage(const PrinterDescription& printer, const PrinterCalibration& entered,
    const CalibrationPageTexts& t)
{
    Canvas& canvas = *printer.canvas;
    const CalibrationPageLayout l = calibrationPageLayout(printer, entered);
    // Needed for the vertical gaps in the text block.
    const long double pxY = (long double)printer.resolutionY / FNINCHESTOMU(1);

    canvas.setPen({ PenStyle::Solid, 2, clBlack });
    // The white brush is the background that textAt paints behind each label.
    canvas.setBrush({ BrushStyle::Solid, 0x00FFFFFF });
    CanvasFont font;
    font.name = QStringLiteral("Arial");
    font.size = 10;
    font.color = clBlack;
    canvas.setFont(font);

    // The solid box is drawn last, so where the outlines overlap the solid one is on top.
    setPen(canvas, PenStyle::Dot, 1);
    drawBox(canvas, l.dotted);
    setPen(canvas, PenStyle::Dash, 1);
    drawBox(canvas, l.dashed);
    setPen(canvas, PenStyle::Solid, 1);
    drawBox(canvas, l.solid);

    const qint32 a = l.arrowSize;
    // Halving a distance to centre a label truncates toward zero.
    auto centred = [](qint64 from, qint64 to, qint32 extent) {
        // For example, from 0, to 1181 and extent 101 give 540.
        return saturate32((from + to - extent) / 2);
    };

    setPen(canvas, PenStyle::Dash, 1);
    canvas.line({ 0, l.leftMarkerY }, { l.dashed.left, l.leftMarkerY });
    // Direction 3 takes the default branch: a head pointing right, with its apex on the dashed
    // box's left edge.
    DRAWARROWHEAD(canvas, l.dashed.left, l.leftMarkerY, a, 3);
    const QString left = QStringLiteral("Left");
    textAt(canvas, centred(0, l.dashed.left, canvas.textWidth(left)),
        add(l.leftMarkerY, -canvas.textHeight(left) / 2), left);
    canvas.line({ l.topMarkerX, 0 }, { l.topMarkerX, l.dashed.top });
    DRAWARROWHEAD(canvas, l.topMarkerX, l.dashed.top, a, 1);
    const QString top = QStringLiteral("Top");
    textAt(canvas, add(l.topMarkerX, -canvas.textWidth(top) / 2),
        centred(0, l.dashed.top, canvas.textHeight(top)), top);

    // The width and height markers have a head at each end, pointing outward.
    setPen(canvas, PenStyle::Solid, 2);
    canvas.line({ l.solid.left, l.widthMarkerY }, { l.solid.right, l.widthMarkerY });
    DRAWARROWHEAD(canvas, l.solid.left, l.widthMarkerY, a, 2);
    DRAWARROWHEAD(canvas, l.solid.right, l.widthMarkerY, a, 3);
    const QString width = QStringLiteral("Width");
    textAt(canvas, centred(l.solid.left, l.solid.right, canvas.textWidth(width)),
        add(l.widthMarkerY, -canvas.textHeight(width) / 2), width);
    canvas.line({ l.heightMarkerX, l.solid.top }, { l.heightMarkerX, l.solid.bottom });
    DRAWARROWHEAD(canvas, l.heightMarkerX, l.solid.top, a, 0);
    DRAWARROWHEAD(canvas, l.heightMarkerX, l.solid.bottom, a, 1);
    const QString height = QStringLiteral("Height");
    textAt(canvas, add(l.heightMarkerX, -canvas.textWidth(height) / 2),
        centred(l.solid.top, l.solid.bottom, canvas.textHeight(height)), height);

    const qint32 x = l.textAt.x();
    qint32 y = l.textAt.y();
    // Every line advances by the height of "W", whatever its own text.
    const qint32 h = canvas.textHeight(QStringLiteral("W"));
    auto line = [&](const QString& text) {
        textAt(canvas, x, y, text);
        y = add(y, h);
    };
    line(QStringLiteral("Desired measurements:"));
    // This line does not advance y itself; the next step adds the line height and a 5 mm gap
    // before the instructions.
    textAt(canvas, x, y,
        QStringLiteral("Width=") + t.desiredWidth + QStringLiteral(" Height=") + t.desiredHeight
            + QStringLiteral(" Left=") + t.desiredLeft + QStringLiteral(" Top=") + t.desiredTop);
    y = add(y, add(R(markerGap * pxY), h));
    line(QStringLiteral("Instructions:"));
    line(QStringLiteral("Measure the Width and Height of solid box as accurately as"));
    line(QStringLiteral("possible and enter your measurements on the calibration form."));
    line(QStringLiteral("Print another test page and measure Left and Top of dashed box."));
    line(QStringLiteral("Note: For Left and Top measure from the edge of the paper even"));
    line(QStringLiteral("if your printer does not print to the edge."));
    line(QStringLiteral("Print another test page and the dotted box should have the desired"));
    line(QStringLiteral("measurements as a result of the calculation based on the entered"));
    line(QStringLiteral("measurements of the solid and dashed boxes which are:"));
    line(QStringLiteral("Width: ") + t.newWidth);
    line(QStringLiteral("Height: ") + t.newHeight);
    line(QStringLiteral("Left: ") + t.newLeft);
    line(QStringLiteral("Top: ") + t.newTop);
    // The empty text still advances y, which leaves a blank line.
    line(QString());
    line(QStringLiteral("Last calibration data:"));
    line(QStringLiteral("Printer name: ") + t.printerName);
    line(QStringLiteral("Last calibrated: ") + t.calibrated);
    // The indent is the label's width plus trailing spaces; the label shares its row with the
    // first indented line.
    const qint32 indented = add(x, canvas.textWidth(QStringLiteral("Last calibration:     ")));
    textAt(canvas, x, y, QStringLiteral("Last calibration:"));
    auto indentedLine = [&](const QString& text) {
        textAt(canvas, indented, y, text);
        y = add(y, h);
    };
    indentedLine(QStringLiteral("Width: ") + t.lastWidth);
    indentedLine(QStringLiteral("Height: ") + t.lastHeight);
    indentedLine(QStringLiteral("Left: ") + t.lastLeft);
    indentedLine(QStringLiteral("Top: ") + t.lastTop);
}
