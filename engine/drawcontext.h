#pragma once

#include "units.h"

#include <QString>

class Canvas;

// What the page renderer needs to know about a surface and about which sheet to draw on it. A
// plain record, copied by value; it never owns its canvas.
struct TDRAWCONTEXT {
    // The surface to draw on, not owned; null draws nothing.
    Canvas* CANVAS = nullptr;
    // Micrometres added to every paper position before it is scaled to device pixels.
    Micrometre MUOFFSETX = 0;
    Micrometre MUOFFSETY = 0;
    // The offsets plus the paper width and height, micrometres. Filled, never read by the renderer.
    Micrometre MURIGHT = 0;
    Micrometre MUBOTTOM = 0;
    // The preview zoom: font sizes are multiplied by it when TOPRINTER is false.
    double FONTSCALE = 1.0;
    // Device pixels per micrometre.
    double SCALEX = 0.0;
    double SCALEY = 0.0;
    // 0-based sheet to draw.
    qint32 PAGEINDEX = 0;
    // The highest page index of a print; filled by the print command, never read by the renderer.
    qint32 LASTPAGEINDEX = 0;
    // STARTLABNUM - 1: sheet positions left empty on the first page.
    qint32 STARTINDEX = 0;
    // RepeatLabelNum: consecutive positions that each record fills.
    qint32 REPEATCOUNT = 1;
    bool SHOWLABELS = false;
    bool SHOWTEMPLATE = false;
    // The surface is the printer: font sizes are used as they are.
    bool TOPRINTER = false;

    // Set by TJOB::PRINT: empty when the sheet was drawn, otherwise the message of the failure
    // that stopped the call before anything was drawn (a picture file that exists but does not
    // load). The caller's command shows it. The renderer changes no other field.
    QString errorText;
};

// The preview's context, program-wide. Its FONTSCALE is also the program's zoom setting
// ("MainScale"); it starts at 1.0.
TDRAWCONTEXT& PREVIEWCONTEXT();

// What SETUPPRINTERPAGE needs of a printer, filled by the program from the real printer so that the
// engine needs no printer library.
struct PrinterDescription {
    // The name under which the calibration is stored for this printer.
    QString name;
    // Device pixels per inch.
    qint32 resolutionX = 0;
    qint32 resolutionY = 0;
    // Device pixels from the paper's left (top) edge to the printable area's.
    qint32 physicalOffsetX = 0;
    qint32 physicalOffsetY = 0;
    // The page surface, whose origin is the top-left corner of the printable area. Not owned.
    Canvas* canvas = nullptr;
};

// A printer's stored calibration as printing uses it: the shifts in micrometres and the scales.
struct PrinterCalibration {
    Micrometre leftShift = 0;
    Micrometre topShift = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// Whether a scale is one that a measured reference length of whole micrometres gives: 100000
// divided by 1 up to 2^31 - 1 micrometres. Anything else (not a number, 0, negative, beyond those
// bounds) could only come from a damaged store, and no division by the length it stands for is
// safe.
bool isCalibrationScale(double scale);

// Reads the printer's calibration under "Printers\" and its escaped name, value by value: a shift
// that is not a whole number of 32 bits or a scale that fails isCalibrationScale counts as no
// calibration for that value (shift 0, scale 1); so does every value of an empty name.
PrinterCalibration readPrinterCalibration(const QString& printerName);

// Fills the printer fields of the context (CANVAS, MUOFFSETX, MUOFFSETY, MURIGHT, MUBOTTOM,
// SCALEX, SCALEY, TOPRINTER) for the printer and a paper of the given size in micrometres, after
// reading the printer's calibration into the program-wide PRNLEFTSHIFT, PRNTOPSHIFT, PRNSCALEX
// and PRNSCALEY. The other fields keep what the caller put there.
//
// A calibration value that is missing or does not convert (or a scale that is not positive) is
// taken as no calibration for that value: shift 0, scale 1. Returns false, leaving the context
// unchanged, when the printer's resolution or the paper size is not positive.
bool SETUPPRINTERPAGE(TDRAWCONTEXT& context, const PrinterDescription& printer,
    Micrometre paperWidth, Micrometre paperHeight);

// The same for the paper of the current job's template (CURRENTJOB); false without a current job.
bool SETUPPRINTERPAGE(TDRAWCONTEXT& context, const PrinterDescription& printer);

// Called by the print commands once the printer is set up. Does nothing.
void PRINTHOOK();
