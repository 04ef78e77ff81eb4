/*
 * Runs the main window's print and printer set-up commands. A job print goes through the print
 * dialog, while a template print goes straight to the current queue. Either way the choice becomes
 * a PrintTarget, and the job draws it page by page into a PrintDocument opened through
 * openPrintDocument(). While that document is open, Busy disables the window's commands and
 * m_document blocks a second print; events served at page breaks may set globals().PRINTABORT,
 * which discards the document. The QPrinter and both dialogs are made on first use and kept, so
 * choices carry over from one print to the next.
 */
#include "printjob.h"

#include "drawcontext.h"
#include "errorreport.h"
#include "job.h"
#include "mainwindow.h"
#include "printersetup.h"
#include "programvalues.h"
#include "prompt.h"
#include "scheduler.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>

namespace {
// Logged when a job has more pages than MAXPRINTPAGES; printFailedCode has the same value the
// spool uses for a failed print.
constexpr qint32 tooManyPagesCode = 10;
constexpr qint32 printFailedCode = 12;

QString noPrinterText()
{
    return QStringLiteral("No printer is installed.\nYou can still print to a PDF file.");
}

QPageLayout::Orientation orientationOf(const TTEMPLATE& paper)
{
    return paper.LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Puts the print dialog's printer on the current printer, keeping the copy count, the collate
// choice and the orientation, which a change of queue would reset. A file choice stays as it is.
void followCurrentPrinter(QPrinter& printer)
{
    const QString current = currentPrinterName();
    // Nothing changes when no current printer is named or the dialog already has it.
    if (printer.outputFormat() != QPrinter::NativeFormat || current.isEmpty()
        || printer.printerName() == current)
        return;
    const int copies = printer.copyCount();
    const bool collate = printer.collateCopies();
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    printer.setPrinterName(current);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setPageOrientation(orientation);
}

// Used for failures of the hand-over to a queue or file; errors raised while drawing are only
// shown, not logged.
void reportFailure(const QString& message)
{
    ERRORREPORT(printFailedCode, message, true, false);
    prompt().error(message);
}
}

// While a document is open: every command but the close request is disabled (the menus, the top
// panel and the preview), and the window shows which page is being drawn.
class PrintCommands::Busy {
public:
    // Remembers whether the menu bar and central widget were enabled, so the destructor restores
    // that state rather than enabling them outright. The progress label is made once in the status
    // bar and reused by later prints.
    Busy(PrintCommands& commands, PrintDocument& document)
        : m_commands(commands)
        , m_menusEnabled(commands.m_window.menuBar()->isEnabled())
        , m_clientEnabled(
              commands.m_window.centralWidget() && commands.m_window.centralWidget()->isEnabled())
    {
        TFormMAIN& window = commands.m_window;
        commands.m_document = &document;
        window.menuBar()->setEnabled(false);
        if (window.centralWidget())
            window.centralWidget()->setEnabled(false);
        if (!commands.m_progress) {
            commands.m_progress = new QLabel(window.statusBar());
            commands.m_progress->setObjectName(QStringLiteral("LabelPRINTPROGRESS"));
            window.statusBar()->addWidget(commands.m_progress, 1);
        }
        commands.m_progress->clear();
        window.statusBar()->show();
    }
    // The document is declared before Busy in PRINTJOBClick, so Busy is destroyed first and
    // m_document never points at a destroyed document; clearing it lets the next print start.
    ~Busy()
    {
        TFormMAIN& window = m_commands.m_window;
        m_commands.m_document = nullptr;
        window.statusBar()->hide();
        window.menuBar()->setEnabled(m_menusEnabled);
        if (window.centralWidget())
            window.centralWidget()->setEnabled(m_clientEnabled);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    PrintCommands& m_commands;
    bool m_menusEnabled;
    bool m_clientEnabled;
};

PrintCommands::PrintCommands(TFormMAIN& window)
    : m_window(window)
{
}

PrintCommands::~PrintCommands()
{
    // The dialogs belong to the window but refer to the printer, which goes first.
    delete m_printDialog;
    delete m_setupDialog;
}

// Made once at high resolution and put on the current printer; the dialog edits this same object,
// so its choices are read back from it after the dialog closes.
QPrinter& PrintCommands::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        followCurrentPrinter(*m_printer);
    }
    return *m_printer;
}

QPrintDialog& PrintCommands::PrintDialog1()
{
    if (!m_printDialog) {
        m_printDialog = new QPrintDialog(&printer(), &m_window);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOptions(QAbstractPrintDialog::PrintToFile
            | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
            | QAbstractPrintDialog::PrintShowPageSize);
    }
    return *m_printDialog;
}

TPrinterSetupDialog& PrintCommands::PrinterSetupDialog1()
{
    if (!m_setupDialog)
        m_setupDialog = new TPrinterSetupDialog(&m_window);
    return *m_setupDialog;
}

bool PrintCommands::isPrinting() const { return m_document && m_document->isPrinting(); }

QString PrintCommands::tooManyPagesMessage(qint32 pages)
{
    return QStringLiteral("Your job contains ") + QString::number(pages)
        + QStringLiteral(" pages.\n\rWindows print routine curently\n\rsupports a maximum of ")
        + QString::number(MAXPRINTPAGES) + QStringLiteral(" pages.");
}

QString PrintCommands::progressText(qint32 page, qint32 pages)
{
    return QStringLiteral("Printing page %1 of %2").arg(page).arg(pages);
}

void PrintCommands::showProgress(qint32 page, qint32 pages)
{
    if (m_progress)
        m_progress->setText(progressText(page, pages));
}

// Turns what the dialog left on the printer into a target at the job's paper size. PDF output goes
// to the chosen file; a native queue also becomes the current printer. False with the reason when
// neither is set. It reads m_printer directly, so printer() must have run first.
bool PrintCommands::chosenTarget(PrintTarget& target, QString& reason) const
{
    const TTEMPLATE& paper = CURRENTJOB->TEMPLATE();
    const QPageLayout::Orientation orientation = m_printer->pageLayout().orientation();
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        if (m_printer->outputFileName().isEmpty()) {
            reason = QStringLiteral("No printer and no file were chosen.");
            return false;
        }
        target = fileTarget(
            m_printer->outputFileName(), paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
        return true;
    }
    const QString queue = m_printer->printerName();
    if (queue.isEmpty()) {
        reason = QStringLiteral("No printer is installed.");
        return false;
    }
    setCurrentPrinterName(queue);
    target = printerTarget(queue, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
    return true;
}

void PrintCommands::PRINTJOBClick(const QString& senderName)
{
    // PRINTJOB prints the job's records through the dialog; PRINTTEMPLATE prints the template on
    // the current printer without one. Any other sender does nothing.
    const bool jobPrint = senderName == QStringLiteral("PRINTJOB");
    if (!jobPrint && senderName != QStringLiteral("PRINTTEMPLATE"))
        return;
    // Events are served during a print; nothing may start a second one meanwhile.
    if (m_document || !CURRENTJOB || !CURRENTJOB->TEMPLATEEXISTS())
        return;
    TJOB& job = *CURRENTJOB;
    const TTEMPLATE& paper = job.TEMPLATE();
    // Before the printer is touched: Qt asks a scheduler that does not answer without a limit.
    const PrinterList printers = listPrinters();
    if (printers.silent) {
        reportFailure(printSystemSilentText());
        return;
    }

    const QPageLayout::Orientation orientation = orientationOf(paper);
    setCurrentPrinterOrientation(orientation);
    printer().setPageOrientation(orientation);

    // Pages are 1-based here; a template print, or a job without file lines, has exactly one page.
    qint32 fromPage = 1;
    qint32 toPage = 1;
    qint32 maxPage = 1;
    if (jobPrint && job.DATAINFO().FILECONTENT().lineCount() > 0) {
        // Lines without a single record give no sheet; the dialog still offers page 1, which
        // prints as one empty sheet, as for a job without lines.
        maxPage = std::max(1, job.PAGECOUNT());
        toPage = maxPage;
    }
    // A job of MAXPRINTPAGES + 5 pages is logged and then offered only as pages 1 to
    // MAXPRINTPAGES.
    if (maxPage > MAXPRINTPAGES) {
        ERRORREPORT(tooManyPagesCode, tooManyPagesMessage(maxPage), true, true);
        toPage = maxPage = MAXPRINTPAGES;
    }

    PrintTarget target;
    if (jobPrint) {
        if (printers.names.isEmpty())
            prompt().information(noPrinterText());
        QPrintDialog& dialog = PrintDialog1();
        // A queue chosen in the set-up dialog is the one the print dialog starts with.
        followCurrentPrinter(printer());
        dialog.setMinMax(1, maxPage);
        // The dialog always opens on all pages with the full range filled in, whatever was picked
        // last time.
        printer().setPrintRange(QPrinter::AllPages);
        printer().setFromTo(fromPage, toPage);
        if (showModal(dialog) != QDialog::Accepted)
            return;
        // A chosen range is pulled into 1..maxPage. With maxPage 5, pages 4 to 9 become 4 to 5,
        // and 6 to 2 becomes 5 to 5.
        if (printer().printRange() == QPrinter::PageRange && printer().fromPage() > 0) {
            fromPage = std::clamp(printer().fromPage(), 1, maxPage);
            toPage = std::clamp(printer().toPage(), fromPage, maxPage);
        }
        QString reason;
        if (!chosenTarget(target, reason)) {
            prompt().error(reason);
            return;
        }
        setCurrentPrinterOrientation(target.layout.orientation());
    } else {
        target = printerTarget(QString(), paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
        // An empty queue in the returned target means there is no printer to print the template
        // on.
        if (target.queue.isEmpty()) {
            prompt().error(QStringLiteral("No printer is installed."));
            return;
        }
    }

    // Collated copies are printed by the program, one document holding the range once per copy;
    // otherwise the queue makes the copies of each page.
    qint32 copies = 1;
    const bool handedCopies = jobPrint && printer().collateCopies() && printer().copyCount() > 1;
    if (handedCopies) {
        copies = printer().copyCount();
        // The printer's own count drops to 1, so the target below asks the queue for a single
        // copy; the user's count is put back at the end.
        printer().setCopyCount(1);
    }
    // Without collation the queue gets the dialog's count. Collate is always false because
    // collated copies are drawn here.
    target.copies = printer().copyCount();
    target.collate = false;
    target.title = QCoreApplication::applicationName();

    TDRAWCONTEXT context;
    context.LASTPAGEINDEX = maxPage - 1;
    QString failure;
    QString reportedFailure;
    // Nothing is opened when the target's description gives no resolution for the paper; this
    // counts as a hand-over failure.
    if (!SETUPPRINTERPAGE(context, describeTarget(target))) {
        reportedFailure = printFailedMessage(
            target, QStringLiteral("The printer reports no resolution for this paper."));
    } else {
        globals().PRINTABORT = false;
        bool aborted = false;
        PRINTHOOK();
        context.SHOWLABELS = jobPrint;
        context.SHOWTEMPLATE = !jobPrint;

        std::unique_ptr<PrintDocument> document = openPrintDocument()(target);
        Busy busy(*this, *document);
        if (!document->beginDoc()) {
            reportedFailure = printFailedMessage(target, document->errorText());
        } else {
            if (!document->isPrinting())
                prompt().information(QStringLiteral("Not printing?"));
            context.CANVAS = document->description().canvas;
            // Total sheets for the progress text: pages 2 to 4 with 3 copies give (4 - 2 + 1) * 3
            // = 9. The product is formed in 64 bits and saturated to 32.
            const qint32 pages = saturate32(qint64(toPage - fromPage + 1) * copies);
            qint32 drawn = 0;
            for (qint32 copy = 0; copy < copies && !aborted; ++copy) {
                for (qint32 page = fromPage - 1; page <= toPage - 1 && !aborted; ++page) {
                    showProgress(++drawn, pages);
                    context.STARTINDEX = job.DATAINFO().STARTLABNUM - 1;
                    context.REPEATCOUNT = job.DATAINFO().RepeatLabelNum;
                    // PAGEINDEX is 0-based, so page runs from fromPage - 1 to toPage - 1.
                    context.PAGEINDEX = page;
                    job.PRINT(context);
                    if (!context.errorText.isEmpty()) {
                        // What was drawn so far is discarded: no half document reaches the queue.
                        failure = context.errorText;
                        document->abortDoc();
                        aborted = true;
                        break;
                    }
                    // No break follows the last page of the last copy. With 2 copies of pages 1 to
                    // 2, the sheets are 1, 2, 1, 2, with three breaks.
                    if (copy < copies - 1 || page < toPage - 1)
                        document->newPage();
                    // newPage serves pending events, and a close request there sets PRINTABORT;
                    // clearing the flag lets the next print start fresh.
                    if (globals().PRINTABORT) {
                        document->abortDoc();
                        globals().PRINTABORT = false;
                        aborted = true;
                    }
                }
            }
            // An aborted document was already discarded, so only a whole one is ended and handed
            // on.
            if (!aborted && !document->endDoc())
                reportedFailure = printFailedMessage(target, document->errorText());
        }
    }
    // Restores the user's copy count so the dialog shows it the next time.
    if (handedCopies)
        printer().setCopyCount(copies);
    // Only one message is shown, and a hand-over failure takes precedence over a drawing error.
    if (!reportedFailure.isEmpty())
        reportFailure(reportedFailure);
    else if (!failure.isEmpty())
        prompt().error(failure);
}

// Opens the set-up dialog at the template's orientation and writes the chosen orientation back to
// the template; the job is marked altered only when the orientation changed. A print in progress,
// a missing template or a silent scheduler stops it first.
void PrintCommands::Setupprinter1Click()
{
    if (m_document || !CURRENTJOB || !CURRENTJOB->TEMPLATEEXISTS())
        return;
    TJOB& job = *CURRENTJOB;
    if (listPrinters().silent) {
        prompt().error(printSystemSilentText());
        return;
    }
    setCurrentPrinterOrientation(orientationOf(job.TEMPLATE()));
    PrinterSetupDialog1().execute();
    const bool landscape = currentPrinterOrientation() == QPageLayout::Landscape;
    const bool changed = landscape != job.TEMPLATE().LANDSCAPE;
    job.setALTERED(job.ALTERED() || changed);
    job.TEMPLATE().SETLANDSCAPE(landscape);
}

// The sender's object name picks the command; a null sender gives an empty name, which
// PRINTJOBClick ignores.
void TFormMAIN::PRINTJOBClick(QObject* sender)
{
    printCommands().PRINTJOBClick(sender ? sender->objectName() : QString());
}

void TFormMAIN::Setupprinter1Click() { printCommands().Setupprinter1Click(); }
