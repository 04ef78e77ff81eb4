#include "currentprinter.h"

#include "job.h"
#include "labeltemplate.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace {
struct CurrentPrinter {
    QString chosen;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

CurrentPrinter& current()
{
    static CurrentPrinter printer;
    return printer;
}

// The paper as the queue sees it: upright, with the orientation turning it. A size within a few
// points of a standard one takes that size's name, which is what CUPS knows it by.
QPageSize uprightPaper(Micrometre width, Micrometre height)
{
    const double shortSide = std::max<Micrometre>(1, std::min(width, height)) / 1000.0;
    const double longSide = std::max<Micrometre>(1, std::max(width, height)) / 1000.0;
    return QPageSize(
        QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

PrintTarget plainTarget(Micrometre width, Micrometre height, QPageLayout::Orientation orientation)
{
    PrintTarget target;
    target.layout = QPageLayout(
        uprightPaper(width, height), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    target.layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    return target;
}
}

QString currentPrinterName()
{
    // A queue chosen once stays the current printer even when it has gone since: printing to it
    // then fails with the scheduler's reason instead of silently going to another printer.
    if (!current().chosen.isEmpty())
        return current().chosen;
    return defaultPrinterName();
}

void setCurrentPrinterName(const QString& queue) { current().chosen = queue; }

QPageLayout::Orientation currentPrinterOrientation() { return current().orientation; }

void setCurrentPrinterOrientation(QPageLayout::Orientation orientation)
{
    current().orientation = orientation;
}

QStringList availablePrinterNames()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Instances ("queue/instance") share their queue's calibration; list the queues.
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    names.removeDuplicates();
    return names;
}

QString defaultPrinterName()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

PrintTarget printerTarget(const QString& queue, Micrometre paperWidth, Micrometre paperHeight,
    QPageLayout::Orientation orientation)
{
    PrintTarget target = plainTarget(paperWidth, paperHeight, orientation);
    target.queue = queue.isEmpty() ? currentPrinterName() : queue;
    if (target.queue.isEmpty())
        return target;
    const QPrinterInfo info = QPrinterInfo::printerInfo(target.queue);
    if (info.isNull())
        return target; // gone: the submission reports it
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    printer.setPageSize(target.layout.pageSize());
    if (printer.resolution() > 0)
        target.resolution = printer.resolution();
    // The queue's printable area for this paper, on the paper the job asks for (a queue may offer a
    // near size in its place; the document keeps the job's).
    const QPageLayout queueLayout = printer.pageLayout();
    target.layout = QPageLayout(target.layout.pageSize(), orientation,
        queueLayout.margins(QPageLayout::Point), QPageLayout::Point);
    target.layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    return target;
}

PrintTarget fileTarget(const QString& path, Micrometre paperWidth, Micrometre paperHeight,
    QPageLayout::Orientation orientation)
{
    PrintTarget target = plainTarget(paperWidth, paperHeight, orientation);
    target.outputFile = path;
    return target;
}

PrinterDescription describeTarget(const PrintTarget& target)
{
    PrinterDescription printer;
    printer.name = target.outputFile.isEmpty() ? target.queue : QString();
    printer.resolutionX = target.resolution;
    printer.resolutionY = target.resolution;
    const QPoint offset = target.layout.paintRectPixels(target.resolution).topLeft()
        - target.layout.fullRectPixels(target.resolution).topLeft();
    printer.physicalOffsetX = offset.x();
    printer.physicalOffsetY = offset.y();
    return printer;
}

PrinterDescription currentPrinterDescription()
{
    if (!CURRENTJOB || !CURRENTJOB->TEMPLATEEXISTS())
        return {};
    const TTEMPLATE& paper = CURRENTJOB->TEMPLATE();
    return describeTarget(printerTarget(
        QString(), paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, currentPrinterOrientation()));
}
