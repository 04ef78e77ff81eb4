#pragma once

#include "drawcontext.h"

#include <QString>

#include <functional>

// The printer that the calibration dialog calibrates and prints its test page on: the program's
// current printer. The dialog reaches it only through this record, so that tests put in a
// printer of their own (a recording canvas, a PDF file).
struct CalibrationPrinter {
    // The printer's name, the key of its stored calibration; empty when no printer is installed.
    std::function<QString()> name;
    // Whether a document is being printed on it.
    std::function<bool()> isPrinting;
    // Prints one page as one document: draw is called once, after the document has begun, with
    // the printer's resolution, printable-area offsets and page canvas. Returns false when the
    // page did not reach the printer; the failure has been reported to the user then.
    std::function<bool(const std::function<void(const PrinterDescription&)>& draw)> printPage;
};

// The program's current printer, in the current template's orientation (the orientation it has
// when there is no template), on its own default paper (A4 when it names none), through the
// program's spool.
CalibrationPrinter currentCalibrationPrinter();
