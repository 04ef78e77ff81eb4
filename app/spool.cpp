/*
 * Writes a print job into a PDF in a temporary file through QPrinter and QPainter. At the end the
 * file is either renamed onto the chosen output file or handed to a CUPS queue. Calls go beginDoc,
 * then drawing on the canvas that description hands out with newPage between pages, then endDoc or
 * abortDoc. The Pdf member lives only between a successful beginDoc and that end. printPages
 * drives one document from openPrintDocument in that order and checks PRINTABORT after each page.
 */
#include "spool.h"

#include "errorreport.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <vector>

namespace {
// The code under which a document that did not reach its printer or file is logged.
constexpr qint32 printFailedCode = 12;

// The CUPS error text of the last failed call, with a fallback so that a message never ends in
// empty brackets.
QString cupsReason()
{
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

QString option(const cups_dest_t* dest, const char* name)
{
    // An option the destination lacks gives an empty string, so a missing state or accepting flag
    // counts as a working printer in submit.
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

// Why the queue is stopped, as its operator said it (cupsdisable -r), which the destination's
// options do not carry.
QString stateMessage(const QByteArray& queue)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
        "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = { "printer-state-message" };
    ippAddStrings(
        request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(a, 0, nullptr));
    ippDelete(response);
    return message;
}

QString mediaName(const QPageSize& size)
{
    // A standard size passes its Qt key. A custom size of 100 by 50 mm becomes
    // "Custom.100.00x50.00mm".
    if (size.id() != QPageSize::Custom)
        return size.key();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width(), 0, 'f', 2).arg(mm.height(), 0, 'f', 2);
}
}

// Members are destroyed in reverse order, so the canvas goes before the painter it draws with, and
// the painter before the printer it paints on.
struct Spool::Pdf {
    QString path;
    QPrinter printer { QPrinter::HighResolution };
    QPainter painter;
    std::unique_ptr<PainterCanvas> canvas;
};

Spool::Spool(PrintTarget target)
    : m_target(std::move(target))
{
}

Spool::~Spool()
{
    // Without this an unfinished document would leave its temporary file behind.
    if (m_pdf)
        discard();
}

bool Spool::beginDoc()
{
    // A second beginDoc throws the unfinished document away rather than mixing pages into it.
    if (m_pdf)
        discard();
    m_error.clear();
    m_jobId = 0;
    m_pages = 0;
    // A file goes next to where it is wanted, so that it can be renamed into place whole; a queue's
    // document lives in the temporary folder until it is handed over.
    const QString folder = m_target.outputFile.isEmpty()
        ? QDir::tempPath()
        : QFileInfo(m_target.outputFile).absolutePath();
    // The XXXXXX becomes unique characters, so two runs or two documents never share a name.
    QTemporaryFile reserve(folder + QStringLiteral("/.vintor-print-XXXXXX.pdf"));
    // Keeps the reserved file after reserve leaves scope; it is closed so that QPrinter can write
    // it by name.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        m_error = QStringLiteral("Cannot write the print document in %1: %2")
                      .arg(QDir::toNativeSeparators(folder), reserve.errorString());
        return false;
    }
    reserve.close();

    m_pdf = std::make_unique<Pdf>();
    m_pdf->path = reserve.fileName();
    QPrinter& pdf = m_pdf->printer;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(m_pdf->path);
    pdf.setResolution(m_target.resolution);
    pdf.setFullPage(false);
    pdf.setPageLayout(m_target.layout);
    pdf.setCreator(QCoreApplication::applicationName());
    pdf.setDocName(m_target.title);
    if (!m_pdf->painter.begin(&pdf)) {
        m_error = QStringLiteral("Cannot write the print document %1.")
                      .arg(QDir::toNativeSeparators(m_pdf->path));
        // Removes the reserved file, since no document exists to finish.
        discard();
        return false;
    }
    m_pdf->canvas = std::make_unique<PainterCanvas>(m_pdf->painter, m_target.resolution);
    // The first page starts with painter.begin, so a begun document already counts one page.
    m_pages = 1;
    return true;
}

bool Spool::isPrinting() const { return m_pdf != nullptr; }

PrinterDescription Spool::description() const
{
    PrinterDescription printer = describeTarget(m_target);
    // Outside a document the canvas is null, so drawing code gets no stale painter.
    printer.canvas = m_pdf ? m_pdf->canvas.get() : nullptr;
    return printer;
}

void Spool::newPage()
{
    if (!m_pdf)
        return;
    // The painter carries on into the next page of the same PDF.
    m_pdf->printer.newPage();
    ++m_pages;
    // The user may ask to close the window during a long print; that request sets PRINTABORT.
    QCoreApplication::processEvents();
}

void Spool::abortDoc() { discard(); }

void Spool::discard()
{
    if (!m_pdf)
        return;
    // The canvas holds the painter, so it goes first; the painter ends before the file is removed,
    // so nothing writes to it afterwards.
    m_pdf->canvas.reset();
    if (m_pdf->painter.isActive())
        m_pdf->painter.end();
    QFile::remove(m_pdf->path);
    m_pdf.reset();
}

bool Spool::endDoc()
{
    // Returns false without touching m_error when no document is open.
    if (!m_pdf)
        return false;
    m_pdf->canvas.reset();
    // A painter that ended without error can still leave an empty file, which counts as not
    // written.
    const bool written = m_pdf->painter.end() && QFileInfo(m_pdf->path).size() > 0;
    const QString path = m_pdf->path;
    bool done = false;
    if (!written) {
        m_error = QStringLiteral("The print document %1 could not be written.")
                      .arg(QDir::toNativeSeparators(path));
    } else if (!m_target.outputFile.isEmpty()) {
        // The user chose this name in the print dialog, overwriting included.
        QFile::remove(m_target.outputFile);
        done = QFile::rename(path, m_target.outputFile);
        if (!done)
            m_error = QStringLiteral("Cannot write %1.")
                          .arg(QDir::toNativeSeparators(m_target.outputFile));
    } else {
        done = submit(path);
    }
    // After a rename the path no longer exists and this does nothing; after submit the job has
    // already been sent.
    QFile::remove(path);
    m_pdf.reset();
    return done;
}

bool Spool::submit(const QString& pdfPath)
{
    const QByteArray queue = m_target.queue.toUtf8();
    // An empty queue name means no printer was found to choose.
    if (queue.isEmpty()) {
        m_error = QStringLiteral("No printer is installed.");
        return false;
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest) {
        m_error = QStringLiteral("The printer does not exist or cannot be reached (%1).")
                      .arg(cupsReason());
        return false;
    }
    // A stopped queue would take the job and hold it: the user would think it printed.
    const QString state = option(dest, "printer-state");
    const QString accepting = option(dest, "printer-is-accepting-jobs");
    const QString reasons = option(dest, "printer-state-reasons");
    // The three values are QString copies, so the destination can be freed here.
    cupsFreeDests(1, dest);
    QString why;
    // The stop reason is fetched only when it will be shown.
    if (state == QStringLiteral("5")
        || accepting.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        why = stateMessage(queue);
        if (why.isEmpty())
            why = reasons;
    }
    if (state == QStringLiteral("5")) {
        m_error = QStringLiteral("The printer is stopped (%1).").arg(why);
        return false;
    }
    if (accepting.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        m_error = QStringLiteral("The printer is not accepting jobs (%1).").arg(why);
        return false;
    }

    cups_option_t* options = nullptr;
    int count = 0;
    // A copy count of 0 or less still asks for one copy.
    const QByteArray copies = QByteArray::number(std::max(1, m_target.copies));
    const QByteArray media = mediaName(m_target.layout.pageSize()).toUtf8();
    count = cupsAddOption("copies", copies.constData(), count, &options);
    count = cupsAddOption("collate", m_target.collate ? "true" : "false", count, &options);
    count = cupsAddOption("media", media.constData(), count, &options);
    // Landscape sends "4", every other orientation "3".
    count = cupsAddOption("orientation-requested",
        m_target.layout.orientation() == QPageLayout::Landscape ? "4" : "3", count, &options);
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray title
        = (m_target.title.isEmpty() ? QCoreApplication::applicationName() : m_target.title)
              .toUtf8();
    m_jobId = cupsPrintFile2(
        CUPS_HTTP_DEFAULT, queue.constData(), file.constData(), title.constData(), count, options);
    cupsFreeOptions(count, options);
    // A refused job leaves m_jobId at 0, so a non-zero id always means a job the queue took.
    if (m_jobId <= 0) {
        m_jobId = 0;
        m_error = QStringLiteral("The printer refused the job (%1).").arg(cupsReason());
        return false;
    }
    return true;
}

OpenPrintDocument& openPrintDocument()
{
    // A function-local static returned by reference: a caller may assign another function, and
    // every later printPages opens its documents through it.
    static OpenPrintDocument open
        = [](const PrintTarget& target) -> std::unique_ptr<PrintDocument> {
        return std::make_unique<Spool>(target);
    };
    return open;
}

QString printFailedMessage(const PrintTarget& target, const QString& reason)
{
    // Printing to queue Office gives "Nothing was printed on "Office"." with the reason on the
    // next line; printing to a file gives "to" and the native path.
    const QString where = target.outputFile.isEmpty()
        ? QStringLiteral("on \"%1\"").arg(target.queue)
        : QStringLiteral("to %1").arg(QDir::toNativeSeparators(target.outputFile));
    return QStringLiteral("Nothing was printed %1.\n%2").arg(where, reason);
}

PrintOutcome printPages(const PrintTarget& target, qint32 pageCount,
    const std::function<QString(const PrinterDescription& printer, qint32 page)>& drawPage)
{
    // Only a failure to begin or end the document is logged under printFailedCode. An error from
    // drawPage is shown as it is, without the log.
    const auto fail = [&target](const QString& reason) {
        const QString message = printFailedMessage(target, reason);
        ERRORREPORT(printFailedCode, message, true, false);
        prompt().error(message);
        return PrintOutcome::Failed;
    };
    std::unique_ptr<PrintDocument> document = openPrintDocument()(target);
    // Cleared first, so that an abort request left over from an earlier print cannot stop this
    // one.
    globals().PRINTABORT = false;
    if (!document->beginDoc())
        return fail(document->errorText());
    // A page count of 0 or less still prints one page.
    const qint32 pages = std::max(1, pageCount);
    for (qint32 page = 0; page < pages; ++page) {
        const QString error = drawPage(document->description(), page);
        if (!error.isEmpty()) {
            document->abortDoc();
            prompt().error(error);
            return PrintOutcome::Failed;
        }
        // No newPage after the last page, which would add a blank page at the end.
        if (page < pages - 1)
            document->newPage();
        if (globals().PRINTABORT) {
            document->abortDoc();
            // Cleared again so that the next print starts without the request.
            globals().PRINTABORT = false;
            return PrintOutcome::Aborted;
        }
    }
    if (!document->endDoc())
        return fail(document->errorText());
    return PrintOutcome::Printed;
}
