#include "windowtest.h"

#include "currentprinter.h"
#include "drawcontext.h"
#include "job.h"
#include "jobwindow.h"
#include "links.h"
#include "modal.h"
#include "programforms.h"
#include "programvalues.h"
#include "settingsstore.h"
#include "softwaresettings.h"
#include "spool.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {
// Every program-wide value of the labelling program by name, as a test reads it. What a test makes
// for itself (its prompt, its store, its folder, its clock, its windows) reads as "the test's", so
// that two tests that each start afresh read alike.
using Values = std::map<std::string, std::string>;

std::string text(const QString& s) { return s.toStdString(); }
std::string text(bool b) { return b ? "true" : "false"; }
std::string text(double d) { return std::to_string(d); }
std::string text(qint64 n) { return std::to_string(n); }
std::string pointer(const void* p) { return p ? "at " + std::to_string(quintptr(p)) : "none"; }

// The values read outside any test's context (own null) or inside a test's.
struct Own {
    const void* prompt = nullptr;
    const void* store = nullptr;
    const void* mainWindow = nullptr;
    const void* jobWindow = nullptr;
    QString programFolder;
    QDateTime clock;
};

Values programValues(const Own& own)
{
    const auto ours = [&own](const void* p, const void* mine) {
        return p && p == mine ? std::string("the test's") : pointer(p);
    };
    Values v;
    v["prompt"] = ours(&prompt(), own.prompt);
    v["store"] = ours(&settingsStore(), own.store) + " holding "
        + text(settingsStore().value("Left", "Behind").value_or("nothing"));
    v["link opener"] = pointer(&linkOpener());
    v["version"] = text(programVersion().has_value());

    const ProgramValues& g = globals();
    v["settings root"] = text(g.REGROOT);
    v["default paper"]
        = text(qint64(g.DEFAULTPAPERWIDTH)) + " x " + text(qint64(g.DEFAULTPAPERHEIGHT));
    v["unit"] = text(qint64(g.CURRENTUNITS));
    v["default font"] = text(g.DEFAULTFONT.has_value());
    v["calibration"] = text(qint64(g.PRNLEFTSHIFT)) + " " + text(qint64(g.PRNTOPSHIFT)) + " "
        + text(g.PRNSCALEX) + " " + text(g.PRNSCALEY);
    v["print abort"] = text(g.PRINTABORT);
    v["folders"] = text(g.JOBFOLDER + g.TEMPLATEFOLDER + g.DATAFOLDER + g.JOBFOLDERNAME
        + g.TEMPLATEFOLDERNAME + g.DATAFOLDERNAME + g.PICFOLDERNAME);
    v["screen"] = text(qint64(g.screenPixelsPerInch));
    v["program folder"] = !own.programFolder.isEmpty() && g.programFolder == own.programFolder
        ? "the test's"
        : text(g.programFolder);
    const QDateTime now = g.now();
    v["clock"] = own.clock.isValid() && now == own.clock          ? "the test's"
        : std::abs(now.secsTo(QDateTime::currentDateTime())) < 60 ? "the system's"
                                                                  : text(now.toString(Qt::ISODate));

    const TDRAWCONTEXT& preview = PREVIEWCONTEXT();
    v["zoom"] = text(preview.FONTSCALE);
    v["preview"] = text(qint64(preview.PAGEINDEX)) + " " + text(qint64(preview.STARTINDEX)) + " "
        + text(qint64(preview.REPEATCOUNT)) + " " + text(preview.SHOWLABELS) + " "
        + text(preview.SHOWTEMPLATE) + " " + text(preview.TOPRINTER) + " "
        + pointer(preview.CANVAS);
    const TJOB* job = CURRENTJOB();
    v["job"] = !job ? "none"
                    : "changed " + text(job->ALTERED()) + ", "
            + text(qint64(job->TEMPLATEEXISTS() ? job->TEMPLATE().NUMACROSS : -1)) + " across";

    v["main window"] = ours(FormMAIN(), own.mainWindow);
    v["job window"] = ours(jobWindow(), own.jobWindow);
    v["forms"] = ours(programForms().main, own.mainWindow);
    v["windows"] = text(qint64(programWindows().size()));
    v["modal run"] = modalRun() ? "a script" : "each dialog's own";
    const SoftwareSwitches& s = softwareSwitches();
    v["switches"] = text(s.saveDeskTop) + " " + text(s.saveSettings) + " " + text(s.saveFileInfo)
        + " " + text(s.showLabel) + " " + text(s.showTemplate);
    v["printer"] = text(currentPrinterName()) + " "
        + text(qint64(currentPrinterOrientation() == QPageLayout::Landscape));
    v["print documents"] = openPrintDocument().target_type().name();
    return v;
}

// A window that shows nothing, left as the current job window.
class NoWindow : public JobWindow {
public:
    QString jobFileName() const override { return {}; }
    void SETJOBFILENAME(const QString&) override { }
    void PanelJOBNAMEResize() override { }
    void SIZEPAPER() override { }
    void SHOWFIRSTPAGE(bool) override { }
    void redrawPreview() override { }
    void setCountEdits(qint32, qint32) override { }
    QFileDialog* fileDialog(bool) override { return nullptr; }
};

class NoOpener : public LinkOpener {
public:
    bool openUrl(const QUrl&) override { return false; }
};

// One test's fixture from start to end, run by hand so that two of them run in one test.
class OneTest : public WindowTest {
public:
    void TestBody() override { }
    void begin() { SetUp(); }
    void end() { TearDown(); }

    Values values()
    {
        return programValues({ &prompt, &store(), main, static_cast<const JobWindow*>(main),
            tempPath("program/"), fixedNow });
    }

    // Changes every program-wide value there is, some of them the way the program does.
    void changeEverything(
        Prompt& otherPrompt, LinkOpener& otherOpener, JobWindow& otherWindow, QWidget& otherForm)
    {
        makeSheet(SheetShape());
        CURRENTJOB()->setALTERED(true);
        modalRun() = [](QDialog& d) { return d.result(); };
        softwareSwitches() = { false, false, false, false, true };
        setCurrentPrinterName(QStringLiteral("Gone"));
        setCurrentPrinterOrientation(QPageLayout::Landscape);
        openPrintDocument()
            = [](const PrintTarget&) -> std::unique_ptr<PrintDocument> { return nullptr; };
        ProgramValues& g = globals();
        g.REGROOT = QStringLiteral("Software\\Elsewhere");
        g.DEFAULTPAPERWIDTH = 1;
        g.CURRENTUNITS = TUnits::Centimetres;
        g.DEFAULTFONT.reset();
        g.PRNLEFTSHIFT = 500;
        g.PRINTABORT = true;
        g.JOBFOLDER = QStringLiteral("/gone/");
        g.screenPixelsPerInch = 144;
        g.programFolder = QStringLiteral("/gone/");
        g.now = [] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); };
        PREVIEWCONTEXT().FONTSCALE = 2.5;
        PREVIEWCONTEXT().PAGEINDEX = 3;
        settingsStore().setValue("Left", "Behind", "in the test's store");

        // The windows gone, what they kept program-wide is left as a test might leave it.
        windows.reset();
        main = nullptr;
        auto job = std::make_unique<TJOB>();
        job->MAKENEWTEMPLATE(100000, 100000);
        job->TEMPLATE().NUMACROSS = 7;
        replaceCurrentJob(std::move(job));
        setJobWindow(&otherWindow);
        addProgramWindow(&otherForm);
        auto store = std::make_unique<MemorySettingsStore>();
        store->setValue("Left", "Behind", "in another store");
        setSettingsStore(std::move(store));
        setPrompt(&otherPrompt);
        setLinkOpener(&otherOpener);
        setProgramVersion(VersionNumbers { 2, 0, 1, 8 });
    }
};

TEST(ProgramContextTest, ATestForgetsEveryProgramWideValueOfTheTestBefore)
{
    // Outside the tests too the printer is read from a print system of this test's, which has no
    // scheduler, not from the machine's.
    const QTemporaryDir folder;
    const ScopedPrintSystem noScheduler(folder.path() + "/no-print-scheduler.sock");
    RecordingPrompt otherPrompt;
    NoOpener otherOpener;
    NoWindow otherWindow;
    QWidget otherForm;
    const Values outside = programValues({});

    Values firstAtStart, firstChanged;
    {
        OneTest first;
        first.begin();
        firstAtStart = first.values();
        first.changeEverything(otherPrompt, otherOpener, otherWindow, otherForm);
        firstChanged = first.values();
        first.end();
    }
    // The change reaches every value the test reads, so none is left out of the comparison.
    for (const auto& [name, value] : firstAtStart)
        EXPECT_NE(firstChanged[name], value) << name << " was not changed";
    EXPECT_EQ(programValues({}), outside);

    OneTest second;
    second.begin();
    EXPECT_EQ(second.values(), firstAtStart);
    second.end();
    EXPECT_EQ(programValues({}), outside);
}
}
