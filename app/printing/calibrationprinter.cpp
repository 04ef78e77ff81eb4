#include "calibrationprinter.h"

#include "currentprinter.h"
#include "jobwindow.h"
#include "spool.h"

#include "job.h"
#include "programvalues.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {
// The paper the queue prints on when nothing else is asked for, upright, in micrometres.
QSize defaultPaper(const QString& queue)
{
    const QPageSize size = QPrinterInfo::printerInfo(queue).defaultPageSize();
    if (size.isValid()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        const QSize mu(qRound(mm.width() * 1000.0), qRound(mm.height() * 1000.0));
        if (mu.width() > 0 && mu.height() > 0)
            return mu;
    }
    return { globals().DEFAULTPAPERWIDTH, globals().DEFAULTPAPERHEIGHT };
}
}

CalibrationPrinter currentCalibrationPrinter()
{
    CalibrationPrinter p;
    p.name = [] { return currentPrinterName(); };
    p.isPrinting = [] { return jobWindow() && jobWindow()->documentPrinting(); };
    p.printPage = [](const std::function<void(const PrinterDescription&)>& draw) {
        // Like every print, the page takes the current template's orientation.
        if (CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS())
            setCurrentPrinterOrientation(CURRENTJOB()->TEMPLATE().LANDSCAPE
                    ? QPageLayout::Landscape
                    : QPageLayout::Portrait);
        const QString queue = currentPrinterName();
        const QPageLayout::Orientation orientation = currentPrinterOrientation();
        // Qt asks for the queue's paper without a time limit: the target is made first, under the
        // limit, and the paper is asked only of a scheduler that answered. One that does not
        // leaves the failure on the target, which the print then reports.
        PrintTarget target = printerTarget(
            queue, globals().DEFAULTPAPERWIDTH, globals().DEFAULTPAPERHEIGHT, orientation);
        if (target.failure.isEmpty()) {
            const QSize paper = defaultPaper(queue);
            target = printerTarget(queue, paper.width(), paper.height(), orientation);
        }
        target.title = QStringLiteral("Calibration page");
        return printPages(target, 1, [&](const PrinterDescription& printer, qint32) {
            draw(printer);
            return QString();
        }) == PrintOutcome::Printed;
    };
    return p;
}
