/*
 * Drives the main window's print and printer setup commands end to end: every print document the
 * program opens is replaced by a recorder, and every modal dialog is answered by a script. Before
 * the windows are built, the fixture installs the recorder factory and a default answer that
 * rejects each dialog. A test then loads a one-label-a-sheet layout and data, scripts the print
 * dialog and triggers the command's action. The recorder turns the drawing into a list of events,
 * one entry per drawn page, and tests compare that list with what the page range, copies,
 * collation and abort paths should produce. The option tests call the print commands' static
 * helpers directly.
 */
#include "currentprinter.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "printersetup.h"
#include "printjob.h"
#include "scripteddialog.h"
#include "spool.h"
#include "windows.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "errorreport.h"
#include "job.h"
#include "programvalues.h"
#include "recordingcanvas.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the print loop did with its document: "begin", each page as the first record line drawn
// on it ("-" for a sheet without data, "T" for outlines only), "new", "abort", "end".
struct Recorded {
    // Compared whole by the tests; a page entry appears only for a page on which something was
    // drawn.
    QStringList events;
    // One target for each document opened, so its size counts how many prints were started.
    std::vector<PrintTarget> targets;
    // The main window printer's copy count at each flushed page, which shows it is held at 1 while
    // the program makes the copies itself.
    std::vector<int> dialogCopiesAtPages;
    // What was drawn on the last page.
    std::vector<RecordingCanvas::Call> lastPage;
    // When false, beginDoc still reports success but isPrinting answers false afterwards, and the
    // program then says it is not printing.
    bool beginPrints = true;
    bool beginSucceeds = true;
    // Any non-empty text makes endDoc fail and is what errorText reports.
    QString endError;
    // Runs after each new page (the pages drawn so far); a test asks to close the window here.
    std::function<void(int)> afterNewPage;
};

// Print document that draws onto its own recording canvas and, at each page break, abort or end,
// condenses the page into one event of the shared Recorded.
class RecordingDocument : public PrintDocument {
public:
    RecordingDocument(Recorded& r, const PrintTarget& target)
        : m_r(r)
    {
        m_r.targets.push_back(target);
    }
    bool beginDoc() override
    {
        m_r.events << "begin";
        // Open only if begin both succeeds and is meant to print, so isPrinting can disagree with
        // the success returned.
        m_open = m_r.beginPrints && m_r.beginSucceeds;
        return m_r.beginSucceeds;
    }
    bool isPrinting() const override { return m_open; }
    PrinterDescription description() const override
    {
        PrinterDescription d;
        d.name = "Recorder";
        d.resolutionX = d.resolutionY = 300;
        // description is const, yet the program draws through the canvas it hands out, so the
        // pointer is cast to a writable one.
        d.canvas = const_cast<RecordingCanvas*>(&m_canvas);
        return d;
    }
    void newPage() override
    {
        // The page just drawn is logged before "new", so events read page, new, page. afterNewPage
        // sees a count that includes that page.
        flushPage();
        m_r.events << "new";
        if (m_r.afterNewPage)
            m_r.afterNewPage(m_pages);
    }
    void abortDoc() override
    {
        // A page partly drawn when the print is aborted still shows up before "abort".
        flushPage();
        m_r.events << "abort";
        m_open = false;
    }
    bool endDoc() override
    {
        flushPage();
        m_r.events << "end";
        m_open = false;
        return m_r.endError.isEmpty();
    }
    QString errorText() const override { return m_r.endError; }

private:
    // Turns the canvas into one event: the rest of the first text box starting with "Name " ("Name
    // 3" gives "3"), otherwise "T" when only other text boxes were drawn, otherwise "-". An empty
    // canvas logs nothing and is not counted.
    void flushPage()
    {
        if (m_canvas.calls.empty())
            return;
        ++m_pages;
        QString page = "-";
        // Only text boxes are looked at, and the loop stops at the first Name line, so later text
        // cannot replace it.
        for (const auto& c : m_canvas.only({ RecordingCanvas::Kind::TextRect }))
            if (c.text.startsWith("Name ")) {
                page = c.text.mid(5);
                break;
            } else if (page == "-")
                page = "T";
        m_r.events << page;
        m_r.lastPage = m_canvas.drawing();
        // Cleared so the next page starts with no calls; the emptiness check at the top depends on
        // this.
        m_canvas.clear();
        // Skipped when no main form exists.
        if (FormMAIN())
            m_r.dialogCopiesAtPages.push_back(FormMAIN()->printCommands().printer().copyCount());
    }
    Recorded& m_r;
    RecordingCanvas m_canvas;
    bool m_open = false;
    int m_pages = 0;
};

class PrintCommandTest : public WindowTest {
protected:
    // Runs before the windows are built, so every document opened during a test is a recorder and
    // any dialog a test does not script is rejected.
    void beforeWindows() override
    {
        openPrintDocument() = [this](const PrintTarget& t) -> std::unique_ptr<PrintDocument> {
            return std::make_unique<RecordingDocument>(recorded, t);
        };
        modalRun() = [](QDialog&) { return int(QDialog::Rejected); };
    }
    // One label a sheet, so that sheet n holds record n - 1.
    void makeSheet()
    {
        WindowTest::makeSheet(
            { .across = 1, .down = 1, .margin = 10000, .width = 100000, .height = 50000 });
    }
    // Starts at label 1 and prints each record once, so with one label a sheet each record gets
    // its own sheet. Tests that need other positions change these values after loading.
    void loadText(const QByteArray& text)
    {
        const QString path = tempPath("data.txt");
        ASSERT_TRUE(writeFileBytes(path, text));
        ASSERT_TRUE(OPENDATAFILE(path));
        CURRENTJOB()->DATAINFO().STARTLABNUM = 1;
        CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
    }
    void loadData(int records)
    {
        QByteArray text;
        // Each record is a "Name n" line and a street line closed by an empty line, with CRLF line
        // ends.
        for (int i = 1; i <= records; ++i)
            text += "Name " + QByteArray::number(i) + "\r\nStreet\r\n\r\n";
        loadText(text);
    }
    // Answers the print dialog: records what it was handed, chooses the pages (0: all), the
    // copies and the collation, a PDF file as the printer, and prints.
    ModalExec answerPrint(int from, int to, int copies, bool collate)
    {
        // handedIn and copiesShown capture the dialog's state before the script changes it.
        return scripted([=, this](QDialog& d) {
            auto* dialog = dynamic_cast<QPrintDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            QPrinter* p = dialog->printer();
            handedIn = { dialog->minPage(), dialog->maxPage(), p->fromPage(), p->toPage() };
            copiesShown = p->copyCount();
            // With from 0 the printer's range is left as it came, which prints all pages.
            if (from > 0) {
                p->setPrintRange(QPrinter::PageRange);
                p->setFromTo(from, to);
            }
            p->setCopyCount(copies);
            p->setCollateCopies(collate);
            // Output to a file, so no real printer queue is needed.
            p->setOutputFileName(tempPath("out.pdf"));
            dialog->done(QDialog::Accepted);
        });
    }
    // The boxes but the one that says the machine has no printer (these tests print to files).
    std::vector<RecordingPrompt::Box> boxes() const
    {
        // Filtered by exact text, so a box with any other wording still counts.
        std::vector<RecordingPrompt::Box> shown;
        for (const auto& b : prompt.boxes)
            if (b.text != "No printer is installed.\nYou can still print to a PDF file.")
                shown.push_back(b);
        return shown;
    }
    QStringList errorBoxes() const
    {
        QStringList texts;
        for (const auto& b : boxes())
            texts << b.text;
        return texts;
    }
    // Error log kept in the program folder; tests look for its numbered error lines.
    QString logText() { return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT")); }

    Recorded recorded;
    std::array<int, 4> handedIn {}; // min, max, from, to
    int copiesShown = 0;
};

// One print run: the pages printed, the copies the queue is asked to make, and the last page the
// dialog offers.
struct LoopCase {
    const char* what;
    int records; // -1: no data file
    int from, to, copies; // from 0: all pages
    bool collate;
    QStringList events;
    int queueCopies; // copies the queue makes
    int maxPage;
};

class PrintLoop : public PrintCommandTest, public ::testing::WithParamInterface<LoopCase> { };

TEST_P(PrintLoop, PagesCopiesAndRange)
{
    const LoopCase& c = GetParam();
    makeSheet();
    if (c.records >= 0)
        loadData(c.records);
    ScopedModalRun run(answerPrint(c.from, c.to, c.copies, c.collate));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    // Streams the texts of all prompts so a failure shows what the program said.
    EXPECT_EQ(recorded.events, c.events) << c.what << prompt.texts().join("|").toStdString();
    EXPECT_EQ(handedIn[0], 1) << c.what;
    EXPECT_EQ(handedIn[1], c.maxPage) << c.what;
    // Exactly one document is opened whatever the copies and collation, because copies are made by
    // drawing pages again, not by opening again.
    ASSERT_EQ(recorded.targets.size(), 1u) << c.what;
    EXPECT_EQ(recorded.targets[0].copies, c.queueCopies) << c.what;
    EXPECT_EQ(recorded.targets[0].outputFile, tempPath("out.pdf")) << c.what;
    // The dialog's count is 1 while the program makes the copies (no queue makes them for a
    // file), and comes back after.
    for (int during : recorded.dialogCopiesAtPages)
        EXPECT_EQ(during, 1) << c.what;
    EXPECT_EQ(main->printCommands().printer().copyCount(), c.copies) << c.what;
    EXPECT_TRUE(errorBoxes().isEmpty()) << errorBoxes().join("|").toStdString();
    EXPECT_FALSE(main->printCommands().isPrinting());
}

// Collated prints the range 2 to 4 three times in order; uncollated prints each page three times
// before moving to the next. A range reaching past the last page stops at page 3, and with no data
// file the single empty sheet is printed once per copy.
INSTANTIATE_TEST_SUITE_P(Table, PrintLoop,
    ::testing::Values(LoopCase { "collated", 5, 2, 4, 3, true,
                          { "begin", "2", "new", "3", "new", "4", "new", "2", "new", "3", "new",
                              "4", "new", "2", "new", "3", "new", "4", "end" },
                          1, 5 },
        LoopCase { "uncollated to a file", 5, 2, 4, 3, false,
            { "begin", "2", "new", "2", "new", "2", "new", "3", "new", "3", "new", "3", "new", "4",
                "new", "4", "new", "4", "end" },
            1, 5 },
        LoopCase { "all pages", 2, 0, 0, 1, false, { "begin", "1", "new", "2", "end" }, 1, 2 },
        LoopCase { "no data file", -1, 0, 0, 2, true, { "begin", "-", "new", "-", "end" }, 1, 1 },
        LoopCase { "range beyond the last page", 3, 2, 9, 1, false,
            { "begin", "2", "new", "3", "end" }, 1, 3 }));

// Lines without a record give a page count of 0, yet the dialog offers and preselects page 1
// alone, and an empty sheet is printed.
TEST_F(PrintCommandTest, LinesWithoutRecordsOfferPageOneAndPrintAnEmptySheet)
{
    makeSheet();
    loadText("\r\n\r\n\r\n");
    ASSERT_EQ(CURRENTJOB()->PAGECOUNT(), 0);
    ScopedModalRun run(answerPrint(0, 0, 1, false));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    EXPECT_EQ(handedIn, (std::array<int, 4> { 1, 1, 1, 1 }));
    EXPECT_EQ(recorded.events, QStringList({ "begin", "-", "end" }));
}

// With one label a sheet, starting at label 65534 puts the single record on sheet 65534, which the
// dialog still offers. One label later the job goes over the limit.
TEST_F(PrintCommandTest, PageLimit)
{
    makeSheet();
    loadData(1);
    // Sheet n holds the record when it starts at label n.
    CURRENTJOB()->DATAINFO().STARTLABNUM = 65534;
    ScopedModalRun run(scripted([this](QDialog& d) {
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        handedIn = { dialog.minPage(), dialog.maxPage(), dialog.printer()->fromPage(),
            dialog.printer()->toPage() };
    }));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    EXPECT_EQ(handedIn, (std::array<int, 4> { 1, 65534, 1, 65534 }));
    EXPECT_TRUE(boxes().empty());

    CURRENTJOB()->DATAINFO().STARTLABNUM = 65535;
    // The second click is refused before any dialog, since handedIn still holds the first run's
    // values. The limit message is boxed, beeped once and logged as error 10.
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    const QString message = "Your job contains 65535 pages.\n\rWindows print routine "
                            "curently\n\rsupports a maximum of 65534 pages.";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, message);
    EXPECT_EQ(prompt.beeps, 1);
    EXPECT_TRUE(logText().contains("Error[10]: " + message));
    EXPECT_EQ(handedIn, (std::array<int, 4> { 1, 65534, 1, 65534 }));
    // Cancelled: nothing printed.
    EXPECT_TRUE(recorded.events.isEmpty());
}

// Two collated copies of pages 2 to 4 make six pages, which the progress label counts. The close
// request comes after the fourth page, the first page of the second copy.
TEST_F(PrintCommandTest, CloseRequestDuringTheSecondCopyDiscardsTheWholeDocument)
{
    makeSheet();
    loadData(5);
    // Marked unchanged so that closing asks only about aborting, which the prepared Yes answers.
    CURRENTJOB()->setALTERED(false);
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    prompt.answers = { Prompt::Button::Yes };
    recorded.afterNewPage = [this](int pages) {
        EXPECT_TRUE(main->printCommands().isPrinting());
        EXPECT_FALSE(main->menuBar()->isEnabled());
        EXPECT_FALSE(main->centralWidget()->isEnabled());
        auto* progress = main->findChild<QLabel*>("LabelPRINTPROGRESS");
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->text(), PrintCommands::progressText(pages, 6));
        if (pages == 4) {
            // The user closes the window and agrees to abort: the window stays.
            bool canClose = true;
            main->FormCloseQuery(canClose);
            EXPECT_FALSE(canClose);
            EXPECT_TRUE(globals().PRINTABORT);
        }
    };
    ScopedModalRun run(answerPrint(2, 4, 2, true));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    // The print stops at the next page after the request, and the document is aborted rather than
    // ended.
    EXPECT_EQ(recorded.events,
        QStringList({ "begin", "2", "new", "3", "new", "4", "new", "2", "new", "abort" }));
    // Once the loop ends, the abort flag is reset and the copy count and enabled controls are
    // given back.
    EXPECT_FALSE(globals().PRINTABORT);
    EXPECT_EQ(main->printCommands().printer().copyCount(), 2);
    EXPECT_TRUE(main->menuBar()->isEnabled());
    EXPECT_TRUE(main->centralWidget()->isEnabled());
    EXPECT_FALSE(main->printCommands().isPrinting());
    ASSERT_EQ(boxes().size(), 1u); // the close request's question only
}

TEST_F(PrintCommandTest, TemplatePrintNeedsNoDialog)
{
    makeSheet();
    loadData(5);
    // The start label and a copy count of 4 show that the template print ignores both: it prints
    // page 1 once and leaves the count unchanged.
    CURRENTJOB()->DATAINFO().STARTLABNUM = 3;
    main->printCommands().printer().setCopyCount(4);
    int dialogs = 0;
    ScopedModalRun run([&dialogs](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
    // Without any printer it says so and prints nothing.
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTTEMPLATE"));
    EXPECT_TRUE(recorded.events.isEmpty());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "No printer is installed.");

    setCurrentPrinterName("Recorder");
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTTEMPLATE"));
    EXPECT_EQ(dialogs, 0);
    // Page 1 with the outline and its placeholder number, and no data.
    EXPECT_EQ(recorded.events, QStringList({ "begin", "T", "end" }));
    EXPECT_EQ(recorded.targets.back().queue, "Recorder");
    EXPECT_EQ(main->printCommands().printer().copyCount(), 4);
    // Any other sender prints nothing.
    main->PRINTJOBClick(main->findChild<QAction*>("Setupprinter1"));
    EXPECT_EQ(recorded.targets.size(), 1u);
}

TEST_F(PrintCommandTest, APageThatFailsToDrawEndsThePrintAndDiscardsTheDocument)
{
    makeSheet();
    loadData(3);
    // A picture that exists but does not load: the renderer fails at the start of the page.
    CURRENTJOB()->DATAINFO().PicFileName = temp.path();
    ScopedModalRun run(answerPrint(0, 0, 1, false));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    // Nothing drawn on the failed page, and the document discarded.
    EXPECT_EQ(recorded.events, QStringList({ "begin", "-", "abort" }));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, Prompt::Kind::Error);
    EXPECT_FALSE(main->printCommands().isPrinting());

    // The next print begins as usual.
    CURRENTJOB()->DATAINFO().PicFileName.clear();
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    // mid(3) skips the failed run's three events; the next run starts fresh at page 1.
    EXPECT_EQ(recorded.events.mid(3), QStringList({ "begin", "1", "new", "2", "new", "3", "end" }));
}

TEST_F(PrintCommandTest, ARefusedDocumentIsReportedAndLoggedAndChangesNothing)
{
    makeSheet();
    loadData(2);
    CURRENTJOB()->setALTERED(false);
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    // A failing end gives an error box naming the output file and the printer's text, and logs
    // error 12. The job stays unchanged with its two labels.
    recorded.endError = "The printer is stopped (paused).";
    ScopedModalRun run(answerPrint(0, 0, 1, false));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(boxes()[0].text.contains("Nothing was printed"));
    EXPECT_TRUE(boxes()[0].text.contains(tempPath("out.pdf")));
    EXPECT_TRUE(boxes()[0].text.contains("The printer is stopped (paused)."));
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed"));
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 2);
}

TEST_F(PrintCommandTest, NotPrintingAfterBeginIsSaidAndThePagesGoOnRegardless)
{
    makeSheet();
    loadData(2);
    // Begin reports success but isPrinting answers false, so the program informs the user and
    // keeps printing.
    recorded.beginPrints = false;
    ScopedModalRun run(answerPrint(0, 0, 1, false));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Not printing?");
    EXPECT_EQ(boxes()[0].kind, Prompt::Kind::Information);
    EXPECT_EQ(recorded.events, QStringList({ "begin", "1", "new", "2", "end" }));
}

TEST_F(PrintCommandTest, DialogCancelledOrNoPrinter)
{
    makeSheet();
    loadData(2);
    // The default answer rejects the dialog, so nothing is opened and the copy count set before
    // stays 3.
    main->printCommands().printer().setCopyCount(3);
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    EXPECT_TRUE(recorded.events.isEmpty());
    EXPECT_EQ(main->printCommands().printer().copyCount(), 3);
    // No printer (the test's print system has no scheduler): one clear box, then the dialog,
    // which still prints to a file.
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "No printer is installed.\nYou can still print to a PDF file.");
}

// Print to file in the real print dialog, onto a FIFO: Print refuses it at once with the
// program's message, before anything opens it, and the dialog stays open for another name.
TEST_F(PrintCommandTest, AFifoAsTheOutputFileIsRefusedBeforeAnythingOpensIt)
{
    makeSheet();
    loadData(2);
    const QString fifo = tempPath("labels.pdf");
    // A named pipe where the PDF would go; opening it for writing blocks until a reader comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Should something open the FIFO for writing after all, a late reader lets it go on and the
    // test fails instead of hanging; so does any box of the dialog's own.
    std::atomic<bool> finished { false };
    // After about 5 seconds (100 waits of 50 ms), the thread opens the pipe for reading without
    // blocking, so a writer stuck in its open can return. It then holds the pipe open until the
    // test ends.
    std::thread rescue([&] {
        for (int i = 0; i < 100 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (finished)
            return;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        while (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(fd);
    });
    QTimer closer;
    // Rejects any visible message box every 100 ms, so a box of the dialog's own never waits
    // forever for an answer.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->reject();
    });
    closer.start(100);
    int ticks = 0;
    // Counts event loop turns: if an OK click blocked the loop, fewer than two ticks would pass in
    // 350 ms.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);

    const QString regular = tempPath("out.pdf");
    bool shown = false;
    ScopedModalRun run(scripted([&](QDialog& d) {
        shown = true;
        auto* queues = d.findChild<QComboBox*>("printers");
        auto* name = d.findChild<QLineEdit*>("filename");
        auto* buttons = d.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(queues && name && buttons);
        // The last entry is taken as the file output, which is what enables the file name edit.
        queues->setCurrentIndex(queues->count() - 1);
        ASSERT_TRUE(name->isEnabled());
        for (const QString& path : { fifo, regular }) {
            name->setText(path);
            // Twice: the dialog is used again after a refusal.
            for (int press = 0; press < (path == fifo ? 2 : 1); ++press) {
                SCOPED_TRACE(path.toStdString());
                const int ticksBefore = ticks;
                QElapsedTimer clock;
                clock.start();
                buttons->button(QDialogButtonBox::Ok)->click();
                // Each click must return within a second, with the event loop still turning,
                // whatever file was named.
                EXPECT_LT(clock.elapsed(), 1000);
                QTest::qWait(350);
                EXPECT_GE(ticks - ticksBefore, 2);
                if (path == fifo) {
                    EXPECT_TRUE(d.isVisible());
                    // Each refused press adds one error box, and the dialog stays open.
                    ASSERT_EQ(errorBoxes().size(), press + 1);
                    EXPECT_EQ(errorBoxes().back(),
                        "Nothing was printed to " + fifo + ".\nNot a regular file");
                }
            }
        }
        // After the regular name is given, the dialog is accepted and closed.
        EXPECT_FALSE(d.isVisible());
    }));
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
    // Tells the rescue thread to stop before joining it, whichever wait it is in.
    finished = true;
    rescue.join();

    EXPECT_TRUE(shown);
    struct stat st;
    // lstat checks the name itself, which must still be the pipe and not a file put in its place.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // One box for each press on the pipe's name; the regular name raised none.
    EXPECT_EQ(errorBoxes().size(), 2);
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed to " + fifo));
    // Another name is taken as before.
    ASSERT_EQ(recorded.targets.size(), 1u);
    EXPECT_EQ(recorded.targets[0].outputFile, regular);
    EXPECT_EQ(recorded.events.first(), "begin");
}

// One printer setup run: the template's orientation and changed flag before, the script that
// answers the dialog, and the orientation and job changed flag expected after.
struct SetupCase {
    const char* what;
    bool landscapeBefore;
    bool templateOnlyChanged;
    std::function<void(TPrinterSetupDialog&)> answer;
    bool landscapeAfter;
    bool jobChanged;
};

class PrinterSetup : public PrintCommandTest, public ::testing::WithParamInterface<SetupCase> { };

TEST_P(PrinterSetup, OrientationGoesBackIntoTheTemplate)
{
    const SetupCase& c = GetParam();
    makeSheet();
    TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
    t.LANDSCAPE = c.landscapeBefore;
    // The template may be marked changed while the job is not, and the job's flag must pick this
    // up.
    t.ALTERED = c.templateOnlyChanged;
    CURRENTJOB()->setALTERED(false);
    bool shownLandscape = false;
    ScopedModalRun run(scripted([&](QDialog& d) {
        auto& dialog = dynamic_cast<TPrinterSetupDialog&>(d);
        shownLandscape = dialog.RadioLandscape->isChecked();
        c.answer(dialog);
    }));
    main->Setupprinter1Click();
    EXPECT_EQ(shownLandscape, c.landscapeBefore) << c.what;
    EXPECT_EQ(t.LANDSCAPE, c.landscapeAfter) << c.what;
    EXPECT_EQ(CURRENTJOB()->ALTERED(), c.jobChanged) << c.what;
    // The template's own flag counts in the job's: after the command the job holds it too.
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    EXPECT_EQ(CURRENTJOB()->ALTERED(), c.jobChanged) << c.what;
    // Nothing is laid out again: the paper keeps its width and height.
    EXPECT_EQ(t.PAPERMUWIDTH, 210000) << c.what;
    EXPECT_EQ(t.PAPERMUHEIGHT, 297000) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterSetup,
    ::testing::Values(SetupCase { "cancelled", false, false,
                          [](TPrinterSetupDialog& d) {
                              d.RadioLandscape->setChecked(true);
                              d.ButtonCancel->click();
                          },
                          false, false },
        SetupCase { "cancelled, template changed", false, true,
            [](TPrinterSetupDialog& d) { d.ButtonCancel->click(); }, false, true },
        SetupCase { "same orientation", true, false,
            [](TPrinterSetupDialog& d) { d.ButtonOK->click(); }, true, false },
        SetupCase { "to landscape", false, false,
            [](TPrinterSetupDialog& d) {
                d.RadioLandscape->setChecked(true);
                d.ButtonOK->click();
            },
            true, true },
        SetupCase { "to portrait", true, false,
            [](TPrinterSetupDialog& d) {
                d.RadioPortrait->setChecked(true);
                d.ButtonOK->click();
            },
            false, true }));

TEST_F(PrintCommandTest, SetUpChoiceIsTheCurrentPrinterAndOrientation)
{
    makeSheet();
    // A printer name that matches no queue, kept by setup all the same.
    setCurrentPrinterName("Gone");
    ScopedModalRun run(scripted([](QDialog& d) {
        auto& dialog = dynamic_cast<TPrinterSetupDialog&>(d);
        // A queue chosen once and gone since is still shown as the current printer.
        EXPECT_EQ(dialog.ComboPrinter->currentText(), "Gone");
        dialog.RadioLandscape->setChecked(true);
        dialog.ButtonOK->click();
    }));
    main->Setupprinter1Click();
    EXPECT_EQ(currentPrinterName(), "Gone");
    EXPECT_EQ(currentPrinterOrientation(), QPageLayout::Landscape);
    const PrinterDescription d = currentPrinterDescription();
    EXPECT_EQ(d.name, "Gone");
    // The description of the unknown queue is expected to report 600 dots.
    EXPECT_EQ(d.resolutionX, 600);
}

// Their printers are made over the test's print system, which has no scheduler, not over the
// machine's.
class PrintJobOptions : public ProgramTest { };

// Only options that the queue alone carries pass through. Pages, page set, copies, collation,
// paper and orientation are dropped as the program's own, and the empty job-billing is dropped as
// no choice. The chosen two-sided-short-edge becomes one-sided, because a printer made here has no
// two-sided choice.
TEST_F(PrintJobOptions, TheQueueGetsWhatOnlyItCanDo)
{
    const QStringList chosen { "number-up", "2", "number-up-layout", "lrtb", "job-billing", "",
        "job-priority", "50", "page-ranges", "2,4", "page-set", "odd", "copies", "3", "collate",
        "true", "media", "A5", "landscape", "true", "sides", "two-sided-short-edge" };
    using Options = std::vector<std::pair<QByteArray, QByteArray>>;
    // Pages, their set and order, copies, paper and orientation are the program's, the sides
    // come from the dialog's two-sided choice; an empty value is no choice.
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(PrintCommands::queueOptions(printer, chosen),
        (Options { { "number-up", "2" }, { "number-up-layout", "lrtb" }, { "job-priority", "50" },
            { "sides", "one-sided" } }));
}

// chosenPages takes the printer, the dialog's options, the from and to of the range (1 to 5 for
// all pages) and the last page, 5. It returns page numbers in printing order.
TEST_F(PrintJobOptions, PagesOfTheDialogsChoice)
{
    QPrinter printer(QPrinter::HighResolution);
    struct Case {
        const char* what;
        QStringList options;
        int from, to; // 0: all pages
        bool reverse;
        QList<qint32> pages;
    };
    // Worked case: even pages from 2 to 5 count 2, 3, 4 and 5 as first to fourth, so the second
    // and fourth, pages 3 and 5, are printed. A list that cannot be read falls back to the From/To
    // range.
    const Case cases[] = {
        { "page list", { "page-ranges", "2,4" }, 0, 0, false, { 2, 4 } },
        { "list in the order given", { "page-ranges", "5,1-2" }, 0, 0, false, { 5, 1, 2 } },
        { "list past the last page", { "page-ranges", "4-9,12" }, 0, 0, false, { 4, 5 } },
        { "list outside the job", { "page-ranges", "7-9" }, 0, 0, false, {} },
        { "damaged list: the range", { "page-ranges", "2-x" }, 2, 3, false, { 2, 3 } },
        { "odd", { "page-set", "odd" }, 0, 0, false, { 1, 3, 5 } },
        // The dialog counts odd and even from the first page of a From/To range.
        { "odd from an even page", { "page-set", "even" }, 2, 5, false, { 3, 5 } },
        { "even of a list", { "page-ranges", "1-4", "page-set", "even" }, 0, 0, false, { 2, 4 } },
        { "reverse", {}, 1, 3, true, { 3, 2, 1 } },
    };
    for (const Case& c : cases) {
        printer.setPrintRange(c.from > 0 ? QPrinter::PageRange : QPrinter::AllPages);
        printer.setFromTo(c.from, c.to);
        printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        EXPECT_EQ(PrintCommands::chosenPages(
                      printer, c.options, c.from > 0 ? c.from : 1, c.from > 0 ? c.to : 5, 5),
            c.pages)
            << c.what;
    }
}

// With the labels touching, an outline drawn before a neighbouring placeholder box could be
// covered by that box, so the recording checks the drawing order.
TEST_F(PrintCommandTest, TemplatePrintDrawsEveryOutlineOverThePlaceholdersWithTheThinnestLine)
{
    makeSheet();
    TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
    t.NUMACROSS = 2;
    t.NUMDOWN = 2;
    t.MUVGAP = 0; // the labels touch
    t.MULABELWIDTH = 90000;
    setCurrentPrinterName("Recorder");
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTTEMPLATE"));
    ASSERT_EQ(recorded.events, QStringList({ "begin", "T", "end" }));
    const auto& page = recorded.lastPage;
    const auto firstOutline = std::find_if(page.begin(), page.end(),
        [](const auto& c) { return c.kind == RecordingCanvas::Kind::Polyline; });
    ASSERT_NE(firstOutline, page.end());
    // Every placeholder box first, then the four outlines, none covered by a later box.
    EXPECT_EQ(std::count_if(page.begin(), firstOutline,
                  [](const auto& c) { return c.kind == RecordingCanvas::Kind::TextRect; }),
        4);
    EXPECT_EQ(page.end() - firstOutline, 4);
    for (auto c = firstOutline; c != page.end(); ++c) {
        EXPECT_EQ(c->kind, RecordingCanvas::Kind::Polyline);
        // Solid black at width 0, the thinnest line the canvas draws.
        EXPECT_EQ(c->pen, (CanvasPen { PenStyle::Solid, 0, clBlack }));
    }
}
}
