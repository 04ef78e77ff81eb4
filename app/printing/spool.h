#pragma once

#include "currentprinter.h"
#include "programcontext.h"

#include <QString>

#include <functional>
#include <memory>

class Canvas;

// One document on its way to a printer, as the print loop drives it: begin, pages, then end or
// abort. The spool below is the real one; tests record what the loop does with their own.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    // Opens the document and its first page. False with errorText() when it could not be opened.
    virtual bool beginDoc() = 0;
    // True from a successful beginDoc until endDoc or abortDoc.
    virtual bool isPrinting() const = 0;
    // The target's description with the page surface as its canvas (null when not printing).
    virtual PrinterDescription description() const = 0;
    // Ends the current page and opens the next; pending events are served here.
    virtual void newPage() = 0;
    // Discards the document: nothing of it is printed or written.
    virtual void abortDoc() = 0;
    // Ends the last page and hands the document on. False with errorText() when it did not get
    // there; nothing then counts as printed.
    virtual bool endDoc() = 0;
    virtual QString errorText() const = 0;
};

// The spool layer: the document is drawn page by page into a temporary PDF at the target's
// resolution and page layout, and only when the whole of it is on the disk (every byte the PDF
// writer produced, written and synced) is it handed to the target's CUPS queue through libcups
// (copies, collation, paper and orientation as job options), or renamed onto the target's output
// file in one step, which replaces the old file whole or leaves it as it was. Abort deletes the
// temporary file, so nothing reaches the printer. A document that could not be written whole, an
// output file that may not be replaced (no regular file, read-only), a queue that is missing,
// stopped or not accepting jobs, a scheduler that does not answer in time, or a submission it
// refuses end the document with the reason in errorText(); the temporary file is deleted either
// way.
class Spool : public PrintDocument {
public:
    explicit Spool(PrintTarget target);
    ~Spool() override; // aborts an open document

    bool beginDoc() override;
    bool isPrinting() const override;
    PrinterDescription description() const override;
    void newPage() override;
    void abortDoc() override;
    bool endDoc() override;
    QString errorText() const override { return m_error; }

    const PrintTarget& target() const { return m_target; }
    // The scheduler's id of the submitted job; 0 before a successful submission or for a file.
    int jobId() const { return m_jobId; }
    // Pages drawn so far, the open one included.
    qint32 pageCount() const { return m_pages; }

private:
    struct Pdf;
    // Ends the drawing and makes sure the whole document is on the disk; the reason when not.
    QString finishDocument();
    bool submit(const QString& pdfPath);
    void discard();

    PrintTarget m_target;
    std::unique_ptr<Pdf> m_pdf;
    QString m_error;
    int m_jobId = 0;
    qint32 m_pages = 0;
};

// Removes the spool documents that an earlier run left in folder (the temporary folder when
// empty) and that no running program will finish: those whose writer's process is gone (killed,
// crashed). A running program's documents, and other users' files, stay. The program calls it at
// start and before each print.
void removeStalePrintTemporaries(const QString& folder);

// Why a document may not be written to path (empty when it may): no regular file there (a FIFO,
// a device, a folder), or a read-only file. Asked without opening anything under the path.
QString outputFileRefusal(const QString& path);

// How a document is opened for a target (OpenPrintDocument, programcontext.h): the spool by
// default; tests put in a recording one.
OpenPrintDocument& openPrintDocument();

enum class PrintOutcome { Printed, Aborted, Failed };

// Prints a document of pageCount pages (at least one) to the target through openPrintDocument():
// drawPage gets the description with the page's canvas (ready for SETUPPRINTERPAGE) and the 0-based
// page, and returns an empty text when it drew the page, else the message that ends the print.
// Pending events are served between pages; globals().PRINTABORT set meanwhile discards the whole
// document (and is cleared). A failure is shown in an error box; a document the queue refused is
// also logged through ERRORREPORT. The calibration page prints through here.
PrintOutcome printPages(const PrintTarget& target, qint32 pageCount,
    const std::function<QString(const PrinterDescription& printer, qint32 page)>& drawPage);

// The message of a refused or failed hand-over, as the error box and the log show it.
QString printFailedMessage(const PrintTarget& target, const QString& reason);
