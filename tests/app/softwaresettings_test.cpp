/*
 * Tests the software settings dialog and how the program loads and saves its settings, window
 * placements and file history in a settings store, using gtest on a WindowTest fixture. Each test
 * builds the program's windows, drives them by clicking boxes, by scripted modal runs or by the
 * close query, and then reads back the stored strings or the program's globals. start() stands for
 * a new run over the same store, and loadAll() runs the desktop, file info and settings loaders in
 * that order. Table-driven suites cover the rule between the two view boxes, stored settings and
 * stored window placements, and the closing tests cover signals, the session manager and stores
 * that fail.
 */
#include "filecommands.h"
#include "formsettings.h"
#include "mainwindow.h"
#include "paperimage.h"
#include "reopenlist.h"
#include "sessionend.h"
#include "softwaresettings.h"
#include "windows.h"
#include "windowsettings.h"
#include "windowtest.h"

#include "bottombar.h"
#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "scripteddialog.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/stat.h>

namespace {
// Painted over the whole preview bitmap, so any colour other than red at pixel (0,0) shows that
// the preview was drawn again.
const QColor marker(Qt::red);

// Fixture that adds the settings dialog to the windows WindowTest makes, along with helpers that
// read the five boxes, the switches and the stored strings.
class SettingsTest : public WindowTest {
protected:
    void beforeWindows() override
    {
        // Any modal run that a test has not scripted with ScopedModalRun fails the test, and
        // returns Rejected so the code under test goes on as if the dialog had been cancelled.
        modalRun() = [](QDialog&) {
            ADD_FAILURE() << "no dialog expected";
            return int(QDialog::Rejected);
        };
    }
    void makeWindows() override
    {
        WindowTest::makeWindows();
        // Fetched only after the base windows exist; ASSERT_NE ends the setup here if no dialog
        // came back.
        dialog = FormSETTINGS();
        ASSERT_NE(dialog, nullptr);
    }
    // A new run of the program over the same store: its windows made afresh, the switches and
    // values as at program start.
    void start()
    {
        // The old windows go first, then the switches, the preview context and the unit return to
        // their start values, and only then are the windows made, so the new ones are built over
        // start values and the old store.
        windows.reset();
        softwareSwitches() = SoftwareSwitches();
        PREVIEWCONTEXT() = TDRAWCONTEXT();
        // Millimetres is the unit the first-start test expects when nothing is stored.
        globals().CURRENTUNITS = TUnits::Millimetres;
        makeWindows();
    }
    void loadAll()
    {
        // The same order the tests rely on; TheDialogsBoxesFollowTheLoaders checks that the boxes
        // show what these loaders read.
        FNLOADDESKTOP();
        FNLOADFILEINFO();
        FNLOADSETTINGS();
    }
    bool closeProgram()
    {
        // FormCloseQuery may only clear the flag, so it starts true; in these tests the close is
        // the step that writes the settings to the store.
        bool canClose = true;
        main->FormCloseQuery(canClose);
        return canClose;
    }
    // The five boxes, in the order of the table of the dialog.
    std::vector<bool> boxes() const
    {
        // Same order as switches(), so the two vectors can be compared whole.
        return { dialog->CheckBoxSAVEDESKTOP->isChecked(),
            dialog->CheckBoxSAVESETTINGS->isChecked(), dialog->CheckBoxSAVEFILEINFO->isChecked(),
            dialog->CheckBoxSHOWLABEL->isChecked(), dialog->CheckBoxSHOWTEMPLATE->isChecked() };
    }
    static std::vector<bool> switches()
    {
        const SoftwareSwitches& s = softwareSwitches();
        return { s.saveDeskTop, s.saveSettings, s.saveFileInfo, s.showLabel, s.showTemplate };
    }
    QString stored(const QString& section, const QString& name) const
    {
        return readRegString(section, name, QStringLiteral("<none>"));
    }
    QString placement(const char* window, const QString& name) const
    {
        // Each window's placement lives in its own subkey under the desktop section.
        return stored(RegKeys::deskTopWindow(QString::fromLatin1(window)), name);
    }
    void storePlacement(const char* window, const QStringList& values)
    {
        // Names in the order of PlacementCase::stored; only the first values.size() names are
        // written, so values must not have more than nine entries.
        const QStringList names { RegKeys::Left, RegKeys::Top, RegKeys::Width, RegKeys::Height,
            RegKeys::MinLeft, RegKeys::MinTop, RegKeys::Visible, RegKeys::State,
            RegKeys::FirstTime };
        for (int i = 0; i < values.size(); ++i)
            WRITEREGSTRING(
                RegKeys::deskTopWindow(QString::fromLatin1(window)), names[i], values[i]);
    }
    // A drawn sheet, painted over so that a later redraw shows.
    void markPreview()
    {
        // A 2 by 3 sheet gives the preview something to draw before the bitmap is filled with the
        // marker.
        makeSheet({ .across = 2, .down = 3 });
        main->ImagePAPER->bitmap().fill(marker);
    }
    // Only pixel (0,0) is read, so a redraw counts as soon as it paints that corner.
    bool previewRedrawn() const { return main->ImagePAPER->bitmap().pixelColor(0, 0) != marker; }
    static bool chooseSettings()
    {
        // Finds the action named Softwaresettings1 in the main window's Options menu and triggers
        // it only when enabled; false when it is not found or is disabled, so callers ASSERT on
        // it. The trigger runs the dialog through the modal run before returning.
        for (QAction* a : FormMAIN()->Options1->actions())
            if (a->objectName() == QStringLiteral("Softwaresettings1") && a->isEnabled()) {
                a->trigger();
                return true;
            }
        return false;
    }

    // Null until makeWindows has run.
    TFormSETTINGS* dialog = nullptr;
};

// --- The dialog -------------------------------------------------------------------------------

TEST_F(SettingsTest, DialogAsMadeAtStartUp)
{
    EXPECT_EQ(dialog->windowTitle(), "Software settings");
    EXPECT_FALSE(dialog->SAVEDESKTOP);
    EXPECT_EQ(boxes(), std::vector<bool>(5, true));
    ASSERT_EQ(dialog->PageControl1->count(), 2);
    EXPECT_EQ(dialog->PageControl1->tabText(0), "Main");
    EXPECT_EQ(dialog->PageControl1->tabText(1), "View");
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog->GroupBoxSAVE->title(), "Save");
    EXPECT_EQ(dialog->GroupBoxVIEW->title(), "View options");
    const std::pair<QCheckBox*, QString> captions[] = {
        { dialog->CheckBoxSAVEDESKTOP, "Save desktop" },
        { dialog->CheckBoxSAVESETTINGS, "Save settings (scale, units, etc.)" },
        { dialog->CheckBoxSAVEFILEINFO, "Save file info (e.g. reopen list)" },
        { dialog->CheckBoxSHOWLABEL, "Show labels" },
        { dialog->CheckBoxSHOWTEMPLATE, "Show template" },
    };
    // A box whose caption starts with "Save" must sit directly in GroupBoxSAVE, and any other box
    // must not.
    for (const auto& [box, caption] : captions) {
        EXPECT_EQ(box->text(), caption);
        const bool onMain = box->parentWidget() == dialog->GroupBoxSAVE;
        EXPECT_EQ(onMain, caption.startsWith("Save")) << caption.toStdString();
    }
    EXPECT_TRUE(dialog->TabSheetMAIN->isAncestorOf(dialog->GroupBoxSAVE));
    EXPECT_TRUE(dialog->TabSheetVIEW->isAncestorOf(dialog->GroupBoxVIEW));

    // Centred at its first show, fixed in size, OK and Cancel centred 16 pixels apart.
    dialog->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred across the screen: a 1920 pixel wide screen and a 300 pixel wide dialog give x =
    // (1920 - 300) / 2 = 810.
    EXPECT_EQ(dialog->geometry().x(), (screen.width() - dialog->width()) / 2);
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->ButtonOK->text(), "OK");
    EXPECT_EQ(dialog->ButtonCANCEL->text(), "Cancel");
    const int barWidth = dialog->PanelBOTTOMBAR->width();
    // With a 300 pixel bar and 75 pixel buttons, left = (300 - (75 + 16 + 75)) / 2 = 67, so OK
    // sits at 67 and Cancel at 67 + 75 + 16 = 158.
    const int left
        = (barWidth - (dialog->ButtonOK->width() + 16 + dialog->ButtonCANCEL->width())) / 2;
    EXPECT_EQ(dialog->ButtonOK->x(), left);
    EXPECT_EQ(dialog->ButtonCANCEL->x(), left + dialog->ButtonOK->width() + 16);
    dialog->hide();
}

// One row of the view-rule table: the two switches before, which box is clicked, and both boxes
// after that single click.
struct ViewRuleCase {
    const char* what;
    bool label, templ; // before
    bool clickLabel; // else the template box
    bool labelAfter, templAfter;
};

class ViewRule : public SettingsTest, public ::testing::WithParamInterface<ViewRuleCase> { };

// A click that would leave both view boxes unchecked checks the other box. For example, labels on
// and template off, then a click on labels, leaves labels off and template on.
TEST_P(ViewRule, TheTwoViewBoxesAreNeverBothOff)
{
    const ViewRuleCase& c = GetParam();
    softwareSwitches().showLabel = c.label;
    softwareSwitches().showTemplate = c.templ;
    // showSwitches copies the switches into the boxes, so the click starts from the row's state.
    dialog->showSwitches();
    (c.clickLabel ? dialog->CheckBoxSHOWLABEL : dialog->CheckBoxSHOWTEMPLATE)->click();
    EXPECT_EQ(dialog->CheckBoxSHOWLABEL->isChecked(), c.labelAfter) << c.what;
    EXPECT_EQ(dialog->CheckBoxSHOWTEMPLATE->isChecked(), c.templAfter) << c.what;
    // The boxes and the switches the preview reads are one and the same.
    EXPECT_EQ(boxes(), switches()) << c.what;
}

// The last row starts with labels off and template on; checking labels turns it on and leaves the
// template box checked.
INSTANTIATE_TEST_SUITE_P(Table, ViewRule,
    ::testing::Values(
        ViewRuleCase { "labels off, template on stays", true, true, true, false, true },
        ViewRuleCase {
            "labels off while template off: template on", true, false, true, false, true },
        ViewRuleCase {
            "template off while labels off: labels on", false, true, false, true, false },
        ViewRuleCase { "template off, labels on stays", true, true, false, true, false },
        ViewRuleCase { "checking does nothing else", false, true, true, true, true }));

// How the dialog is left without OK.
enum class LeaveBy { Cancel, CloseBox, Escape };

// Runs the same leave-without-OK test once for each way of leaving.
class SettingsCommandLeft : public SettingsTest, public ::testing::WithParamInterface<LeaveBy> { };

TEST_P(SettingsCommandLeft, PutsEveryBoxThePageAndThePlaceBackAndRedrawsNothing)
{
    markPreview();
    softwareSwitches().showTemplate = false;
    dialog->showSwitches();
    // Marks the dialog as shown before, so leaving without OK must bring back this position rather
    // than centre it again.
    dialog->FIRSTTIME = false;
    dialog->move(120, 90);
    const QRect before = dialog->geometry();
    const std::vector<bool> boxesBefore = boxes();
    // Runs inside the modal run: checks that this is the settings dialog, changes three boxes, the
    // page and the position, and then leaves in the way the parameter names.
    ScopedModalRun run(scripted([&](QDialog& d) {
        ASSERT_EQ(&d, dialog);
        dialog->CheckBoxSAVEDESKTOP->click();
        dialog->CheckBoxSAVEFILEINFO->click();
        dialog->CheckBoxSHOWLABEL->click(); // the view rule checks "Show template" again
        dialog->PageControl1->setCurrentIndex(1);
        dialog->move(7, 9);
        switch (GetParam()) {
        case LeaveBy::Cancel:
            dialog->ButtonCANCEL->click();
            break;
        case LeaveBy::CloseBox:
            dialog->close();
            break;
        case LeaveBy::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        }
    }));
    // The scripted run has ended by the time chooseSettings returns, so the checks below see the
    // dialog after it was left.
    ASSERT_TRUE(chooseSettings());
    // The boxes and the switches are both back as before the dialog was shown, and the preview was
    // not drawn again.
    EXPECT_EQ(boxes(), boxesBefore);
    EXPECT_EQ(switches(), boxesBefore);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog->geometry(), before);
    EXPECT_FALSE(previewRedrawn());
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsCommandLeft,
    ::testing::Values(LeaveBy::Cancel, LeaveBy::CloseBox, LeaveBy::Escape));

TEST_F(SettingsTest, OkKeepsTheBoxesAndRedrawsThePreviewChangedOrNot)
{
    // First OK carries a change, the second carries none; both must redraw the preview.
    markPreview();
    {
        ScopedModalRun run(scripted([&] {
            dialog->CheckBoxSHOWTEMPLATE->click();
            dialog->ButtonOK->click();
        }));
        ASSERT_TRUE(chooseSettings());
    }
    EXPECT_TRUE(previewRedrawn());
    EXPECT_FALSE(softwareSwitches().showTemplate);
    // OK copies the view switches into the preview context's SHOWTEMPLATE and SHOWLABELS as well.
    EXPECT_FALSE(PREVIEWCONTEXT().SHOWTEMPLATE);
    EXPECT_TRUE(PREVIEWCONTEXT().SHOWLABELS);

    // Painted again so that the second redraw can be seen on its own.
    main->ImagePAPER->bitmap().fill(marker);
    {
        ScopedModalRun run(scripted([&] { dialog->ButtonOK->click(); }));
        ASSERT_TRUE(chooseSettings());
    }
    EXPECT_TRUE(previewRedrawn());
    EXPECT_FALSE(dialog->CheckBoxSHOWTEMPLATE->isChecked());
}

TEST_F(SettingsTest, ACancelAtTheFirstUseCentresTheNextShowAgain)
{
    ScopedModalRun run(scripted([&] {
        // The flag is already false while the dialog shows; after a cancel at the first use it is
        // true again, so the next show centres once more.
        EXPECT_FALSE(dialog->FIRSTTIME);
        dialog->ButtonCANCEL->click();
    }));
    ASSERT_TRUE(chooseSettings());
    EXPECT_TRUE(dialog->FIRSTTIME);
}

// --- Loading and saving the sections ----------------------------------------------------------

TEST_F(SettingsTest, FirstStartWithAnEmptyStoreAndTheFirstClose)
{
    // Starting on an empty store leaves every box on, the zoom at 1, millimetres, no job file and
    // the main window's FIRSTTIME set.
    main->startUp();
    EXPECT_EQ(boxes(), std::vector<bool>(5, true));
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, 1.0);
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Millimetres);
    EXPECT_TRUE(main->LASTJOBFILENAME.isEmpty());
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_TRUE(main->FIRSTTIME);

    ASSERT_TRUE(closeProgram());
    // The first close writes each value under Settings as text: the zoom 1.0 as "1" and the
    // switches as "True" or "False".
    const std::pair<QString, QString> values[] = {
        { RegKeys::SaveSettings, "True" },
        { RegKeys::MainScale, "1" },
        { RegKeys::Units, "milimeters" },
        { RegKeys::ShowTemplate, "True" },
        { RegKeys::ShowLabel, "True" },
    };
    for (const auto& [name, text] : values)
        EXPECT_EQ(stored(RegKeys::Settings, name), text) << name.toStdString();
    EXPECT_EQ(stored(RegKeys::DeskTop, RegKeys::SaveDeskTop), "True");
    EXPECT_EQ(stored(RegKeys::Files, RegKeys::SaveFileInfo), "True");
    // The job had no file: its entry is there, empty.
    EXPECT_EQ(stored(RegKeys::FilesCurrent, RegKeys::Job), "");
    // Only the menus that have entries write a list.
    EXPECT_FALSE(store().keyExists(globals().REGROOT + "\\" + RegKeys::FilesClosed));
    QStringList windowKeys;
    FNREADREGSUBKEYS(RegKeys::DeskTop, windowKeys);
    // These four windows get a subkey at every close.
    for (const char* window : { "FormMAIN", "FormLAYOUT", "FormFORMAT", "FormHELP" })
        EXPECT_TRUE(windowKeys.contains(window)) << window;
    // The calibration dialog takes part once it is one of the program's windows.
    EXPECT_EQ(windowKeys.contains("FormCALIBPRN"), findWindow("FormCALIBPRN") != nullptr);
    // These windows never get a subkey of their own.
    for (const char* window :
        { "FormSETTINGS", "FormNEWPAPER", "FormSCALE", "FormSETUNITS", "FormRTFHelp" })
        EXPECT_FALSE(windowKeys.contains(window)) << window;
    // No window was shown in this run, so each is stored as not visible and in state 0.
    for (const char* window : { "FormMAIN", "FormLAYOUT", "FormFORMAT", "FormHELP" }) {
        // Linux keeps no minimised position.
        EXPECT_EQ(placement(window, RegKeys::MinLeft), "-1") << window;
        EXPECT_EQ(placement(window, RegKeys::MinTop), "-1") << window;
        EXPECT_EQ(placement(window, RegKeys::State), "0") << window;
        EXPECT_EQ(placement(window, RegKeys::Visible), "False") << window;
    }

    // The next start opens no job and keeps the defaults.
    start();
    main->startUp();
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_TRUE(prompt.boxes.empty());
}

// One stored-settings row: the values written under Settings before loading, and the boxes, zoom
// and unit expected after.
struct StoredCase {
    const char* what;
    std::vector<std::pair<QString, QString>> settings; // value name, text under "Settings"
    std::vector<bool> boxes;
    double zoom;
    TUnits unit;
};

class StoredSettings : public SettingsTest, public ::testing::WithParamInterface<StoredCase> { };

// loadAll reads the rows; the boxes and switches must agree with each other and with the row, as
// must the zoom and the unit.
TEST_P(StoredSettings, AreRestoredAtStartUpOnlyWhenTheirSwitchSaysSo)
{
    const StoredCase& c = GetParam();
    for (const auto& [name, text] : c.settings)
        WRITEREGSTRING(RegKeys::Settings, name, text);
    loadAll();
    EXPECT_EQ(boxes(), c.boxes) << c.what;
    EXPECT_EQ(switches(), c.boxes) << c.what;
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, c.zoom) << c.what;
    EXPECT_EQ(globals().CURRENTUNITS, c.unit) << c.what;
}

// The expected boxes when every switch is left on.
const std::vector<bool> allOn(5, true);
// Traced rows: "12" is held to 3.0; "1,5" reads as 1.5; with SaveSettings "False" the stored zoom
// 2, centimetres and labels off are all left unread; "1.5x" falls back to 1.0 while "cm." still
// gives centimetres and labels are still turned off.
INSTANTIATE_TEST_SUITE_P(Table, StoredSettings,
    ::testing::Values(StoredCase { "both view switches off: template shown",
                          { { "ShowTemplate", "False" }, { "ShowLabel", "False" } },
                          { true, true, true, false, true }, 1.0, TUnits::Millimetres },
        StoredCase { "zoom and unit", { { "MainScale", "2.5" }, { "Units", "inches" } }, allOn, 2.5,
            TUnits::Inches },
        StoredCase { "SaveSettings off: nothing else read",
            { { "SaveSettings", "False" }, { "MainScale", "2" }, { "Units", "centimeters" },
                { "ShowLabel", "False" } },
            { true, false, true, true, true }, 1.0, TUnits::Millimetres },
        StoredCase { "zoom written in a comma locale", { { "MainScale", "1,5" } }, allOn, 1.5,
            TUnits::Millimetres },
        StoredCase { "a damaged zoom falls back alone",
            { { "MainScale", "1.5x" }, { "Units", "cm." }, { "ShowLabel", "False" } },
            { true, true, true, false, true }, 1.0, TUnits::Centimetres },
        StoredCase { "zoom beyond the limits", { { "MainScale", "12" } }, allOn, 3.0,
            TUnits::Millimetres }));

TEST_F(SettingsTest, SaveSwitchesOffStillWriteEverySectionAtClose)
{
    // "no" and "f" both read as false, as the boxes at the next check show.
    WRITEREGSTRING(RegKeys::Settings, RegKeys::SaveSettings, "False");
    WRITEREGSTRING(RegKeys::DeskTop, RegKeys::SaveDeskTop, "no");
    WRITEREGSTRING(RegKeys::Files, RegKeys::SaveFileInfo, "f");
    WRITEREGSTRING(RegKeys::Settings, RegKeys::Units, "inches");
    loadAll();
    EXPECT_EQ(boxes(), std::vector<bool>({ false, false, false, true, true }));
    PREVIEWCONTEXT().FONTSCALE = 2.0;
    // The close writes every section anyway: the unit stored as "inches" was never read because
    // SaveSettings was off, so the close writes the current millimetres, and FormMAIN's FirstTime
    // stays "True" because the desktop was not restored.
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::SaveSettings), "False");
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "2");
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::Units), "milimeters");
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::ShowLabel), "True");
    EXPECT_EQ(stored(RegKeys::DeskTop, RegKeys::SaveDeskTop), "False");
    EXPECT_EQ(stored(RegKeys::Files, RegKeys::SaveFileInfo), "False");
    EXPECT_EQ(placement("FormMAIN", RegKeys::FirstTime), "True");
}

// A unit byte outside the enumeration is written as the last unit, and read back as that.
TEST_F(SettingsTest, AUnitOutsideTheEnumerationIsSavedAsCentimetres)
{
    // For 3 and for 255 the close writes "centimeters" and the next load reads Centimetres, so
    // each round starts from that unit.
    for (const quint8 value : { 3, 255 }) {
        globals().CURRENTUNITS = static_cast<TUnits>(value);
        ASSERT_TRUE(closeProgram());
        EXPECT_EQ(stored(RegKeys::Settings, RegKeys::Units), "centimeters") << int(value);
        loadAll();
        EXPECT_EQ(globals().CURRENTUNITS, TUnits::Centimetres) << int(value);
    }
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramStillCloses)
{
    // A store whose writes to disk fail, as on a full disk.
    class FullDiskStore : public MemorySettingsStore {
    public:
        bool flush() override { return false; }
        QString errorString() const override { return QStringLiteral("No space left on device"); }
    };
    // setSettingsStore hands back the store it replaces; it is put back straight after the close,
    // before any check.
    auto kept = setSettingsStore(std::make_unique<FullDiskStore>());
    const bool closed = closeProgram();
    setSettingsStore(std::move(kept));
    EXPECT_TRUE(closed);
    // The message is a fixed line, a newline, then the store's own error text; the close still
    // goes ahead.
    EXPECT_EQ(prompt.texts(),
        QStringList { "The settings could not be saved.\nNo space left on device" });
}

// The end of a session without a close request: each signal writes what the close writes, asks
// nothing (the fixture fails on any dialog), leaves the changed job unsaved and ends the event
// loop; the signal's own handling comes back when the program's goes.
TEST_F(SettingsTest, ASignalAtTheEndOfASessionWritesTheSettingsWithoutAQuestion)
{
    for (const int sig : SessionEnd::signalsCaught) {
        SCOPED_TRACE(sig);
        // Each signal gets a fresh memory store, so the checks see only this round's writes.
        auto kept = setSettingsStore(std::make_unique<MemorySettingsStore>());
        PREVIEWCONTEXT().FONTSCALE = 1.5;
        main->setGeometry(40, 50, 700, 600);
        CURRENTJOB()->setALTERED(true);
        // The handler in place before SessionEnd, compared with the one after it is gone.
        struct sigaction before { };
        ::sigaction(sig, nullptr, &before);
        {
            // SessionEnd takes the writer to call at the end of a session and a test telling
            // whether the close has already written.
            SessionEnd end([this] { main->writeSettingsAtSessionEnd(); },
                [this] { return main->settingsWrittenAtClose; });
            ASSERT_TRUE(end.catchesSignals());
            ::raise(sig);
            // The loop must end through the signal, not through this guard.
            QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
            // exec returns 0 when the signal ends the loop; the guard above would give 99.
            EXPECT_EQ(QCoreApplication::exec(), 0);
        }
        struct sigaction after { };
        ::sigaction(sig, nullptr, &after);
        // The signal's handler is back once SessionEnd leaves scope at the end of the block.
        EXPECT_EQ(after.sa_handler, before.sa_handler);
        EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "1.5");
        EXPECT_EQ(placement("FormMAIN", RegKeys::Left), "40");
        EXPECT_EQ(placement("FormMAIN", RegKeys::Width), "700");
        EXPECT_EQ(stored(RegKeys::Files, RegKeys::AppLocation).isEmpty(), false);
        // The job is still marked changed: the signal writes settings but saves no job and shows
        // no question.
        EXPECT_TRUE(CURRENTJOB()->ALTERED());
        EXPECT_TRUE(prompt.texts().isEmpty());
        setSettingsStore(std::move(kept));
    }
}

// The session manager's request to keep the data writes the settings and lets the run go on, as
// does its quit; the end of the loop after an accepted close writes nothing more.
TEST_F(SettingsTest, TheSessionManagersRequestWritesTheSettingsAndTheRunGoesOn)
{
    // Same writer and test as the signal case, driven here by direct calls instead of a signal.
    SessionEnd end([this] { main->writeSettingsAtSessionEnd(); },
        [this] { return main->settingsWrittenAtClose; });
    PREVIEWCONTEXT().FONTSCALE = 2.0;
    end.commitData();
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "2");
    // A quit that no close request came before (the session manager's) writes them too.
    PREVIEWCONTEXT().FONTSCALE = 1.75;
    // No close came before, so the quit writes 1.75.
    end.aboutToQuit();
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "1.75");

    PREVIEWCONTEXT().FONTSCALE = 1.25;
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "1.25");
    PREVIEWCONTEXT().FONTSCALE = 3.0;
    // After the accepted close wrote 1.25, this quit writes nothing, so the zoom 3.0 is never
    // stored.
    end.aboutToQuit();
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "1.25");
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// A settings file that is a FIFO would block the start for good: the start tells it once, goes
// on with the defaults, and the close says that the settings were not saved.
TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsToldOfAtStartAndAtClose)
{
    const QString path = tempPath("Vintor.ini");
    // A named pipe at the settings path; opening it as a regular file would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    auto kept = setSettingsStore(openSettingsStore(path));
    // Loaded twice, yet only one read message is expected below.
    loadAll();
    loadAll();
    EXPECT_EQ(boxes(), std::vector<bool>({ true, true, true, true, true }));
    const bool closed = closeProgram();
    setSettingsStore(std::move(kept));
    EXPECT_TRUE(closed);
    EXPECT_EQ(prompt.texts(),
        QStringList({ "Cannot read the settings file " + path
                + ". Not a regular file\nThe program starts with its default settings.",
            "The settings could not be saved.\nNot a regular file" }));
    // The close leaves the pipe in place rather than writing a file over it.
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SettingsTest, ZoomIsWrittenWithAPointWhateverTheLocale)
{
    const QLocale before;
    // The German locale writes decimals with a comma; the saved zoom must still read "1.5" and
    // load back as 1.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PREVIEWCONTEXT().FONTSCALE = 1.5;
    FNSAVESETTINGS();
    EXPECT_EQ(stored(RegKeys::Settings, RegKeys::MainScale), "1.5");
    PREVIEWCONTEXT().FONTSCALE = 1.0;
    FNLOADSETTINGS();
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, 1.5);
    // The locale taken at the start is put back so later tests run in it.
    QLocale::setDefault(before);
}

// --- Window placement -------------------------------------------------------------------------

struct PlacementCase {
    // Text shown with the row's failures.
    const char* what;
    QStringList stored; // Left, Top, Width, Height, MinLeft, MinTop, Visible, State, FirstTime
    // Whether the loader applies the row at all; an untouched window keeps FIRSTTIME and its
    // earlier geometry and state.
    bool touched;
    // Left invalid when the earlier rectangle should stay.
    QRect geometry; // when touched and the rectangle is used
    Qt::WindowStates state;
    bool centred = false; // the geometry's size, centred on the primary screen
};

class StoredPlacement : public SettingsTest,
                        public ::testing::WithParamInterface<PlacementCase> { };

TEST_P(StoredPlacement, OfTheMainWindow)
{
    const PlacementCase& c = GetParam();
    const QRect before(30, 40, 500, 400);
    main->setGeometry(before);
    storePlacement("FormMAIN", c.stored);
    FNLOADDESKTOP();
    // An invalid geometry in the row means the earlier (30, 40, 500, 400) is expected.
    QRect expected = c.touched && c.geometry.isValid() ? c.geometry : before;
    if (c.centred) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Held to the screen's size: a 3000 by 2000 rectangle on a 1920 by 1080 screen becomes
        // 1920 by 1080 at (0, 0).
        const QSize size = expected.size().boundedTo(screen.size());
        expected = QRect(
            QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
            size);
    }
    EXPECT_EQ(main->FIRSTTIME, !c.touched) << c.what; // every row stores FirstTime False
    EXPECT_EQ(main->geometry(), expected) << c.what;
    EXPECT_EQ(main->windowState(), c.touched ? c.state : Qt::WindowNoState) << c.what;
}

// Traced rows: Left -100 plus Top 100 with no size adds up to 0, so the row is left alone; -597 +
// 600 leaves 3 pixels across and -447 + 450 leaves 3 down on the screen, so the place stays; State
// 2 maximises and 7 does not.
INSTANTIATE_TEST_SUITE_P(Table, StoredPlacement,
    ::testing::Values(PlacementCase { "nothing stored but the flags",
                          { "0", "0", "0", "0", "0", "0", "True", "2", "False" }, false, {}, {} },
        PlacementCase { "numbers adding up to 0",
            { "-100", "100", "0", "0", "0", "0", "True", "2", "False" }, false, {}, {} },
        PlacementCase { "no minimised position",
            { "40", "50", "600", "450", "-1", "-1", "True", "0", "False" }, true,
            QRect(40, 50, 600, 450), Qt::WindowNoState },
        PlacementCase { "a minimised position is given, which Linux has no use for",
            { "40", "50", "600", "450", "-1", "0", "True", "0", "False" }, true,
            QRect(40, 50, 600, 450), Qt::WindowNoState },
        PlacementCase { "only MinLeft and MinTop -1: no size to restore",
            { "0", "0", "0", "0", "-1", "-1", "True", "0", "False" }, true, {}, Qt::WindowNoState },
        PlacementCase { "maximised", { "40", "50", "600", "450", "-1", "-1", "True", "2", "False" },
            true, QRect(40, 50, 600, 450), Qt::WindowMaximized },
        PlacementCase { "a State of 7 is normal",
            { "40", "50", "600", "450", "-1", "-1", "True", "7", "False" }, true,
            QRect(40, 50, 600, 450), Qt::WindowNoState },
        PlacementCase { "a damaged number falls back alone",
            { "x", "50", "600", "45O", "-1", "-1", "True", "z", "False" }, true, {},
            Qt::WindowNoState },
        PlacementCase { "off every screen: centred, size kept",
            { "5000", "4000", "600", "450", "-1", "-1", "True", "0", "False" }, true,
            QRect(0, 0, 600, 450), Qt::WindowNoState, true },
        PlacementCase { "off the screen and larger: the screen's size",
            { "-3000", "10", "3000", "2000", "-1", "-1", "True", "0", "False" }, true,
            QRect(0, 0, 3000, 2000), Qt::WindowNoState, true },
        PlacementCase { "3 pixels on the screen stay",
            { "-597", "-447", "600", "450", "-1", "-1", "True", "0", "False" }, true,
            QRect(-597, -447, 600, 450), Qt::WindowNoState }));

TEST_F(SettingsTest, ADamagedNumberFallsBackToItsDefaultAndTheRestIsRead)
{
    // Only Left is damaged, and it reads as 0 while Top, the size and FirstTime are still taken.
    storePlacement("FormLAYOUT", { "x", "50", "300", "200", "-1", "-1", "False", "0", "False" });
    FNLOADDESKTOP();
    QWidget* layout = findWindow("FormLAYOUT");
    EXPECT_EQ(layout->geometry(), QRect(0, 50, 300, 200));
    EXPECT_FALSE(dynamic_cast<TBASEFORM*>(layout)->FIRSTTIME);
}

TEST(ReachablePlacement, OnAnyScreenOfTheRunOrBroughtOntoThePrimary)
{
    // A second screen to the right of a 1024 by 768 primary.
    const QRect primary(0, 0, 1024, 768);
    const QRect second(1024, 0, 1280, 1024);
    const struct {
        QRect window;
        QList<QRect> screens;
        QRect placed;
    } rows[] = {
        { QRect(1500, 300, 400, 300), { primary, second }, QRect(1500, 300, 400, 300) },
        { QRect(1500, 300, 400, 300), { primary }, QRect(312, 234, 400, 300) },
        { QRect(-397, 100, 400, 300), { primary }, QRect(-397, 100, 400, 300) },
        { QRect(-398, 100, 400, 300), { primary }, QRect(312, 234, 400, 300) },
        { QRect(1021, 100, 400, 300), { primary }, QRect(1021, 100, 400, 300) },
        { QRect(100, 1100, 400, 300), { primary, second }, QRect(312, 234, 400, 300) },
        { QRect(3000, 3000, 2000, 1500), { primary, second }, QRect(0, 0, 1024, 768) },
    };
    for (const auto& r : rows)
        EXPECT_EQ(reachablePlacement(r.window, r.screens, primary), r.placed)
            << r.window.x() << "," << r.window.y();
}

TEST_F(SettingsTest, SubkeysOfWindowsThatDoNotTakePartAreIgnoredAndKept)
{
    const QStringList numbers { "40", "50", "300", "200", "-1", "-1", "True", "0", "False" };
    // FormNONE names no window at all; the other three are windows that take no part in placement.
    for (const char* name : { "FormNEWPAPER", "FormSETTINGS", "FormRTFHelp", "FormNONE" })
        storePlacement(name, numbers);
    QWidget* newPaper = findWindow("FormNEWPAPER");
    const QRect before = newPaper->geometry();
    // Loading leaves these windows' geometry and FIRSTTIME alone and shows none of them.
    FNLOADDESKTOP();
    EXPECT_EQ(newPaper->geometry(), before);
    EXPECT_TRUE(dynamic_cast<TBASEFORM*>(newPaper)->FIRSTTIME);
    EXPECT_TRUE(dialog->FIRSTTIME);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(findWindow("FormRTFHelp")->isVisible());
    // The close keeps subkeys it does not write, with their values as stored.
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(placement("FormNONE", RegKeys::Left), "40");
    EXPECT_EQ(placement("FormSETTINGS", RegKeys::Left), "40");
}

TEST_F(SettingsTest, TheHelpWindowOpenAtCloseIsShownAgain)
{
    QWidget* help = findWindow("FormHELP");
    help->show();
    help->move(60, 70);
    // The help window open at the close is stored visible and placed; the layout dialog, never
    // shown, is stored as not visible.
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(placement("FormHELP", RegKeys::Visible), "True");
    EXPECT_EQ(placement("FormHELP", RegKeys::FirstTime), "False");
    EXPECT_EQ(placement("FormLAYOUT", RegKeys::Visible), "False");

    start();
    help = findWindow("FormHELP");
    // A dialog opens only through its command, even when the store says it was showing.
    WRITEREGSTRING(RegKeys::deskTopWindow("FormLAYOUT"), RegKeys::Visible, "True");
    // The next run shows the help window again where it was stored.
    FNLOADDESKTOP();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->pos(), QPoint(60, 70));
    EXPECT_FALSE(findWindow("FormLAYOUT")->isVisible());
    // Hidden before the close, so the close stores it as not visible and the run after keeps it
    // closed.
    help->hide();

    // Closed at the last close: it stays closed.
    ASSERT_TRUE(closeProgram());
    start();
    FNLOADDESKTOP();
    EXPECT_FALSE(findWindow("FormHELP")->isVisible());
}

TEST_F(SettingsTest, PlacementRoutinesOnLinux)
{
    main->setGeometry(20, 30, 640, 480);
    int l = 0, t = 0, w = 0, h = 0;
    // The normal bounds are the geometry set just above.
    GETNORMALBOUNDS(*main, l, t, w, h);
    EXPECT_EQ(QRect(l, t, w, h), QRect(20, 30, 640, 480));
    int x = 0, y = 0;
    // The minimised position is not kept: reading it gives (-1, -1) and the geometry does not
    // move.
    SETMINPOSITION(*main, 5, 6);
    GETMINPOSITION(*main, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(-1, -1));
    EXPECT_EQ(main->geometry(), QRect(20, 30, 640, 480));
}

TEST_F(SettingsTest, TheDialogsBoxesFollowTheLoaders)
{
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowLabel, "False");
    WRITEREGSTRING(RegKeys::Files, RegKeys::SaveFileInfo, "False");
    loadAll();
    // SaveFileInfo is the third box and ShowLabel the fourth, so both read as off and the rest
    // stay on.
    EXPECT_EQ(boxes(), std::vector<bool>({ true, true, false, false, true }));
}
}

// --- The file history -------------------------------------------------------------------------

namespace {
// Adds helpers that make files on disk for the reopen lists and the last-job tests.
class FileHistoryTest : public SettingsTest {
protected:
    QString existing(const QString& name)
    {
        const QString path = tempPath(name);
        EXPECT_TRUE(writeFileBytes(path, "x"));
        return path;
    }
    // Saves a job with a 3 by 4 template, which the last-job test reads back through NUMACROSS.
    QString sampleJob(const QString& name)
    {
        TJOB job;
        job.MAKENEWTEMPLATE(210000, 297000);
        job.TEMPLATE().NUMACROSS = 3;
        job.TEMPLATE().NUMDOWN = 4;
        job.TEMPLATE().MULABELWIDTH = 60000;
        job.TEMPLATE().MULABELHEIGHT = 30000;
        const QString path = tempPath(name);
        EXPECT_TRUE(job.SAVETOFILE(path));
        return path;
    }
};

TEST_F(FileHistoryTest, ReopenListsComeBackInOrderWithTheirPathsWhole)
{
    // Names with "&" and spaces check that paths survive the store and the menus whole.
    const QString jobA = existing("Smith & Sons.VNJ"), jobB = existing("b.VNJ");
    const QString data = existing("R&D list.txt");
    const QString sheet = existing("A4 3x7.VNT");
    // Added as B then A, then stored as Job0 = A and Job1 = B: the last one added comes first.
    main->reopenJobs.add(jobB);
    main->reopenJobs.add(jobA);
    main->reopenData.add(data);
    main->reopenTemplates.add(sheet);
    ASSERT_TRUE(closeProgram());
    // Once a list has entries, the closed-files key is written.
    EXPECT_TRUE(store().keyExists(globals().REGROOT + "\\" + RegKeys::FilesClosed));
    EXPECT_EQ(stored(RegKeys::FilesClosed, "JobCOUNT"), "2");
    EXPECT_EQ(stored(RegKeys::FilesClosed, "Job0"), jobA);
    EXPECT_EQ(stored(RegKeys::FilesClosed, "Job1"), jobB);
    EXPECT_EQ(stored(RegKeys::FilesClosed, "Data0"), data);
    EXPECT_EQ(stored(RegKeys::FilesClosed, "Template0"), sheet);

    start();
    // A new run reads the lists back in the stored order.
    loadAll();
    EXPECT_EQ(main->reopenJobs.paths(), QStringList({ jobA, jobB }));
    EXPECT_EQ(main->reopenData.paths(), QStringList({ data }));
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList({ sheet }));
    // The menus show them, an "&" as itself, and open the whole path.
    ASSERT_EQ(main->REOPENJOB->actions().size(), 2);
    // The caption comes from menuCaptionOf, while the action's data holds the whole path to open.
    EXPECT_EQ(main->REOPENJOB->actions()[0]->text(), menuCaptionOf(jobA));
    EXPECT_EQ(main->REOPENJOB->actions()[0]->data().toString(), jobA);
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(FileHistoryTest, AMissingItemIsLoggedAndLeftOut)
{
    // A count of 3 with no Data1 stored: the loader keeps /a.txt and /c.txt.
    WRITEREGSTRING(RegKeys::FilesClosed, "DataCOUNT", "3");
    WRITEREGSTRING(RegKeys::FilesClosed, "Data0", "/a.txt");
    WRITEREGSTRING(RegKeys::FilesClosed, "Data2", "/c.txt");
    loadAll();
    EXPECT_EQ(main->reopenData.paths(), QStringList({ "/a.txt", "/c.txt" }));
    // The gap is logged in ERRFILE.TXT in the program folder with error number 11, and no message
    // box is shown.
    const QByteArray log = readFileBytes(programFolder() + "/ERRFILE.TXT");
    EXPECT_TRUE(log.contains("Error[11]")) << log.toStdString();
    EXPECT_TRUE(log.contains("Files\\Closed\\Data1) missing in registry list of items."));
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(FileHistoryTest, SaveFileInfoOffReadsNeitherListsNorTheLastJob)
{
    const QString job = sampleJob("last.VNJ");
    // With SaveFileInfo off, neither the current job nor the reopen list is read, so the start
    // opens no job.
    WRITEREGSTRING(RegKeys::Files, RegKeys::SaveFileInfo, "False");
    WRITEREGSTRING(RegKeys::FilesCurrent, RegKeys::Job, job);
    WRITEREGSTRING(RegKeys::FilesClosed, "JobCOUNT", "1");
    WRITEREGSTRING(RegKeys::FilesClosed, "Job0", job);
    main->startUp();
    EXPECT_TRUE(main->reopenJobs.isEmpty());
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
}

TEST_F(FileHistoryTest, TheLastJobIsOpenedAgainAtTheNextStart)
{
    const QString first = sampleJob("first.VNJ");
    const QString second = sampleJob("Week & weekend.VNJ");
    // Opening the second job sends the first to the reopen list, and the close stores the second
    // as the current job.
    ASSERT_TRUE(OPENJOBFILE(first));
    ASSERT_TRUE(OPENJOBFILE(second));
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(stored(RegKeys::FilesCurrent, RegKeys::Job), second);

    start();
    main->startUp();
    // The next start opens the second job again, read back with its 3 columns, and the first stays
    // in the reopen list.
    EXPECT_EQ(main->JOBFILENAME, second);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 3);
    EXPECT_EQ(main->reopenJobs.paths(), QStringList({ first }));
    EXPECT_TRUE(prompt.boxes.empty());

    // A job that has gone since: reported once, and the program starts with an empty job.
    ASSERT_TRUE(QFile::remove(second));
    start();
    main->startUp();
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    // Only one message, and it names the file that could not be opened.
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_TRUE(prompt.boxes[0].text.contains("Week & weekend.VNJ"))
        << prompt.boxes[0].text.toStdString();
}
}

namespace {
TEST_F(SettingsTest, RestoredDialogsAtTheirFirstShowInARun)
{
    QWidget* format = findWindow("FormFORMAT");
    QWidget* layout = findWindow("FormLAYOUT");
    const QSize formatSize = format->size();
    // 20 by 10 larger than the default, so a restored size can be told from the dialog's own.
    const QSize layoutSize = layout->size() + QSize(20, 10);
    const auto numbers = [](QSize size) {
        return QStringList { "30", "40", QString::number(size.width()),
            QString::number(size.height()), "-1", "-1", "False", "0", "False" };
    };
    storePlacement("FormFORMAT", numbers(formatSize));
    storePlacement("FormLAYOUT", numbers(layoutSize));
    // Both dialogs get the place (30, 40) and their size, stored as not visible and not first
    // time.
    FNLOADDESKTOP();

    // The label format dialog opens where it was (its layout may widen it for this system's
    // fonts).
    format->show();
    EXPECT_EQ(format->geometry().topLeft(), QPoint(30, 40));
    format->hide();
    // The layout dialog opens centred once in a run, with its restored size.
    layout->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred with the restored size: a 1920 by 1080 screen and a 520 by 410 dialog give (700,
    // 335).
    EXPECT_EQ(layout->geometry(),
        QRect(QPoint((screen.width() - layoutSize.width()) / 2,
                  (screen.height() - layoutSize.height()) / 2),
            layoutSize));
    layout->hide();
    // The new paper dialog, never restored, is centred at its first show.
    QWidget* newPaper = findWindow("FormNEWPAPER");
    newPaper->show();
    // Nothing was restored for this dialog, so its first show centres it across the screen.
    EXPECT_EQ(newPaper->geometry().x(), (screen.width() - newPaper->width()) / 2);
    newPaper->hide();
}
}
