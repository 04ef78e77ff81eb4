/*
 * Gives the calibration dialog its printer as three callbacks. The first gives the printer's name,
 * the second is a busy test that always answers false, and the third opens one high-resolution Qt
 * document, lets the caller draw it and reports any failure as a message, an empty string meaning
 * the page went out.
 */
#include "calibrationprinter.h"

#include "paintercanvas.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// The system default printer, else the first installed one; empty when no printer is installed.
QString currentPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}
}

CalibrationPrinter currentCalibrationPrinter()
{
    CalibrationPrinter p;
    p.name = [] { return currentPrinterName(); };
    p.isPrinting = [] { return false; };
    p.printPage = [](const std::function<void(const PrinterDescription&)>& draw) {
        const QString name = currentPrinterName();
        if (name.isEmpty())
            return QStringLiteral("No printer is installed.");
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        QPainter painter;
        if (!painter.begin(&printer))
            return QStringLiteral("The printer \"%1\" could not start the document.").arg(name);
        const int dpi = printer.resolution();
        const QPageLayout layout = printer.pageLayout();
        // The printable area's top-left corner relative to the paper's own corner, in device
        // pixels at the printer's resolution.
        const QPoint offset
            = layout.paintRectPixels(dpi).topLeft() - layout.fullRectPixels(dpi).topLeft();
        PainterCanvas canvas(painter, dpi);
        draw({ name, dpi, dpi, offset.x(), offset.y(), &canvas });
        if (!painter.end())
            return QStringLiteral("The printer \"%1\" did not take the document.").arg(name);
        return QString();
    };
    return p;
}
