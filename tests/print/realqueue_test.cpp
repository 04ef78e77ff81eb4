/*
 * Tests printing end to end against a private CUPS scheduler and the PDF files its queues write.
 * Each test loads numbered records, drives File > Print or another print command through scripted
 * dialogs, waits until the scheduler's queues have no active job, then reads the output with
 * pdfinfo, pdftotext or a rasteriser to check page count, page order, label placement, orientation
 * or outlines. RealQueueTest points the program at the scheduler, enables and empties both queues,
 * and redirects TMPDIR before the windows are made; TearDown undoes the queue and TMPDIR changes.
 * The parameterised suites PrintSequence and PagesAtTheQueue run tables of commands or page
 * choices through the same fixture.
 */
#include "currentprinter.h"
#include "filecommands.h"
#include "formcalibprn.h"
#include "mainwindow.h"
#include "printersetup.h"
#include "printjob.h"
#include "scripteddialog.h"
#include "spool.h"
#include "windows.h"
#include "windowtest.h"

#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <optional>

namespace {
// The sheet: 3 x 4 labels of 60 x 30 mm from 10 mm left and top, 2 mm apart, on A4.
constexpr double labelLeftMm = 10, labelTopMm = 10, labelWidthMm = 60, labelHeightMm = 30,
                 gapMm = 2;
constexpr int across = 3, down = 4;

// One word that pdftotext found, with the page it is on and its box converted from points to
// millimetres by pdfWords.
struct Word {
    int page; // 0-based
    QString text;
    double xMin, yMin, xMax, yMax; // millimetres from the page's top left
};

// Runs a program and waits at most 60 seconds for it to end, then gives its standard output as
// UTF-8; standard error is not read. exitCode, when given, receives the process's exit code.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    // MultilineOption lets ^ match at the start of any line of pdfinfo's report, not only the
    // first.
    const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(run("pdfinfo", { pdf }));
    // -1 when no "Pages:" line came back, for example when the file is missing or pdfinfo fails.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::vector<Word> pdfWords(const QString& pdf)
{
    // "-bbox" makes pdftotext write each word with its box as HTML, and "-" sends that HTML to
    // standard output rather than to a file.
    const QString html = run("pdftotext", { "-bbox", pdf, "-" });
    std::vector<Word> words;
    // Starts at -1 so the first page element makes it 0; a word appended before any page element
    // would keep -1.
    int page = -1;
    // One pattern matches either the start of a page or a whole word element, so a single pass
    // meets pages and words in document order.
    const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = token.globalMatch(html);
    // Points to millimetres: 72 pt become 25.4 mm.
    const double mm = 25.4 / 72.0;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        words.push_back(
            { page, m.captured(5), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm });
    }
    return words;
}

// The first word of each page, in page order.
QStringList firstWords(const std::vector<Word>& words)
{
    // Relies on words arriving in page order: a word whose page is at or beyond the number
    // collected so far starts a new entry. A page with no words adds nothing, so the first words
    // of later pages move up in the list.
    QStringList first;
    for (const Word& w : words)
        if (w.page >= first.size())
            first << w.text;
    return first;
}

// Asks the scheduler for the queue's jobs of every user (the 0 argument), filtered by which
// (active, all and so on), and gives how many it returned; the list itself is freed at once.
int jobCount(const QString& queue, int which)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, which);
    cupsFreeJobs(n, jobs);
    return n;
}

// A Spool that lets a test act after each new page.
class WatchedSpool : public Spool {
public:
    WatchedSpool(const PrintTarget& t, std::function<void(qint32)> after)
        : Spool(t)
        , m_after(std::move(after))
    {
    }
    void newPage() override
    {
        // The base call comes first so that pageCount already includes the page just begun when
        // the callback sees it.
        Spool::newPage();
        m_after(pageCount());
    }

private:
    std::function<void(qint32)> m_after;
};

// Fixture that runs each test against the private scheduler, on a sheet of 3 x 4 labels, with
// dialogs rejected unless a test scripts them.
class RealQueueTest : public WindowTest {
protected:
    void beforeWindows() override
    {
        // The scheduler of tools/cups-test-queue.sh in this folder, for libcups, the program and
        // the CUPS commands alike.
        const QString folder = qEnvironmentVariable("VINTOR_TEST_CUPS_DIR");
        // The skip comes before queue is set, so TearDown then leaves the scheduler and TMPDIR
        // alone.
        if (folder.isEmpty())
            GTEST_SKIP() << "no private print scheduler (run through ctest)";
        queue = "PDF";
        outFolder = folder + "/out";
        usePrintSystem(folder + "/cups.sock");
        cups_dest_t* dest
            = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
        if (!dest)
            GTEST_SKIP() << "the private print scheduler is not running: " << cupsLastErrorString();
        cupsFreeDests(1, dest);
        outFolder2 = folder + "/out2";
        // Each queue is enabled and emptied, so a queue stopped or left holding jobs by an earlier
        // test cannot change this one's outcome.
        for (const QString& q : { queue, queue2 }) {
            run("cupsenable", { q });
            run("cancel", { "-a", q });
        }
        // Empty output folders let waitForOutput and nextDocument count only the files of this
        // test.
        for (const QString& f : { outFolder, outFolder2 }) {
            QDir(f).removeRecursively();
            QDir().mkpath(f);
        }
        // The spool's temporary documents go here, where the test can see that none is left.
        spoolFolder = tempPath("spool");
        QDir().mkpath(spoolFolder);
        // Kept so TearDown can put TMPDIR back.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", spoolFolder.toUtf8());
        // Any dialog a test does not script is rejected, so an unexpected dialog cannot block the
        // test.
        modalRun() = [](QDialog&) { return int(QDialog::Rejected); };
    }
    void makeWindows() override
    {
        WindowTest::makeWindows();
        // The sheet is set only after the windows exist.
        makeSheet();
    }
    void TearDown() override
    {
        // The windows go first, before the queues and TMPDIR are restored.
        windows.reset();
        // Restores only when beforeWindows got as far as naming the queue: enables the first queue
        // again, takes the indefinite hold that the two-sided test sets off the second queue,
        // cancels its held jobs and puts TMPDIR back.
        if (!queue.isEmpty()) {
            run("cupsenable", { queue });
            run("lpadmin", { "-p", queue2, "-o", "job-hold-until-default=no-hold" });
            run("cancel", { "-a", queue2 });
            qputenv("TMPDIR", m_oldTmp);
        }
        WindowTest::TearDown();
    }
    void makeSheet()
    {
        // Millimetres become micrometres: the 60 mm width becomes 60000.
        WindowTest::makeSheet({ .across = across,
            .down = down,
            .margin = Micrometre(labelLeftMm * 1000),
            .width = Micrometre(labelWidthMm * 1000),
            .height = Micrometre(labelHeightMm * 1000),
            .gap = Micrometre(gapMm * 1000) });
    }
    // Records whose first line is R<n>x, n from 0.
    void loadData(int records)
    {
        QByteArray text;
        for (int i = 0; i < records; ++i)
            text += "R" + QByteArray::number(i) + "x\r\n12 High Street\r\nSpringfield\r\n\r\n";
        const QString path = tempPath("data.txt");
        ASSERT_TRUE(writeFileBytes(path, text));
        ASSERT_TRUE(OPENDATAFILE(path));
        // With labels starting at 1 and each record printed once, record i lands on page i / 12 at
        // position i % 12.
        CURRENTJOB()->DATAINFO().STARTLABNUM = 1;
        CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
        // Both flags are cleared so a test can check that printing leaves the job unaltered.
        CURRENTJOB()->setALTERED(false);
        CURRENTJOB()->TEMPLATE().ALTERED = false;
    }
    // Answers the print dialog with the printer (a queue, or "file:" and a path), the pages (0:
    // all), the copies and the collation; before is run just before the answer.
    ModalExec answerPrint(
        const QString& printer, int from, int to, int copies, bool collate,
        std::function<void()> before = [] {})
    {
        // The returned ModalExec answers the print dialog by setting its printer directly, then
        // accepts it.
        return scripted([=](QDialog& d) {
            QPrinter* p = dynamic_cast<QPrintDialog&>(d).printer();
            if (printer.startsWith("file:")) {
                p->setOutputFormat(QPrinter::PdfFormat);
                // mid(5) drops the "file:" prefix, leaving the path of the PDF to write.
                p->setOutputFileName(printer.mid(5));
            } else {
                p->setOutputFormat(QPrinter::NativeFormat);
                p->setPrinterName(printer);
            }
            // A from of 0 leaves the dialog's default range untouched.
            if (from > 0) {
                p->setPrintRange(QPrinter::PageRange);
                p->setFromTo(from, to);
            }
            p->setCopyCount(copies);
            p->setCollateCopies(collate);
            // Runs after every choice is made but before the dialog is accepted, so a test can
            // change the scheduler between the dialog and the print, as the removed-queue test
            // does.
            before();
            d.done(QDialog::Accepted);
        });
    }
    // Triggers the same slot the File > Print action uses.
    void printJob() { main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB")); }
    // Waits until the queue has no job left to do, then gives cups-pdf's output files.
    QStringList waitForOutput(int files)
    {
        QElapsedTimer clock;
        clock.start();
        QStringList found;
        // Polls every 100 ms for up to 90 seconds until no job is active and at least the wanted
        // number of PDFs exist; on timeout it gives whatever was found, which the callers' size
        // checks then catch.
        while (clock.elapsed() < 90000) {
            found = QDir(outFolder).entryList({ "*.pdf" }, QDir::Files, QDir::Name);
            if (jobCount(queue, CUPS_WHICHJOBS_ACTIVE) == 0 && found.size() >= files)
                break;
            QThread::msleep(100);
        }
        for (QString& f : found)
            f = outFolder + "/" + f;
        return found;
    }
    QStringList spoolLeftovers() const
    {
        // Hidden files count too, so a hidden temporary document left by the spool is found.
        return QDir(spoolFolder).entryList(QDir::Files | QDir::Hidden);
    }
    // The program's error log, in which failed prints are recorded.
    QString logText() { return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT")); }

    // The second queue of tools/cups-test-queue.sh, which also offers two-sided printing.
    const QString queue2 = "PDF2";
    QString queue, outFolder, outFolder2, spoolFolder;

private:
    QByteArray m_oldTmp;
};

TEST_F(RealQueueTest, EveryRecordLandsInsideItsLabel)
{
    // The queue is the scheduler's default, so it is the current printer.
    EXPECT_EQ(currentPrinterName(), queue);
    const PrinterDescription d = currentPrinterDescription();
    EXPECT_EQ(d.name, queue);
    EXPECT_GT(d.resolutionX, 0);

    // 30 records on 12 labels a page make 3 pages, the last holding 6 labels.
    loadData(30);
    ScopedModalRun answer(answerPrint(queue, 0, 0, 1, false));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(pdfPages(out[0]), 3);
    EXPECT_TRUE(spoolLeftovers().isEmpty());

    // Each record's first word must lie inside its label, within 0.2 mm. For example R13x is on
    // page 1 at position 1, so its box must fit within 71.8 to 132.2 mm across and 9.8 to 40.2 mm
    // down.
    const std::vector<Word> words = pdfWords(out[0]);
    constexpr double tolerance = 0.2;
    for (int i = 0; i < 30; ++i) {
        const QString first = QString("R%1x").arg(i);
        const auto w = std::find_if(
            words.begin(), words.end(), [&](const Word& w) { return w.text == first; });
        ASSERT_NE(w, words.end()) << first.toStdString();
        const int position = i % (across * down);
        const double left = labelLeftMm + (position % across) * (labelWidthMm + gapMm);
        const double top = labelTopMm + (position / across) * (labelHeightMm + gapMm);
        EXPECT_EQ(w->page, i / (across * down)) << first.toStdString();
        EXPECT_GE(w->xMin, left - tolerance) << first.toStdString();
        EXPECT_GE(w->yMin, top - tolerance) << first.toStdString();
        EXPECT_LE(w->xMax, left + labelWidthMm + tolerance) << first.toStdString();
        EXPECT_LE(w->yMax, top + labelHeightMm + tolerance) << first.toStdString();
    }
}

TEST_F(RealQueueTest, CollatedCopiesComeInPageOrder)
{
    loadData(36);
    // 36 records make 3 pages; pages 2 to 3 in two collated copies give 4 pages in the order 2, 3,
    // 2, 3, whose first words are R12x and R24x.
    ScopedModalRun answer(answerPrint(queue, 2, 3, 2, true));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(pdfPages(out[0]), 4);
    EXPECT_EQ(firstWords(pdfWords(out[0])), QStringList({ "R12x", "R24x", "R12x", "R24x" }));
    // The chosen copy count is still on the program's printer after the print.
    EXPECT_EQ(main->printCommands().printer().copyCount(), 2);
}

TEST_F(RealQueueTest, AnAbortedPrintLeavesNoJobAndNoOutput)
{
    loadData(36);
    const int jobsBefore = jobCount(queue, CUPS_WHICHJOBS_ALL);
    // Answers the question the close request asks during the print.
    prompt.answers = { Prompt::Button::Yes };
    // Every print document made during this test is a WatchedSpool, so the close request arrives
    // while the second page is being drawn.
    openPrintDocument() = [this](const PrintTarget& t) -> std::unique_ptr<PrintDocument> {
        return std::make_unique<WatchedSpool>(t, [this](qint32 pages) {
            if (pages == 2) {
                bool canClose = true;
                main->FormCloseQuery(canClose);
                // The window must refuse to close while printing.
                EXPECT_FALSE(canClose);
            }
        });
    };
    ScopedModalRun answer(answerPrint(queue, 0, 0, 1, false));
    printJob();
    EXPECT_EQ(prompt.boxes.size(), 1u); // the close request's question
    // The abort flag must be cleared again once the print has ended.
    EXPECT_FALSE(globals().PRINTABORT);
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), jobsBefore);
    // Gives the queue time to write a file if a job had reached it.
    QThread::msleep(1500);
    EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(spoolLeftovers().isEmpty()) << spoolLeftovers().join(",").toStdString();
}

TEST_F(RealQueueTest, AStoppedQueueIsReportedAsFailed)
{
    loadData(3);
    int code = -1;
    // "-r" stops the queue with the reason "paper jam", which the error box must quote in the
    // queue's state.
    run("cupsdisable", { "-r", "paper jam", queue }, &code);
    ASSERT_EQ(code, 0);
    const int jobsBefore = jobCount(queue, CUPS_WHICHJOBS_ALL);
    ScopedModalRun answer(answerPrint(queue, 0, 0, 1, false));
    printJob();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(prompt.boxes[0].text.contains("\"" + queue + "\""));
    EXPECT_TRUE(prompt.boxes[0].text.contains("stopped (paper jam)"))
        << prompt.boxes[0].text.toStdString();
    // The failure also goes into the error log with its number.
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed on \"" + queue + "\""));
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), jobsBefore);
    EXPECT_TRUE(spoolLeftovers().isEmpty());
    // The data and the job's altered state stay as they were before the failed print.
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 3);
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
}

TEST_F(RealQueueTest, AQueueRemovedAfterTheDialogIsReportedAsFailed)
{
    loadData(3);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    ASSERT_NE(dest, nullptr);
    // The new queue "Gone" takes the device of the PDF queue, so it would write output like that
    // queue does.
    const QString uri
        = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    int code = -1;
    // "-E" enables the new queue, and "-P" gives it the cups-pdf PPD.
    run("lpadmin",
        { "-p", "Gone", "-E", "-v", uri, "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd" }, &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(availablePrinterNames().contains("Gone"));
    // The queue is removed after it was chosen in the dialog but before the print is sent.
    ScopedModalRun answer(answerPrint("Gone", 0, 0, 1, false, [] {
        run("lpadmin", { "-x", "Gone" });
    }));
    printJob();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_TRUE(prompt.boxes[0].text.contains("Nothing was printed on \"Gone\""))
        << prompt.boxes[0].text.toStdString();
    EXPECT_TRUE(logText().contains("Error[12]"));
    // The failed printer stays the current one.
    EXPECT_EQ(currentPrinterName(), "Gone");
    EXPECT_TRUE(spoolLeftovers().isEmpty());
}

TEST_F(RealQueueTest, PrintToFileWritesThePdfAndSendsNothing)
{
    loadData(30);
    const QString path = tempPath("labels.pdf");
    // 30 records make 3 pages; pages 2 to 3 go to the file, so it holds 2 pages starting with R12x
    // and R24x.
    ScopedModalRun answer(answerPrint("file:" + path, 2, 3, 1, false));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    EXPECT_EQ(pdfPages(path), 2);
    EXPECT_EQ(firstWords(pdfWords(path)), QStringList({ "R12x", "R24x" }));
    // Printing to a file sends no job to the queue.
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), 0);
    // No hidden temporary print document may be left in the test's temporary folder.
    EXPECT_TRUE(
        QDir(tempPath("")).entryList({ ".vintor-print-*" }, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RealQueueTest, PagesDrawnThroughTheSpoolForAnyCaller)
{
    // The calibration page prints through printPages: one page drawn by a callback.
    int drawn = 0;
    // An empty name with A4 given in micrometres (210000 x 297000) and portrait; the document
    // reaches the current printer, which is the scheduler's default queue.
    const PrintTarget target = printerTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    const PrintOutcome outcome
        = printPages(target, 1, [&](const PrinterDescription& p, qint32 page) {
              EXPECT_EQ(page, 0);
              EXPECT_NE(p.canvas, nullptr);
              EXPECT_EQ(p.name, queue);
              ++drawn;
              return QString();
          });
    EXPECT_EQ(outcome, PrintOutcome::Printed);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(waitForOutput(1).size(), 1);
}

// Whether a document was printed landscape. A queue puts a landscape page onto its upright paper
// turned, so the page size does not tell; the text does: most words of a turned page are higher
// than wide.
bool printedLandscape(const QString& pdf)
{
    int upright = 0, turned = 0;
    for (const Word& w : pdfWords(pdf)) {
        // Words of one or two characters are left out, since their boxes are close to square and
        // would not show which way the text runs.
        if (w.text.size() < 3)
            continue;
        if (w.yMax - w.yMin > w.xMax - w.xMin)
            ++turned;
        else
            ++upright;
    }
    // Most of the counted words decide the answer; a tie, or a page without counted words, counts
    // as not landscape.
    return turned > upright;
}

// The active job on a queue with the highest id, 0 when there is none.
int lastActiveJob(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(
        CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    int id = 0;
    // Job ids grow as the scheduler makes new jobs, so the highest active id is the newest held
    // job.
    for (int i = 0; i < n; ++i)
        id = std::max(id, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return id;
}

// A job's attribute as the scheduler holds it, as text; empty when the job has none.
QString jobAttribute(int job, const char* name)
{
    // Builds a Get-Job-Attributes request naming the job by its URI on localhost and the current
    // user; cupsDoRequest frees the request and gives back the scheduler's response.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    if (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[256];
        // The attribute is written as text into a 256-byte buffer, so longer values are cut.
        ippAttributeString(a, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

// A page rasterised into 8-bit grey, row by row.
struct GreyPage {
    int width = 0, height = 0;
    QByteArray pixels;
    bool dark(int x, int y) const
    {
        // A pixel outside the page counts as light, so edges sampled near the border of the page
        // are not read out of range.
        return x >= 0 && y >= 0 && x < width && y < height
            && quint8(pixels[qsizetype(y) * width + x]) < 128;
    }
};

// Reads a binary PGM file (P5, 8 bits).
std::optional<GreyPage> readPgm(const QString& path)
{
    // Reads the header's four fields: the magic number, the width, the height and the largest
    // value. Whitespace separates them and a '#' comments out the rest of its line. Only "P5" with
    // a largest value of 255 is accepted.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 4 && at < data.size()) {
        while (at < data.size() && QByteArrayView(" \t\r\n").contains(data[at]))
            ++at;
        if (at < data.size() && data[at] == '#') {
            while (at < data.size() && data[at] != '\n')
                ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < data.size() && !QByteArrayView(" \t\r\n").contains(data[at]))
            ++at;
        fields << data.mid(start, at - start);
    }
    if (fields.size() < 4 || fields[0] != "P5" || fields[3] != "255")
        return std::nullopt;
    // The pixels start one byte after the last field, past the single whitespace byte that ends
    // the header. For example, after "P5\n4 2\n255\n" come the 8 pixel bytes.
    GreyPage page { fields[1].toInt(), fields[2].toInt(), data.mid(at + 1) };
    // A file shorter than width times height pixels is rejected, so dark never reads past the
    // data.
    if (page.pixels.size() < qsizetype(page.width) * page.height)
        return std::nullopt;
    return page;
}

// The parts of an outline's edge, in hundredths, that a rasteriser drew: along the edge from a to
// b (device pixels, x when across is true, else y) at the line position at, a dark pixel within
// two pixels either side counts.
int drawnHundredths(const GreyPage& page, bool across, double at, double a, double b)
{
    int drawn = 0, total = 0;
    // Six pixels at each end of the edge are left out, so corners, where the crossing edges meet,
    // do not count. For example an edge from 0 to 100 samples positions 6 to 94, which is 89
    // positions.
    for (int t = int(a) + 6; t <= int(b) - 6; ++t, ++total) {
        for (int d = -2; d <= 2; ++d) {
            const int line = int(std::lround(at)) + d;
            if (across ? page.dark(t, line) : page.dark(line, t)) {
                ++drawn;
                break;
            }
        }
    }
    // Integer percent, rounded down: 88 of 89 samples drawn gives 8800 / 89 = 98. An edge shorter
    // than 12 pixels has no samples and gives 0.
    return total > 0 ? drawn * 100 / total : 0;
}

struct Step {
    // "print": File > Print, accepted as the dialog opens; "print QUEUE": that queue chosen in the
    // dialog; "setup QUEUE", "setup landscape", "setup portrait": the set-up dialog's choice;
    // "opened landscape", "opened portrait": a template of that orientation opened; "template":
    // Template > Print; "calibration": the calibration dialog's test page.
    QString command;
    // The queue the document reaches (for "print" also the printer the dialog opens on); empty:
    // the command prints nothing.
    QString queue;
    // Whether the document the step prints, or for "print" the dialog as it opens, is expected to
    // be landscape.
    bool landscape = false;
};

// One row of the PrintSequence table: a name for the test, then steps run in order on the same
// window and data.
struct CommandSequence {
    const char* what;
    std::vector<Step> steps;
};

class PrintSequence : public RealQueueTest, public ::testing::WithParamInterface<CommandSequence> {
protected:
    void runCommand(const QString& command)
    {
        // The first word picks the command and the second, when there is one, is its argument: a
        // queue, or landscape or portrait.
        const QStringList words = command.split(' ');
        if (words[0] == "print") {
            ScopedModalRun answer(scripted([&](QDialog& d) {
                auto& dialog = dynamic_cast<QPrintDialog&>(d);
                auto* printers = dialog.findChild<QComboBox*>("printers");
                ASSERT_NE(printers, nullptr);
                // Records the printer and orientation the dialog opened on before any choice is
                // made, for the test to compare with the step.
                shownQueue = printers->currentText();
                shownLandscape
                    = dialog.printer()->pageLayout().orientation() == QPageLayout::Landscape;
                if (words.size() > 1)
                    printers->setCurrentIndex(printers->findText(words[1]));
                dialog.accept();
            }));
            printJob();
        } else if (words[0] == "setup") {
            ScopedModalRun answer(scripted([&](QDialog& d) {
                auto& dialog = dynamic_cast<TPrinterSetupDialog&>(d);
                // A word other than landscape or portrait is taken as the name of the printer to
                // choose.
                if (words[1] == "landscape")
                    dialog.RadioLandscape->setChecked(true);
                else if (words[1] == "portrait")
                    dialog.RadioPortrait->setChecked(true);
                else
                    dialog.ComboPrinter->setCurrentIndex(dialog.ComboPrinter->findText(words[1]));
                dialog.ButtonOK->click();
            }));
            main->Setupprinter1Click();
        } else if (words[0] == "opened") {
            // A template opened from a file brings its own orientation.
            CURRENTJOB()->TEMPLATE().SETLANDSCAPE(words[1] == "landscape");
        } else if (words[0] == "template") {
            main->PRINTJOBClick(main->findChild<QAction*>("PRINTTEMPLATE"));
        } else if (words[0] == "calibration") {
            ScopedModalRun answer(scripted([](QDialog& d) {
                auto& dialog = dynamic_cast<TFormCALIBPRN&>(d);
                // Prints the test page, then closes the dialog.
                dialog.ButtonPRINTCALIBPAGE->click();
                dialog.CancelBtn->click();
            }));
            main->Calibrateprinter1Click();
        } else {
            FAIL() << "no such command: " << command.toStdString();
        }
    }
    // Waits until neither queue has a job left and a document has come out of one of them; gives
    // the queue and the file.
    std::pair<QString, QString> nextDocument()
    {
        QElapsedTimer clock;
        clock.start();
        // Polls every 100 ms for up to 60 seconds. Only when both queues are idle are the output
        // folders looked at, the first queue's before the second's. On timeout an empty pair is
        // given, which the test's check on the file name catches.
        while (clock.elapsed() < 60000) {
            if (jobCount(queue, CUPS_WHICHJOBS_ACTIVE) == 0
                && jobCount(queue2, CUPS_WHICHJOBS_ACTIVE) == 0) {
                for (const auto& [q, folder] :
                    { std::pair(queue, outFolder), std::pair(queue2, outFolder2) }) {
                    const QStringList found = QDir(folder).entryList({ "*.pdf" }, QDir::Files);
                    if (!found.isEmpty()) {
                        QThread::msleep(300); // cups-pdf closes the file as the job ends
                        return { q, folder + "/" + found[0] };
                    }
                }
            }
            QThread::msleep(100);
        }
        return {};
    }

    QString shownQueue;
    bool shownLandscape = false;
};

TEST_P(PrintSequence, EachDocumentReachesTheQueueTheDialogsShowInTheTemplatesOrientation)
{
    // The table names PDF and PDF2, so the test runs only when the scheduler offers exactly those
    // two queues, in that order.
    if (availablePrinterNames() != QStringList({ queue, queue2 }))
        GTEST_SKIP() << "the private scheduler has not both queues";
    loadData(3);
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.command.toStdString());
        shownQueue.clear();
        runCommand(step.command);
        EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
        // Cleared so each step checks only the boxes it raised itself.
        prompt.boxes.clear();
        if (step.command == "print") {
            EXPECT_EQ(shownQueue.toStdString(), step.queue.toStdString());
            EXPECT_EQ(shownLandscape, step.landscape);
        }
        if (step.command.startsWith("setup PDF")) {
            // mid(6) drops "setup ", so "setup PDF2" must leave PDF2 as the current printer.
            EXPECT_EQ(currentPrinterName().toStdString(), step.command.mid(6).toStdString());
        }
        // A step with no queue prints nothing, so there is no document to wait for.
        if (step.queue.isEmpty())
            continue;
        EXPECT_EQ(currentPrinterName().toStdString(), step.queue.toStdString());
        const auto [arrivedOn, pdf] = nextDocument();
        ASSERT_FALSE(pdf.isEmpty()) << "no document came out of either queue";
        EXPECT_EQ(arrivedOn.toStdString(), step.queue.toStdString());
        EXPECT_EQ(printedLandscape(pdf), step.landscape);
        // Removing the document keeps nextDocument from finding it again in a later step.
        QFile::remove(pdf);
    }
}

// In the first table row, a set-up to landscape between prints makes the next print dialog open
// landscape on PDF2, and the template and calibration prints that follow stay landscape on PDF2.
INSTANTIATE_TEST_SUITE_P(Table, PrintSequence,
    ::testing::Values(
        CommandSequence { "set up between prints",
            { { "print", "PDF", false }, { "setup PDF2", "", false }, { "print", "PDF2", false },
                { "setup landscape", "", false }, { "print", "PDF2", true },
                { "template", "PDF2", true }, { "calibration", "PDF2", true } } },
        CommandSequence { "chosen in the print dialog",
            { { "print PDF2", "PDF2", false }, { "print", "PDF2", false },
                { "template", "PDF2", false }, { "setup landscape", "", false },
                { "calibration", "PDF2", true }, { "print PDF", "PDF", true },
                { "setup portrait", "", false }, { "template", "PDF", false },
                { "print", "PDF", false } } },
        CommandSequence { "template opened between prints",
            { { "template", "PDF", false }, { "opened landscape", "", false },
                { "calibration", "PDF", true }, { "template", "PDF", true },
                { "print", "PDF", true }, { "opened portrait", "", false },
                { "calibration", "PDF", false } } }),
    [](const auto& info) {
        // The test name is the row's text with every character other than letters and digits
        // turned into an underscore: "set up between prints" becomes "set_up_between_prints".
        QString name = info.param.what;
        return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

// The user's choices in the print dialog's own controls.
struct PageChoice {
    int from = 0, to = 0; // a From/To range; 0: all pages
    QString list; // a page list, as typed
    int pageSet = 0; // 0 all, 1 odd, 2 even
    bool reverse = false;
    int copies = 1;
    bool collate = false;
};

struct PagesCase {
    const char* what;
    PageChoice choice;
    QList<int> pages; // the pages that reach the queue, in their order
};

class PagesAtTheQueue : public RealQueueTest, public ::testing::WithParamInterface<PagesCase> { };

// Answers the print dialog with the choice, made in its own controls.
ModalExec answerPages(const PageChoice& p)
{
    return scripted([p](QDialog& d) {
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        if (p.from > 0) {
            dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
            dialog.findChild<QSpinBox*>("from")->setValue(p.from);
            dialog.findChild<QSpinBox*>("to")->setValue(p.to);
        }
        dialog.findChild<QComboBox*>("pageSetCombo")->setCurrentIndex(p.pageSet);
        dialog.findChild<QAbstractButton*>("reverse")->setChecked(p.reverse);
        dialog.findChild<QSpinBox*>("copies")->setValue(p.copies);
        dialog.findChild<QAbstractButton*>("collate")->setChecked(p.collate);
        if (!p.list.isEmpty()) {
            dialog.findChild<QRadioButton*>("pagesRadioButton")->setChecked(true);
            dialog.findChild<QLineEdit*>("pagesLineEdit")->setText(p.list);
        }
        dialog.accept();
    });
}

TEST_P(PagesAtTheQueue, ExactlyTheChosenPagesInTheChosenOrder)
{
    const PagesCase& c = GetParam();
    // 60 records on 12 labels a page make 5 pages; page 3 begins with R24x.
    loadData(60); // five sheets; sheet n begins with record 12 (n - 1)
    ScopedModalRun answer(answerPages(c.choice));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    QStringList expected;
    // Each expected page n must begin with record 12 (n - 1).
    for (int page : c.pages)
        expected << QString("R%1x").arg(12 * (page - 1));
    EXPECT_EQ(firstWords(pdfWords(out[0])), expected);
    EXPECT_EQ(pdfPages(out[0]), c.pages.size());
    EXPECT_EQ(main->printCommands().printer().copyCount(), c.choice.copies);
}

// Traced against the 5 pages: "4-9" gives 4 and 5, since there is no page 6. Odd pages of 2 to 5
// are 3 and 5. Reversed even pages in two collated copies give 4, 2, 4, 2.
INSTANTIATE_TEST_SUITE_P(Table, PagesAtTheQueue,
    // from, to, list, odd (1) or even (2), reverse, copies, collate
    ::testing::Values(PagesCase { "list", { 0, 0, "2,4", 0, false, 1, false }, { 2, 4 } },
        PagesCase { "list with a range", { 0, 0, "1,3-4", 0, false, 1, false }, { 1, 3, 4 } },
        PagesCase { "list beyond the last page", { 0, 0, "4-9", 0, false, 1, false }, { 4, 5 } },
        PagesCase { "odd of a range", { 1, 3, "", 1, false, 1, false }, { 1, 3 } },
        PagesCase {
            "odd of a range from an even page", { 2, 5, "", 1, false, 1, false }, { 3, 5 } },
        PagesCase { "even of all", { 0, 0, "", 2, false, 1, false }, { 2, 4 } },
        PagesCase { "reverse", { 1, 3, "", 0, true, 1, false }, { 3, 2, 1 } },
        PagesCase {
            "collated copies of a list", { 0, 0, "2,4", 0, false, 2, true }, { 2, 4, 2, 4 } },
        PagesCase { "reversed collated copies of even pages", { 0, 0, "", 2, true, 2, true },
            { 4, 2, 4, 2 } }),
    [](const auto& info) {
        QString name = info.param.what;
        return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

TEST_F(RealQueueTest, PagesOutsideTheJobPrintNothingAndLeaveNothingForTheNextPrint)
{
    loadData(60);
    const int jobsBefore = jobCount(queue, CUPS_WHICHJOBS_ALL);
    {
        // Pages 7 to 9 do not exist in a job of 5 pages.
        ScopedModalRun answer(answerPages({ 0, 0, "7-9", 0, false, 1, false }));
        printJob();
    }
    ASSERT_EQ(prompt.boxes.size(), 1u);
    // The program refuses the print with this message and sends no job.
    EXPECT_EQ(prompt.boxes[0].text.toStdString(), "The chosen pages are not in this job.");
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), jobsBefore);
    // The next print opens on all pages again.
    ScopedModalRun answer(answerPages({ 0, 0, "", 0, false, 1, false }));
    printJob();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    // All 5 pages print, so the refused range did not stay on the printer.
    EXPECT_EQ(pdfPages(out[0]), 5);
}

// The print dialog's two-sided choice, pages per sheet and uncollated copies reach the scheduler
// as the job's own attributes. The second queue holds its jobs, so that the scheduler still has
// them to ask.
TEST_F(RealQueueTest, TwoSidedAndPagesPerSheetGoToTheQueueAsJobOptions)
{
    loadData(36);
    int code = -1;
    // With an indefinite hold the jobs on the second queue stay active, so their attributes can
    // still be read.
    run("lpadmin", { "-p", queue2, "-o", "job-hold-until-default=indefinite" }, &code);
    ASSERT_EQ(code, 0);
    setCurrentPrinterName(queue2);
    struct Case {
        const char* duplex; // the radio button of the dialog's choice
        const char* perSheet; // the pages per sheet, as the dialog's page set-up lists them
        QString sides, numberUp;
        int copies = 1; // uncollated: the queue makes them
    };
    // Each row pairs the dialog's choice with the IPP values the job must carry; the last row adds
    // two uncollated copies.
    const Case cases[] = {
        { "duplexLong", "1", "two-sided-long-edge", "1" },
        { "duplexShort", "2", "two-sided-short-edge", "2" },
        { "noDuplex", "4", "one-sided", "4" },
        { "noDuplex", "1", "one-sided", "1", 2 },
    };
    // Each print must make a newer job than the one before, so the attributes read belong to that
    // print.
    int previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duplex);
        ScopedModalRun answer(scripted([&](QDialog& d) {
            auto& dialog = dynamic_cast<QPrintDialog&>(d);
            auto* duplex = dialog.findChild<QRadioButton*>(c.duplex);
            ASSERT_NE(duplex, nullptr);
            ASSERT_TRUE(duplex->isEnabled());
            duplex->click();
            // The page set-up of "Properties" is a modal dialog of its own, shown once the
            // program has heard from the scheduler.
            bool answered = false;
            // The properties button opens its dialog modally, so this timer, firing every 10 ms
            // while that dialog runs, answers it once it is the active modal widget. The answered
            // flag proves the dialog appeared.
            QTimer waiter;
            waiter.setInterval(10);
            QObject::connect(&waiter, &QTimer::timeout, [&] {
                auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!properties)
                    return;
                waiter.stop();
                answered = true;
                auto* perSheet = properties->findChild<QComboBox*>("pagesPerSheetCombo");
                ASSERT_NE(perSheet, nullptr);
                // Listed as "2 (2x1)" and so on.
                const int item
                    = perSheet->findText(c.perSheet + QString(" ("), Qt::MatchStartsWith);
                ASSERT_GE(item, 0);
                perSheet->setCurrentIndex(item);
                properties->accept();
            });
            waiter.start();
            dialog.findChild<QPushButton*>("properties")->click();
            EXPECT_TRUE(answered);
            dialog.findChild<QSpinBox*>("copies")->setValue(c.copies);
            // Collation is turned off so that the copies count reaches the scheduler as the job's
            // copies attribute.
            dialog.findChild<QAbstractButton*>("collate")->setChecked(false);
            dialog.accept();
        }));
        printJob();
        EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
        const int job = lastActiveJob(queue2);
        ASSERT_GT(job, previous);
        previous = job;
        EXPECT_EQ(jobAttribute(job, "sides"), c.sides);
        EXPECT_EQ(jobAttribute(job, "number-up"), c.numberUp);
        EXPECT_EQ(jobAttribute(job, "copies"), QString::number(c.copies));
    }
}

// Template > Print of the sample sheet, as it comes out of the queue, rasterised at 300 dpi by
// both Ghostscript and poppler: every edge of every outline is there.
TEST_F(RealQueueTest, TemplatePrintKeepsEveryOutlineWhenRasterised)
{
    // Loads the sample template of 3 x 7 labels and sizes the paper to it before Template > Print.
    ASSERT_TRUE(CURRENTJOB()->LOADTEMPLATEFROMFILE(VINTOR_EXAMPLES "/A4-3x7.VNT"));
    main->SIZEPAPER();
    const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
    main->PRINTJOBClick(main->findChild<QAction*>("PRINTTEMPLATE"));
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);

    const QString gs = tempPath("gs.pgm");
    const QString poppler = tempPath("poppler");
    int gsCode = -1, popplerCode = -1;
    // Renders only the first page as 8-bit grey PGM. pdftoppm with -singlefile adds ".pgm" to the
    // name it is given, which the loop below reads.
    run("gs",
        { "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r300", "-dFirstPage=1",
            "-dLastPage=1", "-sOutputFile=" + gs, out[0] },
        &gsCode);
    run("pdftoppm", { "-r", "300", "-gray", "-singlefile", "-f", "1", "-l", "1", out[0], poppler },
        &popplerCode);
    ASSERT_EQ(gsCode, 0);
    ASSERT_EQ(popplerCode, 0);
    // 300 pixels an inch is 300 / 25400 pixels a micrometre: a 10000 micrometre margin lies about
    // 118 pixels in.
    const double px = 300.0 / 25400.0; // pixels per micrometre
    for (const auto& [name, path] :
        { std::pair("Ghostscript", gs), std::pair("pdftoppm", poppler + ".pgm") }) {
        SCOPED_TRACE(name);
        const auto page = readPgm(path);
        ASSERT_TRUE(page);
        int whole = 0;
        for (int r = 0; r < t.NUMDOWN; ++r) {
            for (int c = 0; c < t.NUMACROSS; ++c) {
                // Label positions come from the template's own micrometre fields, so the check
                // follows whatever sheet the example file holds.
                const double left = (t.MULEFT + c * double(t.MULABELWIDTH + t.MUHGAP)) * px;
                const double top = (t.MUTOP + r * double(t.MULABELHEIGHT + t.MUVGAP)) * px;
                const double right = left + t.MULABELWIDTH * px;
                const double bottom = top + t.MULABELHEIGHT * px;
                // The top and bottom edges are sampled across from left to right, and the left and
                // right edges down from top to bottom.
                const int edges[] = { drawnHundredths(*page, true, top, left, right),
                    drawnHundredths(*page, true, bottom, left, right),
                    drawnHundredths(*page, false, left, top, bottom),
                    drawnHundredths(*page, false, right, top, bottom) };
                bool all = true;
                for (int e : edges)
                    all = all && e >= 98;
                // Counts the labels whose four edges were all at least 98 percent drawn; whole
                // must reach every label on the sheet.
                whole += all;
                EXPECT_TRUE(all) << "label " << r * t.NUMACROSS + c + 1 << ": top " << edges[0]
                                 << "%, bottom " << edges[1] << "%, left " << edges[2]
                                 << "%, right " << edges[3] << "%";
            }
        }
        EXPECT_EQ(whole, t.NUMACROSS * t.NUMDOWN);
    }
}
}
