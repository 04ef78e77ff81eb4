#include "calibrationprinter.h"
#include "currentprinter.h"
#include "mainwindow.h"
#include "printjob.h"
#include "scheduler.h"
#include "schedulerrelay.h"
#include "scripteddialog.h"
#include "spool.h"
#include "windows.h"
#include "windowtest.h"

#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {
int jobCount(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int n
        = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// The private scheduler of tools/cups-test-queue.sh, stopped with SIGSTOP: it still takes
// connections and never answers. It goes on again at the end of the scope, whatever happened.
class StoppedScheduler {
public:
    explicit StoppedScheduler(pid_t pid)
        : m_pid(pid)
    {
        ::kill(m_pid, SIGSTOP);
    }
    ~StoppedScheduler() { ::kill(m_pid, SIGCONT); }
    StoppedScheduler(const StoppedScheduler&) = delete;
    StoppedScheduler& operator=(const StoppedScheduler&) = delete;

private:
    pid_t m_pid;
};

class SilentSchedulerTest : public WindowTest {
public:
    void beforeWindows() override
    {
        const QString folder = qEnvironmentVariable("VINTOR_TEST_CUPS_DIR");
        if (folder.isEmpty())
            GTEST_SKIP() << "no private print scheduler (run through ctest)";
        usePrintSystem(folder + "/cups.sock");
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "PDF", nullptr);
        if (!dest)
            GTEST_SKIP() << "the private print scheduler is not running: " << cupsLastErrorString();
        cupsFreeDests(1, dest);
        schedulerPid = readFileBytes(folder + "/cupsd.pid").trimmed().toInt();
        ASSERT_GT(schedulerPid, 0);
        spoolFolder = tempPath("spool");
        QDir().mkpath(spoolFolder);
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", spoolFolder.toUtf8());
    }
    void makeWindows() override
    {
        WindowTest::makeWindows();
        CURRENTJOB()->MAKENEWTEMPLATE(210000, 297000);
        main->SIZEPAPER();
    }
    void TearDown() override
    {
        windows.reset();
        if (schedulerPid > 0)
            qputenv("TMPDIR", m_oldTmp);
        WindowTest::TearDown();
    }
    QAction* action(const char* name) { return main->findChild<QAction*>(name); }
    // The table's steps drive the main window from outside the fixture.
    using WindowTest::main;

    pid_t schedulerPid = 0;
    QString spoolFolder;

private:
    QByteArray m_oldTmp;
};

// Each talk with the scheduler gives up after the time limit: the connection, then one request.
constexpr qint64 allowedMs = 2 * schedulerTimeLimitMs + 1500;

struct SilentCase {
    const char* what;
    // Runs the command; the scheduler stops where stop() is called.
    std::function<void(SilentSchedulerTest& t, const std::function<void()>& stop)> command;
    const char* message; // the one box the command ends with
    // The answer to the print dialog, when the command is to get that far.
    std::function<void(QDialog& dialog, const std::function<void()>& stop)> answer;
};

TEST_F(SilentSchedulerTest, EveryTalkComesBackInTimeAndSaysThePrintSystemDoesNotAnswer)
{
    const int jobsBefore = jobCount("PDF");
    const std::vector<SilentCase> cases = {
        { "the queue list",
            [](SilentSchedulerTest&, const std::function<void()>& stop) {
                stop();
                const PrinterList list = listPrinters();
                EXPECT_TRUE(list.silent);
                EXPECT_TRUE(list.names.isEmpty());
            },
            nullptr, {} },
        { "File > Print",
            [](SilentSchedulerTest& t, const std::function<void()>& stop) {
                stop();
                t.main->PRINTJOBClick(t.action("PRINTJOB"));
            },
            "The print system does not answer.", {} },
        { "Template > Print",
            [](SilentSchedulerTest& t, const std::function<void()>& stop) {
                stop();
                t.main->PRINTJOBClick(t.action("PRINTTEMPLATE"));
            },
            "The print system does not answer.", {} },
        { "File > Set up printer",
            [](SilentSchedulerTest& t, const std::function<void()>& stop) {
                stop();
                t.main->Setupprinter1Click();
            },
            "The print system does not answer.", {} },
        { "a print whose scheduler stops while the dialog is open",
            [](SilentSchedulerTest& t, const std::function<void()>&) {
                t.main->PRINTJOBClick(t.action("PRINTJOB"));
            },
            "Nothing was printed on \"PDF\".\nThe print system does not answer.",
            [](QDialog& d, const std::function<void()>& stop) {
                QPrinter* p = dynamic_cast<QPrintDialog&>(d).printer();
                p->setOutputFormat(QPrinter::NativeFormat);
                p->setPrinterName("PDF");
                stop();
                d.done(QDialog::Accepted);
            } },
        { "Calibrate printer with no printer chosen yet",
            [](SilentSchedulerTest& t, const std::function<void()>& stop) {
                setCurrentPrinterName(QString());
                stop();
                t.main->Calibrateprinter1Click();
            },
            "The print system does not answer.", {} },
        { "the calibration page",
            [](SilentSchedulerTest&, const std::function<void()>& stop) {
                setCurrentPrinterName("PDF");
                stop();
                EXPECT_FALSE(
                    currentCalibrationPrinter().printPage([](const PrinterDescription&) {}));
            },
            "Nothing was printed on \"PDF\".\nThe print system does not answer.", {} },
        { "a submission whose scheduler stops while the pages are drawn",
            [](SilentSchedulerTest&, const std::function<void()>& stop) {
                const PrintTarget target
                    = printerTarget("PDF", 210000, 297000, QPageLayout::Portrait);
                EXPECT_EQ(printPages(target, 2,
                              [&stop](const PrinterDescription&, qint32 page) {
                                  if (page == 1)
                                      stop();
                                  return QString();
                              }),
                    PrintOutcome::Failed);
            },
            "Nothing was printed on \"PDF\".\nThe print system does not answer.", {} },
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.boxes.clear();
        // The window's events go on being served while the program waits for the scheduler.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(100);
        std::unique_ptr<StoppedScheduler> stopped;
        QElapsedTimer clock;
        const auto stop = [&] {
            stopped = std::make_unique<StoppedScheduler>(schedulerPid);
            clock.start();
        };
        bool dialogShown = false;
        ScopedModalRun anyDialog(scripted([&](QDialog& d) {
            dialogShown = true;
            if (c.answer)
                c.answer(d, stop);
        }));
        c.command(*this, stop);
        const qint64 elapsed = clock.elapsed();
        stopped.reset();
        ASSERT_TRUE(clock.isValid());
        EXPECT_LT(elapsed, allowedMs);
        EXPECT_GE(ticks, int(schedulerTimeLimitMs / 100 / 2)) << elapsed << " ms";
        if (c.message) {
            ASSERT_EQ(prompt.boxes.size(), 1u) << prompt.texts().join("|").toStdString();
            EXPECT_EQ(prompt.boxes[0].text.toStdString(), c.message);
            EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
        }
        EXPECT_EQ(dialogShown, bool(c.answer));
        EXPECT_TRUE(QDir(spoolFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        std::printf("%s: %lld ms to the message\n", c.what, static_cast<long long>(elapsed));
    }
    // Nothing reached the queue, and once the scheduler answers again so does the program.
    const PrinterList list = listPrinters();
    EXPECT_FALSE(list.silent);
    EXPECT_TRUE(list.names.contains("PDF"));
    EXPECT_EQ(jobCount("PDF"), jobsBefore);
}

// The longest pause of a 100 ms timer: the window's events are served all the while.
class Ticker {
public:
    Ticker()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            ++ticks;
        });
        m_timer.start(100);
    }
    // The longest pause since the last call.
    qint64 longestPause() { return std::max(std::exchange(m_longest, 0), m_clock.elapsed()); }
    int ticks = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The real print dialog, open while the scheduler stops: the choice of another queue, Properties
// and Print each come back within the limit with the program's message, the window served all
// the while, and the dialog stays open; once the scheduler goes on, each works again.
TEST_F(SilentSchedulerTest, TheOpenPrintDialogSaysThePrintSystemDoesNotAnswerAndWorksAgainAfter)
{
    struct Step {
        const char* what;
        std::function<void(QDialog& d)> act;
        // What the step did when the scheduler answers.
        std::function<bool(QDialog& d)> worked;
    };
    bool propertiesShown = false;
    // The properties dialog, once it shows, is closed again.
    QTimer closer;
    QDialog* printDialog = nullptr;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d != printDialog && d->isVisible()) {
                propertiesShown = true;
                d->reject();
            }
    });
    closer.start(50);
    const auto queues = [](QDialog& d) { return d.findChild<QComboBox*>("printers"); };
    const std::vector<Step> steps = {
        { "another queue",
            [&](QDialog& d) { queues(d)->setCurrentIndex(queues(d)->findText("PDF2")); },
            [&](QDialog& d) { return queues(d)->currentText() == "PDF2"; } },
        { "Properties",
            [&](QDialog& d) {
                propertiesShown = false;
                d.findChild<QPushButton*>("properties")->click();
            },
            [&](QDialog&) { return propertiesShown; } },
        { "Print",
            [&](QDialog& d) {
                d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            [&](QDialog& d) { return !d.isVisible(); } },
    };
    Ticker ticker;
    bool dialogShown = false;
    ScopedModalRun run(scripted([&](QDialog& d) {
        dialogShown = true;
        printDialog = &d;
        ASSERT_EQ(queues(d)->currentText(), "PDF");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            prompt.boxes.clear();
            {
                StoppedScheduler stopped(schedulerPid);
                ticker.longestPause();
                QElapsedTimer clock;
                clock.start();
                step.act(d);
                const qint64 elapsed = clock.elapsed();
                EXPECT_LT(elapsed, allowedMs);
                EXPECT_LT(ticker.longestPause(), 1000);
                std::printf(
                    "%s: %lld ms to the message\n", step.what, static_cast<long long>(elapsed));
                ASSERT_EQ(prompt.boxes.size(), 1u) << prompt.texts().join("|").toStdString();
                EXPECT_EQ(prompt.boxes[0].text, "The print system does not answer.");
                EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
                EXPECT_TRUE(d.isVisible());
                EXPECT_FALSE(step.worked(d));
            }
            // The scheduler answers again: so does the dialog.
            prompt.boxes.clear();
            QElapsedTimer clock;
            clock.start();
            step.act(d);
            EXPECT_LT(clock.elapsed(), 2000);
            EXPECT_TRUE(step.worked(d));
            EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
        }
    }));
    main->PRINTJOBClick(action("PRINTJOB"));
    EXPECT_TRUE(dialogShown);
    // The last step printed on the queue chosen in the dialog.
    EXPECT_TRUE(prompt.boxes.empty()) << prompt.texts().join("|").toStdString();
    EXPECT_EQ(currentPrinterName(), "PDF2");
    EXPECT_GT(ticker.ticks, 0);
}

// Qt's own calls to the scheduler, through the relay: while the scheduler is stopped the first
// ends at the time limit and the next at once; once it goes on, they get their answers again.
TEST_F(SilentSchedulerTest, QtsOwnCallsThroughTheRelayEndAtTheLimit)
{
    const SchedulerRelay relay;
    ASSERT_TRUE(relay.active());
    EXPECT_FALSE(QPrinterInfo::printerInfo("PDF2").isNull());
    {
        StoppedScheduler stopped(schedulerPid);
        for (const qint64 limit : { schedulerTimeLimitMs + 1500LL, 1000LL }) {
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(QPrinterInfo::printerInfo("PDF2").isNull());
            EXPECT_LT(clock.elapsed(), limit);
            EXPECT_TRUE(relay.silent());
        }
        // The program's own talks go past the relay, to the scheduler itself, with their limit.
        EXPECT_TRUE(listPrinters().silent);
    }
    QElapsedTimer clock;
    clock.start();
    while (relay.silent() && clock.elapsed() < 5000) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    EXPECT_FALSE(relay.silent());
    EXPECT_FALSE(QPrinterInfo::printerInfo("PDF2").isNull());
    EXPECT_TRUE(listPrinters().names.contains("PDF2"));
}
}
