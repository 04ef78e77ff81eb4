#include "currentprinter.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "printjob.h"
#include "scripteddialog.h"
#include "spool.h"
#include "windows.h"

#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

#include <gtest/gtest.h>

namespace {
// The sheet: 3 x 4 labels of 60 x 30 mm from 10 mm left and top, 2 mm apart, on A4.
constexpr double labelLeftMm = 10, labelTopMm = 10, labelWidthMm = 60, labelHeightMm = 30,
                 gapMm = 2;
constexpr int across = 3, down = 4;

struct Word {
    int page; // 0-based
    QString text;
    double xMin, yMin, xMax, yMax; // millimetres from the page's top left
};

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
    const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(run("pdfinfo", { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::vector<Word> pdfWords(const QString& pdf)
{
    const QString html = run("pdftotext", { "-bbox", pdf, "-" });
    std::vector<Word> words;
    int page = -1;
    const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = token.globalMatch(html);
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
    QStringList first;
    for (const Word& w : words)
        if (w.page >= first.size())
            first << w.text;
    return first;
}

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
        Spool::newPage();
        m_after(pageCount());
    }

private:
    std::function<void(qint32)> m_after;
};

class RealQueueTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The scheduler of tools/cups-test-queue.sh in this folder, for libcups, the program and
        // the CUPS commands alike.
        const QString folder = qEnvironmentVariable("VINTOR_TEST_CUPS_DIR");
        if (folder.isEmpty())
            GTEST_SKIP() << "no private print scheduler (run through ctest)";
        queue = "PDF";
        outFolder = folder + "/out";
        qputenv("CUPS_SERVER", QFile::encodeName(folder + "/cups.sock"));
        cupsSetServer(QFile::encodeName(folder + "/cups.sock").constData());
        cups_dest_t* dest
            = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
        if (!dest)
            GTEST_SKIP() << "the private print scheduler is not running: " << cupsLastErrorString();
        cupsFreeDests(1, dest);
        run("cupsenable", { queue });
        run("cancel", { "-a", queue });
        QDir(outFolder).removeRecursively();
        QDir().mkpath(outFolder);
        // The spool's temporary documents go here, where the test can see that none is left.
        spoolFolder = tempPath("spool");
        QDir().mkpath(spoolFolder);
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", spoolFolder.toUtf8());

        globals().screenPixelsPerInch = 96;
        modalRun() = [](QDialog&) { return int(QDialog::Rejected); };
        windows = std::make_unique<ProgramWindows>();
        main = FormMAIN;
        setCurrentPrinterName(QString());
        makeSheet();
    }
    void TearDown() override
    {
        windows.reset();
        modalRun() = nullptr;
        setCurrentPrinterName(QString());
        globals().PRINTABORT = false;
        if (!queue.isEmpty()) {
            run("cupsenable", { queue });
            qputenv("TMPDIR", m_oldTmp);
        }
        if (m_oldOpen)
            openPrintDocument() = m_oldOpen;
        EngineTest::TearDown();
    }
    void makeSheet()
    {
        CURRENTJOB->MAKENEWTEMPLATE(210000, 297000);
        TTEMPLATE& t = CURRENTJOB->TEMPLATE();
        t.NUMACROSS = across;
        t.NUMDOWN = down;
        t.MULEFT = t.MUTOP = Micrometre(labelLeftMm * 1000);
        t.MULABELWIDTH = Micrometre(labelWidthMm * 1000);
        t.MULABELHEIGHT = Micrometre(labelHeightMm * 1000);
        t.MUHGAP = t.MUVGAP = Micrometre(gapMm * 1000);
        main->SIZEPAPER();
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
        CURRENTJOB->DATAINFO().STARTLABNUM = 1;
        CURRENTJOB->DATAINFO().RepeatLabelNum = 1;
        CURRENTJOB->setALTERED(false);
        CURRENTJOB->TEMPLATE().ALTERED = false;
    }
    // Answers the print dialog with the printer (a queue, or "file:" and a path), the pages (0:
    // all), the copies and the collation; before is run just before the answer.
    ModalExec answerPrint(
        const QString& printer, int from, int to, int copies, bool collate,
        std::function<void()> before = [] {})
    {
        return scripted([=](QDialog& d) {
            QPrinter* p = dynamic_cast<QPrintDialog&>(d).printer();
            if (printer.startsWith("file:")) {
                p->setOutputFormat(QPrinter::PdfFormat);
                p->setOutputFileName(printer.mid(5));
            } else {
                p->setOutputFormat(QPrinter::NativeFormat);
                p->setPrinterName(printer);
            }
            if (from > 0) {
                p->setPrintRange(QPrinter::PageRange);
                p->setFromTo(from, to);
            }
            p->setCopyCount(copies);
            p->setCollateCopies(collate);
            before();
            d.done(QDialog::Accepted);
        });
    }
    void printJob() { main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB")); }
    // Waits until the queue has no job left to do, then gives cups-pdf's output files.
    QStringList waitForOutput(int files)
    {
        QElapsedTimer clock;
        clock.start();
        QStringList found;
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
        return QDir(spoolFolder).entryList(QDir::Files | QDir::Hidden);
    }
    QString logText() { return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT")); }

    QString queue, outFolder, spoolFolder;
    std::unique_ptr<ProgramWindows> windows;
    TFormMAIN* main = nullptr;
    OpenPrintDocument m_oldOpen;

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

    loadData(30);
    ScopedModalRun answer(answerPrint(queue, 0, 0, 1, false));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(pdfPages(out[0]), 3);
    EXPECT_TRUE(spoolLeftovers().isEmpty());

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
    ScopedModalRun answer(answerPrint(queue, 2, 3, 2, true));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    const QStringList out = waitForOutput(1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(pdfPages(out[0]), 4);
    EXPECT_EQ(firstWords(pdfWords(out[0])), QStringList({ "R12x", "R24x", "R12x", "R24x" }));
    EXPECT_EQ(main->printCommands().printer().copyCount(), 2);
}

TEST_F(RealQueueTest, AnAbortedPrintLeavesNoJobAndNoOutput)
{
    loadData(36);
    const int jobsBefore = jobCount(queue, CUPS_WHICHJOBS_ALL);
    m_oldOpen = openPrintDocument();
    prompt.answers = { Prompt::Button::Yes };
    openPrintDocument() = [this](const PrintTarget& t) -> std::unique_ptr<PrintDocument> {
        return std::make_unique<WatchedSpool>(t, [this](qint32 pages) {
            if (pages == 2) {
                bool canClose = true;
                main->FormCloseQuery(canClose);
                EXPECT_FALSE(canClose);
            }
        });
    };
    ScopedModalRun answer(answerPrint(queue, 0, 0, 1, false));
    printJob();
    EXPECT_EQ(prompt.boxes.size(), 1u); // the close request's question
    EXPECT_FALSE(globals().PRINTABORT);
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), jobsBefore);
    QThread::msleep(1500);
    EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(spoolLeftovers().isEmpty()) << spoolLeftovers().join(",").toStdString();
}

TEST_F(RealQueueTest, AStoppedQueueIsReportedAsFailed)
{
    loadData(3);
    int code = -1;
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
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed on \"" + queue + "\""));
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), jobsBefore);
    EXPECT_TRUE(spoolLeftovers().isEmpty());
    EXPECT_EQ(CURRENTJOB->DATAINFO().LABELCOUNT(), 3);
    EXPECT_FALSE(CURRENTJOB->ALTERED());
}

TEST_F(RealQueueTest, AQueueRemovedAfterTheDialogIsReportedAsFailed)
{
    loadData(3);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    ASSERT_NE(dest, nullptr);
    const QString uri
        = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    int code = -1;
    run("lpadmin",
        { "-p", "Gone", "-E", "-v", uri, "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd" }, &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(availablePrinterNames().contains("Gone"));
    ScopedModalRun answer(answerPrint("Gone", 0, 0, 1, false, [] {
        run("lpadmin", { "-x", "Gone" });
    }));
    printJob();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_TRUE(prompt.boxes[0].text.contains("Nothing was printed on \"Gone\""))
        << prompt.boxes[0].text.toStdString();
    EXPECT_TRUE(logText().contains("Error[12]"));
    EXPECT_EQ(currentPrinterName(), "Gone");
    EXPECT_TRUE(spoolLeftovers().isEmpty());
}

TEST_F(RealQueueTest, PrintToFileWritesThePdfAndSendsNothing)
{
    loadData(30);
    const QString path = tempPath("labels.pdf");
    ScopedModalRun answer(answerPrint("file:" + path, 2, 3, 1, false));
    printJob();
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    EXPECT_EQ(pdfPages(path), 2);
    EXPECT_EQ(firstWords(pdfWords(path)), QStringList({ "R12x", "R24x" }));
    EXPECT_EQ(jobCount(queue, CUPS_WHICHJOBS_ALL), 0);
    EXPECT_TRUE(
        QDir(tempPath("")).entryList({ ".vintor-print-*" }, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RealQueueTest, PagesDrawnThroughTheSpoolForAnyCaller)
{
    // The calibration page prints through printPages: one page drawn by a callback.
    int drawn = 0;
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
}
