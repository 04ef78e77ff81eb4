#include "currentprinter.h"

#include "job.h"
#include "labeltemplate.h"
#include "programcontext.h"
#include "prompt.h"
#include "scheduler.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace {
CurrentPrinter& current() { return appContext().printer; }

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

bool currentPrinterChosen() { return !current().chosen.isEmpty(); }

QPageLayout::Orientation currentPrinterOrientation() { return current().orientation; }

void setCurrentPrinterOrientation(QPageLayout::Orientation orientation)
{
    current().orientation = orientation;
}

PrinterList listPrinters()
{
    PrinterList list;
    const SchedulerTalk talk = talkToScheduler([&list](SchedulerLink& link) {
        // Printers and classes alike; instances ("queue/instance") are only the user's option
        // sets for a queue, whose calibration they share, so only queues are listed.
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        static const char* const wanted[] = { "printer-name" };
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1,
            nullptr, wanted);
        ipp_t* response = link.ask(request, "/");
        for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
            list.names << QString::fromUtf8(ippGetString(a, 0, nullptr));
        ippDelete(response);
        if (link.silent())
            return;
        list.defaultName = QString::fromUtf8(cupsGetDefault2(link.http()));
    });
    list.names.removeDuplicates();
    if (talk == SchedulerTalk::Silent) {
        list = PrinterList();
        list.silent = true;
    }
    return list;
}

bool schedulerAnswers()
{
    if (!listPrinters().silent)
        return true;
    prompt().error(printSystemSilentText());
    return false;
}

QStringList availablePrinterNames() { return listPrinters().names; }

QString defaultPrinterName()
{
    // Asked by dialogs as they show (the calibration's names the current printer), where the
    // window's pending events must not run in between.
    QString name;
    talkToScheduler(
        [&name](SchedulerLink& link) { name = QString::fromUtf8(cupsGetDefault2(link.http())); },
        nullptr, WhileWaiting::Block);
    return name;
}

namespace {
enum class QueueState { Known, Unknown, Silent };

// Whether the scheduler knows the queue, asked under the time limit before Qt asks it again
// without one.
QueueState queueState(const QString& queue)
{
    bool known = false;
    const SchedulerTalk talk = talkToScheduler([&](SchedulerLink& link) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        const QByteArray uri = printerUri(queue);
        ippAddString(
            request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        static const char* const wanted[] = { "printer-name" };
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1,
            nullptr, wanted);
        ipp_t* response = link.ask(request, "/");
        known = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
        ippDelete(response);
    });
    if (talk == SchedulerTalk::Silent)
        return QueueState::Silent;
    return known ? QueueState::Known : QueueState::Unknown;
}
}

QByteArray printerUri(const QString& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
        "/printers/%s", queue.toUtf8().constData());
    return QByteArray(uri);
}

PrintTarget printerTarget(const QString& queue, Micrometre paperWidth, Micrometre paperHeight,
    QPageLayout::Orientation orientation)
{
    PrintTarget target = plainTarget(paperWidth, paperHeight, orientation);
    target.queue = queue.isEmpty() ? currentPrinterName() : queue;
    if (target.queue.isEmpty())
        return target;
    switch (queueState(target.queue)) {
    case QueueState::Silent:
        return unansweredPrinterTarget(target.queue, paperWidth, paperHeight, orientation);
    case QueueState::Unknown:
        return target; // gone: the submission reports it
    case QueueState::Known:
        break;
    }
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

PrintTarget unansweredPrinterTarget(const QString& queue, Micrometre paperWidth,
    Micrometre paperHeight, QPageLayout::Orientation orientation)
{
    PrintTarget target = plainTarget(paperWidth, paperHeight, orientation);
    target.queue = queue;
    target.failure = printSystemSilentText();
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
    if (!CURRENTJOB() || !CURRENTJOB()->TEMPLATEEXISTS())
        return {};
    const TTEMPLATE& paper = CURRENTJOB()->TEMPLATE();
    return describeTarget(printerTarget(
        QString(), paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, currentPrinterOrientation()));
}
