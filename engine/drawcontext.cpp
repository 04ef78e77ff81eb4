/*
 * Prepares drawing contexts: the preview context comes from the current engine context, and
 * SETUPPRINTERPAGE fills a context for a printer page. It reads the printer's stored calibration
 * and copies it into the program-wide values. It then turns the paper size and printer resolution
 * into device pixels per micrometre, and shifts the origin by the calibration minus the printer's
 * unprintable margin.
 */
#include "drawcontext.h"

#include "enginecontext.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"

#include <cmath>

// Follows whichever engine context is current, so each EngineScope brings a fresh preview context.
TDRAWCONTEXT& PREVIEWCONTEXT() { return engineContext().preview; }

namespace {
double readScale(const QString& section, const QString& name)
{
    const double scale = readRegReal(section, name, 1.0);
    // A stored scale outside the accepted range falls back to 1.0, meaning no correction.
    return isCalibrationScale(scale) ? scale : 1.0;
}

// Device pixels for a length: Round(thousandths of an inch x dots per inch).
qint32 devicePixels(Micrometre length, qint32 dotsPerInch)
{
    return roundHalfEven((long double)FNMUTOINCHES(length) * dotsPerInch);
}
}

bool isCalibrationScale(double scale)
{
    return std::isfinite(scale) && scale >= 100000.0 / 2147483647.0 && scale <= 100000.0;
}

PrinterCalibration readPrinterCalibration(const QString& printerName)
{
    PrinterCalibration c;
    // Without a name there is no key to read; the printer is used without correction.
    if (printerName.isEmpty())
        return c;
    const QString section = RegKeys::printer(printerName);
    c.leftShift = readRegInteger(section, RegKeys::LeftShift, 0);
    c.topShift = readRegInteger(section, RegKeys::TopShift, 0);
    c.scaleX = readScale(section, RegKeys::ScaleX);
    c.scaleY = readScale(section, RegKeys::ScaleY);
    return c;
}

bool SETUPPRINTERPAGE(TDRAWCONTEXT& context, const PrinterDescription& printer,
    Micrometre paperWidth, Micrometre paperHeight)
{
    ProgramValues& g = globals();
    const PrinterCalibration stored = readPrinterCalibration(printer.name);
    g.PRNLEFTSHIFT = stored.leftShift;
    g.PRNTOPSHIFT = stored.topShift;
    g.PRNSCALEX = stored.scaleX;
    g.PRNSCALEY = stored.scaleY;

    const qint32 dpiX = printer.resolutionX;
    const qint32 dpiY = printer.resolutionY;
    // The globals above are already updated by this point, so a false result still leaves the new
    // calibration in them.
    if (dpiX <= 0 || dpiY <= 0 || paperWidth <= 0 || paperHeight <= 0)
        return false;

    const qint32 pw = devicePixels(paperWidth, dpiX);
    const qint32 ph = devicePixels(paperHeight, dpiY);
    // The canvas origin is the printable area, so subtracting this offset puts paper position 0 at
    // the paper edge; for example, 60 pixels at 600 dpi is 0.1 inch.
    const Micrometre offX = FNINCHESTOMU(double(printer.physicalOffsetX) / dpiX);
    const Micrometre offY = FNINCHESTOMU(double(printer.physicalOffsetY) / dpiY);

    // The values are widened to 64 bits so that this difference and the sums below cannot overflow
    // before saturate32.
    context.MUOFFSETX = saturate32(qint64(g.PRNLEFTSHIFT) - offX);
    context.MUOFFSETY = saturate32(qint64(g.PRNTOPSHIFT) - offY);
    context.MURIGHT = saturate32(qint64(context.MUOFFSETX) + paperWidth);
    context.MUBOTTOM = saturate32(qint64(context.MUOFFSETY) + paperHeight);
    context.SCALEX = double((long double)pw / paperWidth * g.PRNSCALEX);
    context.SCALEY = double((long double)ph / paperHeight * g.PRNSCALEY);
    context.CANVAS = printer.canvas;
    context.TOPRINTER = true;
    return true;
}

bool SETUPPRINTERPAGE(TDRAWCONTEXT& context, const PrinterDescription& printer)
{
    if (!CURRENTJOB())
        return false;
    const TTEMPLATE& paper = CURRENTJOB()->TEMPLATE();
    return SETUPPRINTERPAGE(context, printer, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT);
}

void PRINTHOOK() { }
