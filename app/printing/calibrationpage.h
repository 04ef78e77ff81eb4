#pragma once

#include "canvas.h"
#include "drawcontext.h"
#include "units.h"

#include <QPoint>
#include <QString>

// The printer calibration's test page. It carries three boxes around the reference square, 100 mm
// wide and high at 50 mm from the paper's left and top edges: the solid box is the square drawn
// without correction; the dashed box is the square scaled by the entered width and height; the
// dotted box is where a print with the entered values as calibration puts the square. Markers with
// arrowheads show the user what to measure, and a block of text below the boxes repeats the
// instructions and the desired, entered and stored measurements.

// One filled black arrowhead on the canvas: apex (x, y), size in device pixels, direction 0 up,
// 1 down, 2 left, anything else right. The outline is drawn with the canvas's pen; the brush
// colour comes back as it was.
void DRAWARROWHEAD(Canvas& canvas, qint32 x, qint32 y, qint32 size, qint32 direction);

// The texts of the page's text block, each a measurement with its unit ("50 mm.").
struct CalibrationPageTexts {
    QString desiredWidth, desiredHeight, desiredLeft, desiredTop;
    QString newWidth, newHeight, newLeft, newTop;
    QString lastWidth, lastHeight, lastLeft, lastTop;
    QString printerName;
    QString calibrated;
};

// Where the page puts things, in device pixels from the printable area's top-left corner.
struct CalibrationPageLayout {
    // Right and bottom are one past the box: its outline runs through right - 1 and bottom - 1.
    PixelRect solid, dashed, dotted;
    // Left marker: (0, leftMarkerY) to (dashed.left, leftMarkerY); top marker: (topMarkerX, 0) to
    // (topMarkerX, dashed.top); width marker at y widthMarkerY across the solid box; height
    // marker at x heightMarkerX down it.
    qint32 leftMarkerY = 0;
    qint32 topMarkerX = 0;
    qint32 widthMarkerY = 0;
    qint32 heightMarkerX = 0;
    // The size of all six arrowheads: two millimetres at the horizontal resolution.
    qint32 arrowSize = 0;
    // The first line of the text block: below the lowest box by 5 mm, at the solid box's left.
    QPoint textAt;
};

// The geometry for a printer (resolution and printable-area offsets) and the calibration that the
// entered measurements stand for (shift = 50000 minus the measured left or top, scale = 100000
// divided by the measured width or height; the scales positive and finite).
// Arithmetic that leaves 32 bits saturates, so no entry can wrap a coordinate.
CalibrationPageLayout calibrationPageLayout(
    const PrinterDescription& printer, const PrinterCalibration& entered);

// Draws the whole page on the printer's canvas (printer.canvas, which must be set): the pen,
// brush and font it starts with, the boxes, the markers with their labels and the text block.
void drawCalibrationPage(const PrinterDescription& printer, const PrinterCalibration& entered,
    const CalibrationPageTexts& texts);
