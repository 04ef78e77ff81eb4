#include "spool.h"

#include "atomicsave.h"
#include "errorreport.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "prompt.h"
#include "regularfile.h"
#include "scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The code under which a document that did not reach its printer or file is logged.
constexpr qint32 printFailedCode = 12;

// What the scheduler says of a queue, asked just before a document is handed to it.
struct QueueStatus {
    bool known = false;
    QString reason; // why it is not known
    bool stopped = false;
    bool accepting = true;
    QString why; // the operator's words (cupsdisable -r), else the state reasons
};

QueueStatus queueStatus(SchedulerLink& link, const QString& queue)
{
    QueueStatus status;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = printerUri(queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char* const wanted[] = { "printer-state", "printer-is-accepting-jobs",
        "printer-state-reasons", "printer-state-message" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    ipp_t* response = link.ask(request, "/");
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        status.reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        ippDelete(response);
        return status;
    }
    status.known = true;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        status.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a
        = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        status.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        status.why = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (status.why.isEmpty()) {
        QStringList reasons;
        if (ipp_attribute_t* a
            = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < ippGetCount(a); ++i)
                reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
        status.why = reasons.join(QLatin1Char(','));
    }
    ippDelete(response);
    return status;
}

QString mediaName(const QPageSize& size)
{
    if (size.id() != QPageSize::Custom)
        return size.key();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width(), 0, 'f', 2).arg(mm.height(), 0, 'f', 2);
}

// The PDF writer's output on its way into the file. The writer never looks at what a write
// returned, so every byte it hands over is counted and written through at once, and the first
// failure is kept with the system's words for it.
class PdfSink : public QIODevice {
public:
    explicit PdfSink(QFile& file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Bytes the writer produced, those that did not reach the file included.
    qint64 produced() const { return m_produced; }
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_produced += size;
        if (!m_failure.isEmpty())
            return -1;
        for (qint64 done = 0; done < size;) {
            // A short write is tried again with the rest, so that a full disk gives its reason.
            const qint64 n = m_file.write(data + done, size - done);
            if (n <= 0) {
                m_failure = m_file.errorString();
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    QFile& m_file;
    qint64 m_produced = 0;
    QString m_failure;
};

// Where a document printed to path ends up: the file a link leads to, so that the link stays.
QString destinationOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    if (info.isSymLink())
        return info.symLinkTarget();
    return info.absoluteFilePath();
}
}

QString outputFileRefusal(const QString& path)
{
    if (QString refusal = saveTargetRefusal(path); !refusal.isEmpty())
        return refusal;
    // A file without write permission for its owner is not replaced, also not by root.
    const int error = readOnlyError(destinationOf(path));
    return error ? systemWords(error) : QString();
}

void removeStalePrintTemporaries(const QString& folder)
{
    // The temporary folder is empty when TMPDIR names none: nothing to look through then.
    removeStaleTemporaries(printTemporaries, folder.isEmpty() ? QDir::tempPath() : folder);
}

struct Spool::Pdf {
    QString path; // the document while it is drawn
    QString destination; // print to file: where the whole document goes; empty for a queue
    QFile file;
    std::unique_ptr<PdfSink> sink;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    std::unique_ptr<PainterCanvas> canvas;
};

Spool::Spool(PrintTarget target)
    : m_target(std::move(target))
{
}

Spool::~Spool()
{
    if (m_pdf)
        discard();
}

bool Spool::beginDoc()
{
    if (m_pdf)
        discard();
    m_error.clear();
    m_jobId = 0;
    m_pages = 0;
    if (!m_target.failure.isEmpty()) {
        m_error = m_target.failure;
        return false;
    }
    removeStalePrintTemporaries(QString());
    auto pdf = std::make_unique<Pdf>();
    QString folder = QDir::tempPath();
    if (m_target.outputFile.isEmpty() && folder.isEmpty()) {
        m_error = QStringLiteral("Cannot write the print document: the temporary folder %1 does "
                                 "not exist.")
                      .arg(qEnvironmentVariable("TMPDIR"));
        return false;
    }
    if (!m_target.outputFile.isEmpty()) {
        // A FIFO, a device or a folder under the chosen name is never replaced by a file; nor is
        // a read-only file.
        const QString refusal = outputFileRefusal(m_target.outputFile);
        pdf->destination = destinationOf(m_target.outputFile);
        if (!refusal.isEmpty()) {
            m_error = refusal;
            return false;
        }
        // The document is drawn next to where it is wanted, so that it can be renamed into
        // place whole.
        folder = QFileInfo(pdf->destination).absolutePath();
        removeStalePrintTemporaries(folder);
    }
    for (int attempt = 0;; ++attempt) {
        pdf->file.setFileName(ownedTemporaryPath(printTemporaries, folder));
        if (pdf->file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        // Only a name taken already (by another document, or anything else) is tried anew.
        struct stat st;
        const bool taken = ::lstat(QFile::encodeName(pdf->file.fileName()).constData(), &st) == 0;
        if (attempt >= 100 || !taken) {
            m_error = QStringLiteral("Cannot write the print document in %1: %2")
                          .arg(QDir::toNativeSeparators(folder), pdf->file.errorString());
            return false;
        }
    }
    pdf->path = pdf->file.fileName();
    // A queue's document waits in a shared temporary folder: for this user's eyes only. A file
    // gets a new file's permissions (or, at the end, those of the file it replaces).
    if (pdf->destination.isEmpty())
        pdf->file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_pdf = std::move(pdf);

    m_pdf->sink = std::make_unique<PdfSink>(m_pdf->file);
    m_pdf->writer = std::make_unique<QPdfWriter>(m_pdf->sink.get());
    QPdfWriter& writer = *m_pdf->writer;
    writer.setResolution(m_target.resolution);
    writer.setPageLayout(m_target.layout);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setTitle(m_target.title);
    if (!m_pdf->painter.begin(&writer) || !m_pdf->sink->failure().isEmpty()) {
        m_error = QStringLiteral("Cannot write the print document in %1: %2")
                      .arg(QDir::toNativeSeparators(folder),
                          m_pdf->sink->failure().isEmpty() ? QStringLiteral("unknown error")
                                                           : m_pdf->sink->failure());
        discard();
        return false;
    }
    m_pdf->canvas = std::make_unique<PainterCanvas>(m_pdf->painter, m_target.resolution);
    m_pages = 1;
    return true;
}

bool Spool::isPrinting() const { return m_pdf != nullptr; }

PrinterDescription Spool::description() const
{
    PrinterDescription printer = describeTarget(m_target);
    printer.canvas = m_pdf ? m_pdf->canvas.get() : nullptr;
    return printer;
}

void Spool::newPage()
{
    if (!m_pdf)
        return;
    m_pdf->writer->newPage();
    ++m_pages;
    // The user may ask to close the window during a long print; that request sets PRINTABORT.
    QCoreApplication::processEvents();
}

void Spool::abortDoc() { discard(); }

void Spool::discard()
{
    if (!m_pdf)
        return;
    m_pdf->canvas.reset();
    if (m_pdf->painter.isActive())
        m_pdf->painter.end();
    m_pdf->writer.reset();
    m_pdf->sink.reset();
    m_pdf->file.close();
    QFile::remove(m_pdf->path);
    m_pdf.reset();
}

QString Spool::finishDocument()
{
    Pdf& pdf = *m_pdf;
    pdf.canvas.reset();
    const bool ended = pdf.painter.end();
    pdf.writer.reset();
    if (!pdf.sink->failure().isEmpty())
        return pdf.sink->failure();
    if (!ended || pdf.sink->produced() == 0)
        return QStringLiteral("the PDF writer did not finish the document");
    if (!pdf.destination.isEmpty()) {
        const QFileInfo old(pdf.destination);
        if (old.exists())
            pdf.file.setPermissions(old.permissions());
    }
    // Every byte the writer produced is on the disk before the document is handed on: a full
    // disk may show only here (on a network file system, say).
    if (::fsync(pdf.file.handle()) != 0)
        return systemWords(errno);
    struct stat st;
    if (::fstat(pdf.file.handle(), &st) != 0)
        return systemWords(errno);
    if (qint64(st.st_size) != pdf.sink->produced())
        return QStringLiteral("only %1 of %2 bytes reached the disk")
            .arg(qint64(st.st_size))
            .arg(pdf.sink->produced());
    pdf.sink.reset();
    pdf.file.close();
    if (pdf.file.error() != QFileDevice::NoError)
        return pdf.file.errorString();
    return QString();
}

bool Spool::endDoc()
{
    if (!m_pdf)
        return false;
    const QString path = m_pdf->path;
    const QString destination = m_pdf->destination;
    const QString failure = finishDocument();
    bool done = false;
    if (!failure.isEmpty()) {
        m_error = QStringLiteral("Cannot write the print document in %1: %2")
                      .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), failure);
    } else if (!destination.isEmpty()) {
        // One step that replaces the old file whole or leaves it as it was.
        done = ::rename(
                   QFile::encodeName(path).constData(), QFile::encodeName(destination).constData())
            == 0;
        if (!done)
            m_error = QStringLiteral("Cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(m_target.outputFile), systemWords(errno));
    } else {
        done = submit(path);
    }
    m_pdf->file.close();
    if (!done || destination.isEmpty())
        QFile::remove(path);
    m_pdf.reset();
    return done;
}

bool Spool::submit(const QString& pdfPath)
{
    const QByteArray queue = m_target.queue.toUtf8();
    if (queue.isEmpty()) {
        m_error = QStringLiteral("No printer is installed.");
        return false;
    }

    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray copies = QByteArray::number(std::max(1, m_target.copies));
    const QByteArray media = mediaName(m_target.layout.pageSize()).toUtf8();
    count = cupsAddOption("copies", copies.constData(), count, &options);
    count = cupsAddOption("collate", m_target.collate ? "true" : "false", count, &options);
    count = cupsAddOption("media", media.constData(), count, &options);
    count = cupsAddOption("orientation-requested",
        m_target.layout.orientation() == QPageLayout::Landscape ? "4" : "3", count, &options);
    for (const auto& [name, value] : m_target.jobOptions)
        count = cupsAddOption(name.constData(), value.constData(), count, &options);
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray title
        = (m_target.title.isEmpty() ? QCoreApplication::applicationName() : m_target.title)
              .toUtf8();
    const QByteArray user = cupsUser();
    const QByteArray uri = printerUri(m_target.queue);
    const QByteArray resource = "/printers/" + queue;

    QueueStatus status;
    bool sent = false;
    int jobId = 0;
    QString refusal;
    QString unreachable;
    const SchedulerTalk talk = talkToScheduler(
        [&](SchedulerLink& link) {
            // A stopped queue would take the job and hold it: the user would think it printed.
            status = queueStatus(link, m_target.queue);
            if (!status.known || status.stopped || !status.accepting)
                return;
            ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
            ippAddString(
                request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                user.constData());
            ippAddString(
                request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                "application/pdf");
            cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
            cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
            sent = true;
            ipp_t* response = link.ask(request, resource.constData(), file.constData());
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
                a && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING)
                jobId = ippGetInteger(a, 0);
            if (jobId <= 0) {
                refusal = QString::fromUtf8(cupsLastErrorString());
                if (refusal.isEmpty())
                    refusal = QStringLiteral("unknown error");
            }
            ippDelete(response);
        },
        &unreachable);
    cupsFreeOptions(count, options);

    if (talk == SchedulerTalk::Silent) {
        // Once the whole document was sent, a scheduler that wakes up may still take it.
        m_error = sent ? printSystemSilentText()
                + QStringLiteral(" The job may still print once it answers again.")
                       : printSystemSilentText();
        return false;
    }
    if (talk == SchedulerTalk::Unreachable || !status.known) {
        m_error = QStringLiteral("The printer does not exist or cannot be reached (%1).")
                      .arg(talk == SchedulerTalk::Unreachable ? unreachable : status.reason);
        return false;
    }
    if (status.stopped) {
        m_error = QStringLiteral("The printer is stopped (%1).").arg(status.why);
        return false;
    }
    if (!status.accepting) {
        m_error = QStringLiteral("The printer is not accepting jobs (%1).").arg(status.why);
        return false;
    }
    if (jobId <= 0) {
        m_error = QStringLiteral("The printer refused the job (%1).").arg(refusal);
        return false;
    }
    m_jobId = jobId;
    return true;
}

OpenPrintDocument& openPrintDocument()
{
    OpenPrintDocument& open = appContext().openPrintDocument;
    if (!open)
        open = [](const PrintTarget& target) -> std::unique_ptr<PrintDocument> {
            return std::make_unique<Spool>(target);
        };
    return open;
}

QString printFailedMessage(const PrintTarget& target, const QString& reason)
{
    const QString where = target.outputFile.isEmpty()
        ? QStringLiteral("on \"%1\"").arg(target.queue)
        : QStringLiteral("to %1").arg(QDir::toNativeSeparators(target.outputFile));
    return QStringLiteral("Nothing was printed %1.\n%2").arg(where, reason);
}

PrintOutcome printPages(const PrintTarget& target, qint32 pageCount,
    const std::function<QString(const PrinterDescription& printer, qint32 page)>& drawPage)
{
    const auto fail = [&target](const QString& reason) {
        const QString message = printFailedMessage(target, reason);
        ERRORREPORT(printFailedCode, message, true, false);
        prompt().error(message);
        return PrintOutcome::Failed;
    };
    std::unique_ptr<PrintDocument> document = openPrintDocument()(target);
    globals().PRINTABORT = false;
    if (!document->beginDoc())
        return fail(document->errorText());
    const qint32 pages = std::max(1, pageCount);
    for (qint32 page = 0; page < pages; ++page) {
        const QString error = drawPage(document->description(), page);
        if (!error.isEmpty()) {
            document->abortDoc();
            prompt().error(error);
            return PrintOutcome::Failed;
        }
        if (page < pages - 1)
            document->newPage();
        if (globals().PRINTABORT) {
            document->abortDoc();
            globals().PRINTABORT = false;
            return PrintOutcome::Aborted;
        }
    }
    if (!document->endDoc())
        return fail(document->errorText());
    return PrintOutcome::Printed;
}
