#include "printjob.h"

#include "modal.h"
#include "printersetup.h"
#include "scheduler.h"
#include "schedulerrelay.h"

#include "drawcontext.h"
#include "errorreport.h"
#include "job.h"
#include "programvalues.h"
#include "prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

namespace {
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

// Where the print dialog leaves the job options that CUPS carries out (pages per sheet, the page
// list, odd or even pages, the printer's own settings): a list of names and values in a property of
// the printer's engine.
constexpr auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString cupsOption(const QStringList& options, const QString& name)
{
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name)
            return options[i + 1];
    return {};
}

// Puts the print dialog's printer on the current printer, keeping the copy count, the collate
// choice and the orientation, which a change of queue would reset. The dialog then opens on it,
// also after a print to a file.
void followCurrentPrinter(QPrinter& printer)
{
    const QString current = currentPrinterName();
    if (current.isEmpty()
        || (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == current))
        return;
    const int copies = printer.copyCount();
    const bool collate = printer.collateCopies();
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(current);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setPageOrientation(orientation);
}

// The pages of a CUPS page list ("1-3,5"), in its order; false when it is not one.
bool parsePageList(const QString& text, QList<QPair<qint32, qint32>>& ranges)
{
    for (const QString& item : text.split(u',')) {
        const QStringList ends = item.trimmed().split(u'-');
        bool firstOk = false, lastOk = false;
        const qint32 first = ends.value(0).trimmed().toInt(&firstOk);
        const qint32 last = ends.size() == 2 ? ends[1].trimmed().toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 1
            || last < first)
            return false;
        ranges.append({ first, last });
    }
    return !ranges.isEmpty();
}

void reportFailure(const QString& message)
{
    ERRORREPORT(printFailedCode, message, true, false);
    prompt().error(message);
}

// Qt's print dialog with the program's checks in front of the steps where the dialog would wait
// without a limit. Print opens an output file for appending to see that it can be written, which
// waits for a reader when it is a FIFO: a file the document may not go to is refused first, with
// the spool's reason. Print to a queue, Properties and the choice of another queue make Qt ask
// the scheduler, which waits a minute for each answer: the program asks first, under its own
// limit and with the window served, and says so when it does not answer. In either case the
// dialog stays open with the user's choices, for another file, another try or Cancel.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent)
        : QPrintDialog(printer, parent)
    {
        // The dialog's own handlers of Print, Properties and the queue list are its private
        // slots; each is run here after the program's check. Where they cannot be found, the relay
        // of PRINTJOBClick still holds the dialog's calls to the time limit.
        m_widget = findChild<QWidget*>(QStringLiteral("QPrintWidget"));
        m_queues = findChild<QComboBox*>(QStringLiteral("printers"));
        auto* properties = findChild<QPushButton*>(QStringLiteral("properties"));
        auto* buttons = findChild<QDialogButtonBox*>();
        if (!m_widget || !m_queues)
            return;
        if (buttons
            && QObject::disconnect(buttons, SIGNAL(accepted()), this, SLOT(_q_checkFields())))
            connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::printPressed);
        if (QObject::disconnect(m_queues, SIGNAL(currentIndexChanged(int)), m_widget,
                SLOT(_q_printerChanged(int)))) {
            m_shownQueue = m_queues->currentIndex();
            connect(m_queues, &QComboBox::currentIndexChanged, this, [this](int index) {
                if (index != m_shownQueue && isQueue(index) && !schedulerAnswers()) {
                    const QSignalBlocker blocker(m_queues);
                    m_queues->setCurrentIndex(m_shownQueue);
                    return;
                }
                m_shownQueue = index;
                QMetaObject::invokeMethod(
                    m_widget, "_q_printerChanged", Qt::DirectConnection, Q_ARG(int, index));
            });
        }
        if (properties
            && QObject::disconnect(
                properties, SIGNAL(clicked()), m_widget, SLOT(_q_btnPropertiesClicked()))) {
            connect(properties, &QPushButton::clicked, this, [this] {
                if (isQueue(m_queues->currentIndex()) && !schedulerAnswers())
                    return;
                QMetaObject::invokeMethod(
                    m_widget, "_q_btnPropertiesClicked", Qt::DirectConnection);
            });
        }
    }

    // Print: the program's checks, then the dialog's own (which ends in accept()).
    void printPressed()
    {
        // The file field is enabled only while "Print to file" is chosen; the dialog opens its
        // text as it stands, and writes a relative name into the home folder.
        const auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
        const bool toFile = field && field->isEnabled();
        // An empty name is the dialog's own to refuse.
        if (toFile && !field->text().isEmpty()) {
            QStringList paths { field->text() };
            if (QDir::isRelativePath(field->text()))
                paths << QDir::homePath() + QDir::separator() + field->text();
            for (const QString& path : paths) {
                if (const QString refusal = outputFileRefusal(path); !refusal.isEmpty()) {
                    reportFailure(
                        printFailedMessage(fileTarget(path, 0, 0, QPageLayout::Portrait), refusal));
                    return;
                }
            }
        } else if (!toFile && isQueue(m_queues->currentIndex()) && !schedulerAnswers()) {
            return;
        }
        QMetaObject::invokeMethod(this, "_q_checkFields", Qt::DirectConnection);
    }

private:
    // The last entry is "Print to file"; every other one a queue (or the line between them).
    bool isQueue(int index) const { return index >= 0 && index < m_queues->count() - 1; }

    QWidget* m_widget = nullptr;
    QComboBox* m_queues = nullptr;
    int m_shownQueue = -1;
};
}

// While a document is open: every command but the close request is disabled (the menus, the top
// panel and the preview), and the window shows which page is being drawn.
class PrintCommands::Busy {
public:
    Busy(PrintCommands& commands, PrintDocument& document)
        : m_commands(commands)
        , m_menusEnabled(commands.m_window.menuBar()->isEnabled())
        , m_clientEnabled(
              commands.m_window.centralWidget() && commands.m_window.centralWidget()->isEnabled())
    {
        QMainWindow& window = commands.m_window;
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
    ~Busy()
    {
        QMainWindow& window = m_commands.m_window;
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

PrintCommands::PrintCommands(QMainWindow& window)
    : m_window(window)
{
}

PrintCommands::~PrintCommands()
{
    // The dialogs belong to the window but refer to the printer, which goes first.
    delete m_printDialog;
    delete m_setupDialog;
}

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
    if (!m_printDialog)
        freshPrintDialog();
    return *m_printDialog;
}

void PrintCommands::freshPrintDialog()
{
    delete m_printDialog;
    m_printDialog = new PrintDialog(&printer(), &m_window);
    m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    m_printDialog->setOptions(QAbstractPrintDialog::PrintToFile
        | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
        | QAbstractPrintDialog::PrintShowPageSize);
}

QStringList PrintCommands::dialogOptions(const QPrinter& printer)
{
    return printer.printEngine()->property(cupsOptionsKey).toStringList();
}

QList<qint32> PrintCommands::chosenPages(const QPrinter& printer, const QStringList& options,
    qint32 fromPage, qint32 toPage, qint32 maxPage)
{
    QList<QPair<qint32, qint32>> ranges;
    if (!parsePageList(cupsOption(options, QStringLiteral("page-ranges")), ranges)) {
        ranges.clear();
        ranges.append({ fromPage, toPage });
    }
    // The dialog states odd and even relative to the first page of a From/To range, as CUPS counts
    // the pages of the document it gets; the user meant the job's own page numbers.
    QString set = cupsOption(options, QStringLiteral("page-set"));
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0) {
        if (set == QStringLiteral("odd"))
            set = QStringLiteral("even");
        else if (set == QStringLiteral("even"))
            set = QStringLiteral("odd");
    }
    QList<qint32> pages;
    for (const auto& [first, last] : ranges) {
        for (qint32 page = std::max(first, 1); page <= std::min(last, maxPage); ++page) {
            if ((set == QStringLiteral("odd") && page % 2 == 0)
                || (set == QStringLiteral("even") && page % 2 != 0))
                continue;
            pages.append(page);
        }
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

std::vector<std::pair<QByteArray, QByteArray>> PrintCommands::queueOptions(
    const QPrinter& printer, const QStringList& chosen)
{
    // The program draws exactly the chosen pages in their order, and the spool sets copies,
    // collation, paper and orientation itself.
    static const QStringList doneHere { QStringLiteral("page-ranges"), QStringLiteral("page-set"),
        QStringLiteral("outputorder"), QStringLiteral("copies"), QStringLiteral("collate"),
        QStringLiteral("media"), QStringLiteral("orientation-requested"),
        QStringLiteral("landscape"), QStringLiteral("sides") };
    std::vector<std::pair<QByteArray, QByteArray>> options;
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
        if (chosen[i].isEmpty() || chosen[i + 1].isEmpty() || doneHere.contains(chosen[i]))
            continue;
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    }
    const char* sides = "one-sided";
    if (printer.duplex() == QPrinter::DuplexShortSide)
        sides = "two-sided-short-edge";
    else if (printer.duplex() == QPrinter::DuplexLongSide
        || printer.duplex() == QPrinter::DuplexAuto)
        sides = "two-sided-long-edge";
    options.emplace_back("sides", sides);
    return options;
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

bool PrintCommands::chosenTarget(PrintTarget& target, QString& reason, bool silent) const
{
    const TTEMPLATE& paper = CURRENTJOB()->TEMPLATE();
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
    if (silent) {
        // The dialog's last call went unanswered: the queue is not asked once more.
        target
            = unansweredPrinterTarget(queue, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
        return true;
    }
    target = printerTarget(queue, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
    return true;
}

void PrintCommands::PRINTJOBClick(const QString& senderName)
{
    const bool jobPrint = senderName == QStringLiteral("PRINTJOB");
    if (!jobPrint && senderName != QStringLiteral("PRINTTEMPLATE"))
        return;
    // Events are served during a print; nothing may start a second one meanwhile.
    if (m_document || !CURRENTJOB() || !CURRENTJOB()->TEMPLATEEXISTS())
        return;
    TJOB& job = *CURRENTJOB();
    const TTEMPLATE& paper = job.TEMPLATE();
    // Before the printer is touched: Qt asks a scheduler that does not answer without a limit.
    const PrinterList printers = listPrinters();
    if (printers.silent) {
        reportFailure(printSystemSilentText());
        return;
    }

    const QPageLayout::Orientation orientation = orientationOf(paper);
    setCurrentPrinterOrientation(orientation);

    qint32 fromPage = 1;
    qint32 toPage = 1;
    qint32 maxPage = 1;
    if (jobPrint && job.DATAINFO().FILECONTENT().lineCount() > 0) {
        // Lines without a single record give no sheet; the dialog still offers page 1, which
        // prints as one empty sheet, as for a job without lines.
        maxPage = std::max(1, job.PAGECOUNT());
        toPage = maxPage;
    }
    if (maxPage > MAXPRINTPAGES) {
        ERRORREPORT(tooManyPagesCode, tooManyPagesMessage(maxPage), true, true);
        toPage = maxPage = MAXPRINTPAGES;
    }

    PrintTarget target;
    QList<qint32> pages { 1 };
    if (jobPrint) {
        if (printers.names.isEmpty())
            prompt().information(noPrinterText());
        // Qt's own calls to the scheduler, from here to the end of the dialog, go through a relay
        // that answers in place of a scheduler that has fallen silent: none of them holds the
        // window longer than the program's own limit. While the dialog is open its silence is
        // said at once; once the dialog is closed, the command says it itself.
        QObject messages;
        const SchedulerRelay relay([this, &messages] {
            QMetaObject::invokeMethod(
                &messages,
                [this] {
                    if (m_printDialog && m_printDialog->isVisible())
                        prompt().error(printSystemSilentText());
                },
                Qt::QueuedConnection);
        });
        // A new dialog every time: one made once keeps the printer and the page layout of its
        // first showing and puts them back into the printer when Print is pressed. Choices that
        // the queue carries out are the dialog's to set afresh, not leftovers of the last print.
        printer().printEngine()->setProperty(cupsOptionsKey, QStringList());
        followCurrentPrinter(printer());
        printer().setPageOrientation(orientation);
        freshPrintDialog();
        QPrintDialog& dialog = PrintDialog1();
        dialog.setMinMax(1, maxPage);
        printer().setPrintRange(QPrinter::AllPages);
        printer().setFromTo(fromPage, toPage);
        if (showModal(dialog) != QDialog::Accepted)
            return;
        if (printer().printRange() == QPrinter::PageRange && printer().fromPage() > 0) {
            fromPage = std::clamp(printer().fromPage(), 1, maxPage);
            toPage = std::clamp(printer().toPage(), fromPage, maxPage);
        }
        const QStringList options = dialogOptions(printer());
        pages = chosenPages(printer(), options, fromPage, toPage, maxPage);
        if (pages.isEmpty()) {
            prompt().information(QStringLiteral("The chosen pages are not in this job."));
            return;
        }
        QString reason;
        if (!chosenTarget(target, reason, relay.silent())) {
            prompt().error(reason);
            return;
        }
        if (target.outputFile.isEmpty())
            target.jobOptions = queueOptions(printer(), options);
        setCurrentPrinterOrientation(target.layout.orientation());
    } else {
        target = printerTarget(QString(), paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
        if (target.queue.isEmpty()) {
            prompt().error(QStringLiteral("No printer is installed."));
            return;
        }
    }

    // Collated copies are printed by the program, one document holding the chosen pages once per
    // copy; otherwise the queue makes the copies of each page. No queue makes copies of a file:
    // there the document holds uncollated copies too, each page as often as asked in a row.
    qint32 copies = 1;
    qint32 repeats = 1;
    const qint32 askedCopies = printer().copyCount();
    const bool handedCopies = jobPrint && askedCopies > 1
        && (printer().collateCopies() || !target.outputFile.isEmpty());
    if (handedCopies) {
        if (printer().collateCopies())
            copies = askedCopies;
        else
            repeats = askedCopies;
        printer().setCopyCount(1);
    }
    target.copies = printer().copyCount();
    target.collate = false;
    target.title = QCoreApplication::applicationName();

    TDRAWCONTEXT context;
    context.LASTPAGEINDEX = maxPage - 1;
    QString failure;
    QString reportedFailure;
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
            // The sheets of one copy: each chosen page once, or as many times in a row as the
            // file's uncollated copies ask.
            const qint64 sheets = qint64(pages.size()) * repeats;
            const qint32 count = saturate32(sheets * copies);
            qint32 drawn = 0;
            for (qint32 copy = 0; copy < copies && !aborted; ++copy) {
                for (qint64 i = 0; i < sheets && !aborted; ++i) {
                    showProgress(++drawn, count);
                    context.STARTINDEX = job.DATAINFO().STARTLABNUM - 1;
                    context.REPEATCOUNT = job.DATAINFO().RepeatLabelNum;
                    context.PAGEINDEX = pages[qsizetype(i / repeats)] - 1;
                    job.PRINT(context);
                    if (!context.errorText.isEmpty()) {
                        // What was drawn so far is discarded: no half document reaches the queue.
                        failure = context.errorText;
                        document->abortDoc();
                        aborted = true;
                        break;
                    }
                    if (copy < copies - 1 || i < sheets - 1)
                        document->newPage();
                    if (globals().PRINTABORT) {
                        document->abortDoc();
                        globals().PRINTABORT = false;
                        aborted = true;
                    }
                }
            }
            if (!aborted && !document->endDoc())
                reportedFailure = printFailedMessage(target, document->errorText());
        }
    }
    if (handedCopies)
        printer().setCopyCount(askedCopies);
    if (!reportedFailure.isEmpty())
        reportFailure(reportedFailure);
    else if (!failure.isEmpty())
        prompt().error(failure);
}

void PrintCommands::Setupprinter1Click()
{
    if (m_document || !CURRENTJOB() || !CURRENTJOB()->TEMPLATEEXISTS())
        return;
    TJOB& job = *CURRENTJOB();
    if (!schedulerAnswers())
        return;
    setCurrentPrinterOrientation(orientationOf(job.TEMPLATE()));
    PrinterSetupDialog1().execute();
    const bool landscape = currentPrinterOrientation() == QPageLayout::Landscape;
    const bool changed = landscape != job.TEMPLATE().LANDSCAPE;
    job.setALTERED(job.ALTERED() || changed);
    job.TEMPLATE().SETLANDSCAPE(landscape);
}
