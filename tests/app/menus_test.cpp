/*
 * Checks the main window's menus: the layout of the menu bar and the sheet's popup menu, the rules
 * that enable each item, the About item and the new job wizard. MenusTest builds on WindowTest,
 * turns any dialog a test did not script into a failure, and reads item states only after emitting
 * each menu's aboutToShow, because states are worked out at that signal. The rule cases run as a
 * parameterised suite whose setup lambdas change the job, the reopen lists or the print state
 * before the menus open. WizardTest scripts every dialog the wizard shows and records them in
 * order in shown. It then compares the job the wizard leaves with the job that the same four menu
 * commands give.
 */
#include "dialogsupport.h"
#include "formformat.h"
#include "mainwindow.h"
#include "paperimage.h"
#include "softwaresettings.h"
#include "windows.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "scripteddialog.h"
#include "testsupport.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Fixture shared by the menu tests; menus() fixes the order File, Template, Data, Options, Help,
// and openEveryMenu and enabledItems both walk that order.
class MenusTest : public WindowTest {
protected:
    // Until a test installs its own script, any modal dialog is reported as a failure and returns
    // Rejected, so no test ever waits for input.
    void beforeWindows() override
    {
        modalRun() = [](QDialog& d) -> int {
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
            return QDialog::Rejected;
        };
    }

    // A 2 x 3 sheet of 60 x 30 mm labels on A4, unchanged.
    void makeSheet()
    {
        // Lengths are in micrometres, so the margin of 10000 is 10 mm; unchanged asks for a job
        // that is not marked altered.
        WindowTest::makeSheet({ .across = 2, .down = 3, .margin = 10000, .unchanged = true });
    }

    // Same order as the menu bar, which the tree test checks against.
    std::vector<QMenu*> menus() const
    {
        return { main->File1, main->Template1, main->Data1, main->Options1, main->Help1 };
    }
    // Emitting aboutToShow is what makes a menu work out its items' enabled states; nothing is
    // shown on screen.
    void openEveryMenu()
    {
        for (QMenu* menu : menus())
            emit menu->aboutToShow();
    }
    // The items of every menu that are enabled, by name.
    QStringList enabledItems() const
    {
        // Separators and hidden items are skipped, so the hidden Createsequence1 never appears
        // even if it is enabled.
        QStringList on;
        for (QMenu* menu : menus())
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                    on << a->objectName();
        return on;
    }
};

// One expected menu entry: member points at the window's own action for a plain item, or is null
// when submenu points at a Reopen list instead.
struct TreeItem {
    QAction* TFormMAIN::*member;
    const char* name;
    const char* caption; // empty: a separator
    bool visible = true;
    QMenu* TFormMAIN::*submenu = nullptr; // for a Reopen item, in place of member
};

// Walks the whole bar: each top menu in its place with its caption, then each item's action,
// objectName, caption, visibility, submenu and empty shortcut, in order.
TEST_F(MenusTest, TheTreeHasEveryItemWithItsCaptionAndNoShortcut)
{
    using M = TFormMAIN;
    // Pointers to members keep the table apart from the window instance; main->* reads each one
    // when it is checked.
    const std::vector<std::pair<QMenu * TFormMAIN::*, std::vector<TreeItem>>> tree = {
        { &M::File1,
            {
                { &M::Newjobwizard1, "Newjobwizard1", "New job &wizard..." },
                { &M::N5, "N5", "" },
                { &M::Openjob, "Openjob", "&Open job" },
                { nullptr, "REOPENJOB", "&Reopen job", true, &M::REOPENJOB },
                { &M::Savejob, "Savejob", "&Save job" },
                { &M::SAVEJOBAS, "SAVEJOBAS", "Save job &as..." },
                { &M::CLOSEJOB, "CLOSEJOB", "&Close job" },
                { &M::N3, "N3", "" },
                { &M::FORMATLABELS, "FORMATLABELS", "&Format labels..." },
                { &M::N2, "N2", "" },
                { &M::Calibrateprinter1, "Calibrateprinter1", "Cali&brate printer..." },
                { &M::Setupprinter1, "Setupprinter1", "Set &up printer..." },
                { &M::PRINTJOB, "PRINTJOB", "&Print..." },
                { &M::N1, "N1", "" },
                { &M::Exit1, "Exit1", "E&xit" },
            } },
        { &M::Template1,
            {
                { &M::NEWTEMPLATE, "NEWTEMPLATE", "&New..." },
                { &M::Editlayout1, "Editlayout1", "&Edit layout..." },
                { &M::OPENTEMPLATE, "OPENTEMPLATE", "&Open" },
                { nullptr, "REOPENTEMPLATE", "&Reopen", true, &M::REOPENTEMPLATE },
                { &M::SAVETEMPLATE, "SAVETEMPLATE", "&Save" },
                { &M::SAVETEMPLATEAS, "SAVETEMPLATEAS", "Save &as..." },
                { &M::N4, "N4", "" },
                { &M::PRINTTEMPLATE, "PRINTTEMPLATE", "&Print" },
            } },
        { &M::Data1,
            {
                { &M::OPENDATA, "OPENDATA", "&Open" },
                { nullptr, "REOPENDATA", "&Reopen", true, &M::REOPENDATA },
                { &M::CLOSEDATA, "CLOSEDATA", "&Close" },
                { &M::Createsequence1, "Createsequence1", "Create &sequence...", false },
            } },
        { &M::Options1,
            {
                { &M::Scale1, "Scale1", "&Scale..." },
                { &M::Setunits1, "Setunits1", "Set &units..." },
                { &M::Softwaresettings1, "Softwaresettings1", "Software settings..." },
            } },
        { &M::Help1,
            {
                { &M::Instructions1, "Instructions1", "&Instructions" },
                { &M::Gotowebsite1, "Gotowebsite1", "Go to web site..." },
                { &M::emailus1, "emailus1", "Email us..." },
                { &M::About1, "About1", "&About" },
            } },
    };
    const QStringList menuCaptions { "&File", "&Template", "&Data", "&Options", "&Help" };

    const QList<QAction*> bar = main->menuBar()->actions();
    // ASSERT stops the test, because a wrong count would make the indexed loops below read past
    // the bar or the captions.
    ASSERT_EQ(bar.size(), qsizetype(tree.size()));
    for (size_t m = 0; m < tree.size(); ++m) {
        QMenu* menu = main->*tree[m].first;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(bar[qsizetype(m)], menu->menuAction());
        EXPECT_EQ(menu->title(), menuCaptions[qsizetype(m)]);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), qsizetype(tree[m].second.size())) << menu->title().toStdString();
        for (size_t i = 0; i < tree[m].second.size(); ++i) {
            const TreeItem& want = tree[m].second[i];
            QAction* a = items[qsizetype(i)];
            SCOPED_TRACE(want.name);
            // A Reopen row is compared with its submenu's menuAction, since that action is what
            // stands in the parent menu.
            EXPECT_EQ(a, want.member ? main->*want.member : (main->*want.submenu)->menuAction());
            EXPECT_EQ(a->objectName(), want.name);
            // An empty caption marks a separator: *want.caption is the first character, which is
            // '\0' only for "".
            EXPECT_EQ(a->isSeparator(), *want.caption == '\0');
            if (!a->isSeparator()) {
                EXPECT_EQ(a->text(), want.caption);
            }
            EXPECT_EQ(a->isVisible(), want.visible);
            // menu<QMenu*>() gives the attached submenu or null, so only the three Reopen rows may
            // carry one.
            EXPECT_EQ(a->menu<QMenu*>() != nullptr, want.submenu != nullptr);
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
    }
    // The reopen lists start empty.
    for (QMenu* list : { main->REOPENJOB, main->REOPENTEMPLATE, main->REOPENDATA })
        EXPECT_TRUE(list->actions().isEmpty());

    // The sheet's menu: four hidden items and a hidden separator before its one live item.
    const QList<QAction*> popup = main->PopupMenu1->actions();
    // Indices 0 to 4 are the hidden entries, the separator being the one with empty text; index 5
    // is the only visible item.
    ASSERT_EQ(popup.size(), 6);
    QStringList hidden;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(popup[i]->isVisible());
        hidden << popup[i]->text();
    }
    EXPECT_EQ(hidden, QStringList({ "Insert...", "Delete...", "Repeat...", "Edit...", "" }));
    EXPECT_EQ(popup[5], main->Opentextfile1);
    EXPECT_TRUE(main->Opentextfile1->isVisible());
}

// One enabling scenario: setup brings the window into a state, and enabled lists every item that
// must then be enabled, in any order.
struct RuleCase {
    const char* name;
    std::function<void(MenusTest&, TFormMAIN&)> setup;
    QStringList enabled;
};

// makeSheet is made public here so the case lambdas, which only get a MenusTest&, can call it
// after a static_cast.
class MenuRuleTest : public MenusTest, public ::testing::WithParamInterface<RuleCase> {
public:
    using MenusTest::makeSheet;
};

// Enabled in every case except while a print runs.
const QStringList alwaysOn { "Newjobwizard1", "Openjob", "Calibrateprinter1", "Setupprinter1",
    "Exit1", "NEWTEMPLATE", "OPENTEMPLATE", "Scale1", "Setunits1", "Softwaresettings1",
    "Instructions1", "Gotowebsite1", "emailus1" };
// Added by a job that has a template, whether or not it is saved or has data.
const QStringList withTemplate { "SAVEJOBAS", "CLOSEJOB", "FORMATLABELS", "PRINTJOB", "Editlayout1",
    "SAVETEMPLATE", "SAVETEMPLATEAS", "PRINTTEMPLATE", "OPENDATA" };

// The data list is filled too, yet REOPENDATA stays off in the cases that call this without a
// template.
void fillReopenLists(TFormMAIN& m)
{
    // As the settings give them at start-up: no file is looked at.
    m.reopenJobs.setPaths({ QStringLiteral("/jobs/Old.VNJ") });
    m.reopenTemplates.setPaths({ QStringLiteral("/templates/A4.VNT") });
    m.reopenData.setPaths({ QStringLiteral("/data/Addresses.txt") });
}

// Every menu is opened before reading, so each item's state reflects the case's setup.
TEST_P(MenuRuleTest, ItemsFollowTheStateWhenTheirMenuOpens)
{
    const RuleCase& c = GetParam();
    c.setup(*this, *main);
    openEveryMenu();
    QStringList want = c.enabled;
    QStringList got = enabledItems();
    want.sort();
    got.sort();
    // Both lists are sorted and joined with spaces, so a failure prints one readable line,
    // whatever order the menus hold their items in.
    EXPECT_EQ(got.join(u' ').toStdString(), want.join(u' ').toStdString());
}

// Cases are named Case0 to Case8 by index, because the descriptive names hold spaces and commas
// that gtest test names cannot contain.
INSTANTIATE_TEST_SUITE_P(States, MenuRuleTest,
    ::testing::Values(
        RuleCase { "start-up with no job reopened", [](MenusTest&, TFormMAIN&) {}, alwaysOn },
        RuleCase { "start-up, the job list has entries",
            [](MenusTest&, TFormMAIN& m) { fillReopenLists(m); },
            alwaysOn + QStringList { "REOPENJOB", "REOPENTEMPLATE" } },
        RuleCase { "a template never saved",
            [](MenusTest& t, TFormMAIN&) { static_cast<MenuRuleTest&>(t).makeSheet(); },
            alwaysOn + withTemplate },
        RuleCase { "a saved job with its data and full lists",
            [](MenusTest& t, TFormMAIN& m) {
                // Template, lists, a job file name and a data name together: Savejob follows the
                // file name, CLOSEDATA and REOPENDATA follow the data and template.
                static_cast<MenuRuleTest&>(t).makeSheet();
                fillReopenLists(m);
                m.SETJOBFILENAME(QStringLiteral("/jobs/Shop.VNJ"));
                // The data name is set directly, with no file loaded; that alone is enough for
                // CLOSEDATA.
                CURRENTJOB()->DATAINFO().FULLFILENAME = QStringLiteral("/data/Addresses.txt");
            },
            alwaysOn + withTemplate
                + QStringList { "REOPENJOB", "REOPENTEMPLATE", "REOPENDATA", "Savejob",
                    "CLOSEDATA" } },
        RuleCase { "data list with entries and no template",
            [](MenusTest&, TFormMAIN& m) { fillReopenLists(m); },
            alwaysOn + QStringList { "REOPENJOB", "REOPENTEMPLATE" } },
        RuleCase { "Close follows the data file name alone",
            [](MenusTest&, TFormMAIN&) {
                // Only the data name: CLOSEDATA turns on without a template, while OPENDATA, in
                // withTemplate, stays off.
                CURRENTJOB()->DATAINFO().FULLFILENAME = QStringLiteral("/data/Addresses.txt");
            },
            alwaysOn + QStringList { "CLOSEDATA" } },
        RuleCase { "a job file name without a template",
            [](MenusTest&, TFormMAIN& m) { m.SETJOBFILENAME(QStringLiteral("/jobs/Shop.VNJ")); },
            alwaysOn + QStringList { "Savejob" } },
        RuleCase { "About once the splash has closed",
            [](MenusTest&, TFormMAIN& m) { m.splashClosed(); },
            alwaysOn + QStringList { "About1" } },
        RuleCase { "a print running: only Exit",
            [](MenusTest& t, TFormMAIN& m) {
                static_cast<MenuRuleTest&>(t).makeSheet();
                fillReopenLists(m);
                m.SETJOBFILENAME(QStringLiteral("/jobs/Shop.VNJ"));
                CURRENTJOB()->DATAINFO().FULLFILENAME = QStringLiteral("/data/Addresses.txt");
                m.splashClosed();
                // With isPrinting true, every item but Exit1 turns off, even with template, data,
                // lists and About all otherwise in place.
                m.isPrinting = [] { return true; };
            },
            { "Exit1" } }),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// States are computed only when a menu is about to show, so changes in between are invisible until
// the next opening.
TEST_F(MenusTest, StatesAreWorkedOutAtEachOpeningAndOnlyThen)
{
    openEveryMenu();
    const QStringList before = enabledItems();
    EXPECT_FALSE(main->FORMATLABELS->isEnabled());

    // A template appears and a print starts: nothing changes until the menus open again.
    makeSheet();
    // printing is captured by reference, so a later assignment changes what the window sees
    // without installing a new callback.
    bool printing = true;
    main->isPrinting = [&printing] { return printing; };
    // No menu has opened since, so every state is still the one worked out before the sheet and
    // the print existed.
    EXPECT_EQ(enabledItems(), before);

    // Only File recomputes: the print turns off FORMATLABELS and Newjobwizard1 but leaves Exit1
    // on.
    emit main->File1->aboutToShow();
    EXPECT_FALSE(main->FORMATLABELS->isEnabled());
    EXPECT_FALSE(main->Newjobwizard1->isEnabled());
    EXPECT_TRUE(main->Exit1->isEnabled());
    // The other menus keep the states of their last opening.
    EXPECT_TRUE(main->NEWTEMPLATE->isEnabled());
    // Editlayout1 keeps the off state from the first opening, when there was no template, because
    // Template has not opened since.
    EXPECT_FALSE(main->Editlayout1->isEnabled());

    // The print ends: the next opening offers the template's commands.
    printing = false;
    emit main->File1->aboutToShow();
    // Template must open again too before Editlayout1 shows the template.
    emit main->Template1->aboutToShow();
    EXPECT_TRUE(main->FORMATLABELS->isEnabled());
    EXPECT_TRUE(main->Newjobwizard1->isEnabled());
    EXPECT_TRUE(main->Editlayout1->isEnabled());
}

// The About box goes through modalRun like every other dialog, and its recorded object name shows
// which window it was.
TEST_F(MenusTest, AboutShowsTheAboutBoxThroughTheModalRun)
{
    auto about = std::make_unique<QDialog>();
    about->setObjectName("FormABOUT");
    QStringList shown;
    modalRun() = scripted([&shown](QDialog& d) { shown << d.objectName(); });
    // About1 stays off until the splash has closed, as the rule cases show, so that is signalled
    // first.
    main->splashClosed();
    emit main->Help1->aboutToShow();
    ASSERT_TRUE(main->About1->isEnabled());
    main->About1->trigger();
    EXPECT_EQ(shown, QStringList({ "FormABOUT" }));
}

// The wizard, scripted through the one modal run and the prompt: every dialog it shows, in order.
class WizardTest : public MenusTest {
protected:
    // The format dialog is looked up among the program windows so the script can tell it from the
    // others; any question the test gives no answer for gets No.
    void SetUp() override
    {
        MenusTest::SetUp();
        format = dynamic_cast<TFormFORMAT*>(findWindow("FormFORMAT"));
        ASSERT_NE(format, nullptr);
        prompt.defaultAnswer = Prompt::Button::No;
    }
    // Each file dialog takes the next of files (an empty one, or none left, cancels); the format
    // dialog gets a left border of 7 mm and OK, or Cancel.
    void script(bool formatOk)
    {
        // File dialogs are told apart by type and logged as open or save by their accept mode;
        // every other dialog is logged by object name.
        modalRun() = scripted([this, formatOk](QDialog& d) {
            if (auto* f = qobject_cast<QFileDialog*>(&d)) {
                shown << (f->acceptMode() == QFileDialog::AcceptOpen ? "open" : "save");
                // Files are used up in order, so the first file dialog takes the first entry and
                // the second takes the next.
                const QString path = files.isEmpty() ? QString() : files.takeFirst();
                if (path.isEmpty()) {
                    f->reject();
                } else {
                    f->selectFile(path);
                    static_cast<QDialog*>(f)->done(QDialog::Accepted);
                }
                return;
            }
            shown << d.objectName();
            // Every other dialog, and the format dialog when formatOk is false, is rejected.
            if (&d != format || !formatOk) {
                d.reject();
                return;
            }
            format->EditBLEFT->setText("7");
            // The border is typed in millimetres, so 7 is stored as 7000 micrometres in
            // MUBORDERLEFT.
            format->ButtonOKClick();
        });
    }
    void runWizard()
    {
        emit main->File1->aboutToShow();
        // The File menu must open first so the wizard item has its state; a disabled item would
        // make trigger do nothing.
        ASSERT_TRUE(main->Newjobwizard1->isEnabled());
        main->Newjobwizard1->trigger();
    }
    // Opens the menu as the user does and chooses the item.
    static void choose(QMenu* menu, QAction* item)
    {
        emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        item->trigger();
    }

    // VINTOR_EXAMPLES is a build-time path; the full run shows this template has 3 labels across,
    // where makeSheet gives 2.
    const QString sampleTemplate = QStringLiteral(VINTOR_EXAMPLES "/A4-3x7.VNT");
    const QString sampleData = QStringLiteral(VINTOR_EXAMPLES "/Addresses.txt");
    // Template open, data open, then format: every wizard test expects this order, whatever was
    // cancelled.
    const QStringList everyStep { "open", "open", "FormFORMAT" };
    TFormFORMAT* format = nullptr;
    QStringList files;
    QStringList shown;
};

// Cancel at the save question neither saves nor discards: the same job object, file name and
// 2-across template stay, and the later steps act on that job.
TEST_F(WizardTest, CancelAtTheSaveQuestionKeepsTheJobForTheLaterSteps)
{
    makeSheet();
    CURRENTJOB()->setALTERED(true);
    main->SETJOBFILENAME(tempPath("Shop.VNJ"));
    TJOB* job = CURRENTJOB();
    prompt.answers = { Prompt::Button::Cancel };
    files = { QString(), sampleData }; // no template, then the data
    script(true);

    runWizard();
    // One question only, since the job was altered; the answer comes from prompt.answers.
    EXPECT_EQ(prompt.texts(), QStringList({ "Save current job first?" }));
    EXPECT_EQ(shown, everyStep);
    EXPECT_EQ(CURRENTJOB(), job);
    EXPECT_EQ(main->JOBFILENAME, tempPath("Shop.VNJ"));
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    // The data and format steps acted on the kept job.
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, sampleData);
    EXPECT_EQ(CURRENTJOB()->JOBINFO().MUBORDERLEFT, 7000);
}

// No at the save question replaces the job with an empty one, so the old data name and the altered
// flag go, and the format dialog still follows the two cancelled file dialogs.
TEST_F(WizardTest, CancellingEveryDialogLeavesAnEmptyJobAndStillShowsTheFormat)
{
    makeSheet();
    CURRENTJOB()->DATAINFO().FULLFILENAME = tempPath("gone.txt");
    CURRENTJOB()->setALTERED(true);
    prompt.answers = { Prompt::Button::No };
    script(false);

    runWizard();
    EXPECT_EQ(prompt.texts(), QStringList({ "Save current job first?" }));
    EXPECT_EQ(shown, everyStep);
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_FALSE(CURRENTJOB()->DATAEXISTS());
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
}

// A file that is not a template is reported through the prompt and leaves no template, but the
// data and format steps still run.
TEST_F(WizardTest, AFailedTemplateLoadEndsOnlyItsStep)
{
    const QString broken = tempPath("Broken.VNT");
    ASSERT_TRUE(writeFileBytes(broken, "not a template"));
    files = { broken, sampleData };
    script(true);

    runWizard();
    EXPECT_EQ(shown, everyStep);
    EXPECT_FALSE(prompt.boxes.empty()); // the load failure was reported
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, sampleData);
    EXPECT_EQ(CURRENTJOB()->JOBINFO().MUBORDERLEFT, 7000);
}

// Runs the wizard and saves its job, then repeats Close job, Open template, Open data and Format
// labels from the menus; equal dialog order, altered flag, preview pixels and file bytes show that
// both routes give one job.
TEST_F(WizardTest, AFullRunGivesTheJobThatTheMenusGive)
{
    files = { sampleTemplate, sampleData };
    script(true);
    runWizard();
    EXPECT_EQ(shown, everyStep);
    ASSERT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 3);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, sampleData);
    EXPECT_GT(CURRENTJOB()->DATAINFO().LABELCOUNT(), 0);
    EXPECT_EQ(CURRENTJOB()->JOBINFO().MUBORDERLEFT, 7000);
    // Flag and image are read before saving, so the comparison does not depend on what saving does
    // to them.
    const bool wizardAltered = CURRENTJOB()->ALTERED();
    const QImage wizardSheet = main->ImagePAPER->bitmap();
    ASSERT_TRUE(CURRENTJOB()->SAVETOFILE(tempPath("wizard.VNJ")));

    // The same four commands from the menus.
    shown.clear();
    files = { sampleTemplate, sampleData };
    // Close job starts the menu route from an empty job, as the wizard started; any save question
    // gets the prompt's default No.
    choose(main->File1, main->CLOSEJOB);
    choose(main->Template1, main->OPENTEMPLATE);
    choose(main->Data1, main->OPENDATA);
    choose(main->File1, main->FORMATLABELS);
    EXPECT_EQ(shown, everyStep);
    EXPECT_EQ(CURRENTJOB()->ALTERED(), wizardAltered);
    EXPECT_TRUE(main->ImagePAPER->bitmap() == wizardSheet);
    ASSERT_TRUE(CURRENTJOB()->SAVETOFILE(tempPath("menus.VNJ")));
    // The two saved files must be byte for byte the same.
    EXPECT_EQ(readFileBytes(tempPath("menus.VNJ")), readFileBytes(tempPath("wizard.VNJ")));
}
}
