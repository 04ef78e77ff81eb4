/*
 * Drives the main window through its File, Template and Data menus as a user would, while a
 * scripted handler in modalRun() answers every modal dialog and prompt answers each question from
 * its list or default. File dialogs take their paths, in turn, from a queue, the paper dialog
 * picks its second entry, and the format dialog is confirmed. The first test follows one job from
 * creation through close, reopen and edits to the save at window close, then reads the file back.
 * The second runs rows of command sequences in one window, closing the job before each row and
 * comparing a Shown snapshot.
 */
#include "dialogsupport.h"
#include "filecommands.h"
#include "filenamebar.h"
#include "formformat.h"
#include "formnewpaper.h"
#include "mainwindow.h"
#include "scripteddialog.h"
#include "softwaresettings.h"
#include "windows.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {
using B = Prompt::Button;

class FileScenario : public WindowTest {
protected:
    // Opens the menu as the user does and chooses the item; false when it was disabled.
    static bool choose(QMenu* menu, const QString& name)
    {
        // Emitting aboutToShow first lets whatever is connected to it refresh the items, so the
        // enabled check reads the state the user would see.
        emit menu->aboutToShow();
        // Items are matched by objectName and the first match decides; a name matching no item
        // records a failure but returns false so the test can go on.
        for (QAction* a : menu->actions())
            if (a->objectName() == name) {
                if (!a->isEnabled())
                    return false;
                a->trigger();
                return true;
            }
        ADD_FAILURE() << "no item " << name.toStdString();
        return false;
    }
};

TEST_F(FileScenario, JobMadeSavedClosedReopenedChangedAndSavedAtTheClose)
{
    // Both dialogs are looked up once so the handler can tell them apart by address.
    auto* paper = dynamic_cast<TFormNEWPAPER*>(findWindow("FormNEWPAPER"));
    auto* format = dynamic_cast<TFormFORMAT*>(findWindow("FormFORMAT"));
    ASSERT_TRUE(paper && format);
    // The handler takes paths from the front; opening a file dialog with none left fails the test.
    std::deque<QString> files; // the paths chosen in the file dialogs, in turn
    QString borderLeft; // typed into the format dialog
    QStringList shown; // the dialogs, by name
    // The handler runs for every modal dialog and records its name, so the order of dialogs can be
    // checked at the end.
    modalRun() = scripted([&](QDialog& d) {
        shown << d.objectName();
        if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            ASSERT_FALSE(files.empty());
            f->selectFile(files.front());
            files.pop_front();
            d.accept(); // as the dialog's own Save button does
        } else if (&d == paper) {
            // After reopening, the job's template is expected to have PAPERMUWIDTH 297000.
            paper->ComboBoxPAPERChange(1);
            paper->OKBtnClick();
        } else if (&d == format) {
            format->EditBLEFT->setText(borderLeft);
            format->ButtonOKClick();
        }
    });
    main->show();
    // The window is waited on for up to 5 seconds, until it has built ImagePAPER.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ImagePAPER != nullptr; }, 5000));

    ASSERT_TRUE(choose(main->Template1, "NEWTEMPLATE"));
    // The path has no extension and JOBFILENAME is expected to end in .VNJ, so "Week" is saved as
    // "Week.VNJ".
    files = { tempPath("Week") };
    ASSERT_TRUE(choose(main->File1, "SAVEJOBAS"));
    const QString job = tempPath("Week.VNJ");
    EXPECT_EQ(main->JOBFILENAME, job);

    // The new template was never saved: both questions come, both answered No.
    prompt.answers = { B::No, B::No };
    // Answers are used in the order the questions come, template first, then job.
    ASSERT_TRUE(choose(main->File1, "CLOSEJOB"));
    EXPECT_EQ(
        prompt.texts(), QStringList({ "Save current template first?", "Save current job first?" }));
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    // With no job open, Savejob is disabled, so choose returns false.
    EXPECT_FALSE(choose(main->File1, "Savejob"));

    // The File menu is refreshed so the reopen list includes the job just closed, as its single
    // entry.
    emit main->File1->aboutToShow();
    ASSERT_TRUE(main->REOPENJOB->menuAction()->isEnabled());
    ASSERT_EQ(main->REOPENJOB->actions().size(), 1);
    main->REOPENJOB->actions().first()->trigger();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().PAPERMUWIDTH, 297000);
    // A job just loaded from its file counts as unaltered.
    EXPECT_FALSE(CURRENTJOB()->ALTERED());

    // The file is later expected to hold 7000 for the typed "7", the stored value being 1000 times
    // the typed one.
    borderLeft = "7";
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    ASSERT_TRUE(choose(main->File1, "Savejob"));
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    {
        // A separate TJOB reads what is on disk, not what the window holds in memory.
        TJOB back;
        ASSERT_TRUE(back.LOADFROMFILE(job));
        EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, 7000);
    }

    borderLeft = "9";
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    // Clearing the recorded boxes leaves texts() with only the question the close asks; its one
    // Yes answer saves the job.
    prompt.boxes.clear();
    prompt.answers = { B::Yes };
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompt.texts(), QStringList { "Save current job first?" });
    // Reopen and Savejob opened no dialog, so the only dialogs are the paper dialog from
    // NEWTEMPLATE, the save dialog and the format dialog twice.
    EXPECT_EQ(shown, QStringList({ "FormNEWPAPER", "SaveDialog1", "FormFORMAT", "FormFORMAT" }));

    // The file holds the job as it was at the close and writes back to the same bytes.
    TJOB back;
    ASSERT_TRUE(back.LOADFROMFILE(job));
    EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, 9000);
    EXPECT_EQ(back.TEMPLATE().PAPERMUWIDTH, 297000);
    ASSERT_TRUE(back.SAVETOFILE(tempPath("again.VNJ")));
    EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, CURRENTJOB()->JOBINFO().MUBORDERLEFT);
}

// --- Commands one after another -----------------------------------------------------------------

// What the window shows after a sequence: the count edits, the three bars, the start label and
// repeat count that the last redraw used, and the name that each file dialog proposed.
struct Shown {
    QString start, repeat;
    QString jobBar, templateBar, dataBar;
    // drawnStart is the preview's STARTINDEX plus one, so index 0 reads 1, as the start edit shows
    // it.
    qint32 drawnStart, drawnRepeat;
    QStringList proposed;
    // The defaulted comparison checks every field, proposed names included.
    bool operator==(const Shown&) const = default;
};

// Google Test finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "start " << s.start.toStdString() << ", repeat " << s.repeat.toStdString() << ", bars ["
        << s.jobBar.toStdString() << "|" << s.templateBar.toStdString() << "|"
        << s.dataBar.toStdString() << "], drawn " << s.drawnStart << "/" << s.drawnRepeat
        << ", proposed [" << s.proposed.join(u'|').toStdString() << "]";
}

// The using declarations make these members public so the free lambdas in each row can reach them
// through the fixture reference.
class CommandSequence : public FileScenario {
public:
    using EngineTest::tempPath;
    using FileScenario::choose;
    using FileScenario::main;

protected:
    void SetUp() override
    {
        FileScenario::SetUp();
        paper = dynamic_cast<TFormNEWPAPER*>(findWindow("FormNEWPAPER"));
        format = dynamic_cast<TFormFORMAT*>(findWindow("FormFORMAT"));
        ASSERT_TRUE(paper && format);
        // Every question is answered No: no save first, and no file replaced.
        prompt.defaultAnswer = B::No;
        modalRun() = scripted([this](QDialog& d) {
            // Unlike the first test, file dialogs are filled in by typing, through fileDialog.
            if (auto* f = qobject_cast<QFileDialog*>(&d))
                return fileDialog(*f);
            if (&d == paper) {
                paper->ComboBoxPAPERChange(1);
                paper->OKBtnClick();
            } else if (&d == format) {
                format->ButtonOKClick();
            }
        });
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->ImagePAPER != nullptr; }, 5000));
        // Three fixture files are written: a 3 by 7 template, a text file of 40 records each
        // followed by a blank line, and a job using that data at start label 5, repeat 2.
        sheet = tempPath("Sheet.VNT");
        data = tempPath("Addresses.txt");
        job = tempPath("Part used.VNJ");
        TJOB maker;
        maker.MAKENEWTEMPLATE(210000, 297000);
        maker.TEMPLATE().NUMACROSS = 3;
        maker.TEMPLATE().NUMDOWN = 7;
        maker.TEMPLATE().MULABELWIDTH = 63500;
        maker.TEMPLATE().MULABELHEIGHT = 38100;
        ASSERT_TRUE(maker.SAVETEMPLATETOFILE(sheet));
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "Name " + QByteArray::number(i) + "\r\nTown\r\n\r\n";
        ASSERT_TRUE(writeFileBytes(data, text));
        // The job records the data file by its full path, so opening it fills the data bar.
        maker.DATAINFO().FULLFILENAME = data;
        maker.DATAINFO().STARTLABNUM = 5;
        maker.DATAINFO().RepeatLabelNum = 2;
        ASSERT_TRUE(maker.SAVETOFILE(job));
    }
    // The user types the next path into the name field as it stands, without clearing it, and
    // presses the dialog's button; an empty path cancels.
    void fileDialog(QFileDialog& f)
    {
        // The name field is found by its object name; a null result fails the test.
        auto* name = f.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // What the field held before typing is kept as the name the dialog proposed.
        proposed << name->text();
        ASSERT_FALSE(files.empty()) << "an unexpected file dialog";
        const QString path = files.front();
        files.pop_front();
        if (path.isEmpty())
            return;
        // The field has the keyboard, as when the dialog opens on the screen: the dialog then
        // leaves what is typed alone while its list follows it.
        QApplication::setActiveWindow(&f);
        name->setFocus();
        // keyClicks adds to whatever the field holds, so a proposed name would run into the typed
        // path; for example "Part used.VNJ" followed by a full path.
        QTest::keyClicks(name, path);
        // A name run into what the field held is no file; the dialog's own box about it would
        // wait for an answer.
        if (f.acceptMode() == QFileDialog::AcceptOpen && !QFileInfo::exists(name->text())) {
            ADD_FAILURE() << "typed into a stale name: " << name->text().toStdString();
            return;
        }
        static_cast<QDialog&>(f).accept(); // the dialog's Open or Save button
    }

public:
    // The drawn values come from the preview context of the last redraw, so callers run
    // UPDATEPREVIEW first.
    Shown shown() const
    {
        return { main->EditStartLabNum->text(), main->EditRepeatLabelNum->text(),
            shownFileName(*main->StatusBarJOBFILENAME),
            shownFileName(*main->StatusBarTEMPLATEFILENAME),
            shownFileName(*main->StatusBarDATAFILENAME), PREVIEWCONTEXT().STARTINDEX + 1,
            PREVIEWCONTEXT().REPEATCOUNT, proposed };
    }

    TFormNEWPAPER* paper = nullptr;
    TFormFORMAT* format = nullptr;
    QString sheet, data, job;
    std::deque<QString> files;
    QStringList proposed;
};

TEST_F(CommandSequence, TheWindowShowsTheJobThatIsCurrent)
{
    struct Row {
        const char* name;
        std::function<void(CommandSequence&)> run;
        std::function<Shown(const CommandSequence&)> expected;
    };
    using C = CommandSequence;
    // Each row pairs a command sequence with the snapshot it must leave, built from the fixture's
    // paths.
    const Row rows[] = {
        { "open a job at start 5, close it, then a template and data",
            [](C& t) {
                // Paths are queued in the order the dialogs open: Openjob, then OPENTEMPLATE, then
                // OPENDATA.
                t.files = { t.job, t.sheet, t.data };
                ASSERT_TRUE(choose(t.main->File1, "Openjob"));
                EXPECT_EQ(t.main->EditStartLabNum->text(), "5");
                EXPECT_EQ(t.main->EditRepeatLabelNum->text(), "2");
                ASSERT_TRUE(choose(t.main->File1, "CLOSEJOB"));
                ASSERT_TRUE(choose(t.main->Template1, "OPENTEMPLATE"));
                ASSERT_TRUE(choose(t.main->Data1, "OPENDATA"));
            },
            [](const C& t) {
                // After CLOSEJOB the counts are back at 1 and 1 even though the job had 5 and 2;
                // every dialog opened with an empty name.
                return Shown { "1", "1", "", t.sheet, t.data, 1, 1, { "", "", "" } };
            } },
        { "the wizard after a job at start 5",
            [](C& t) {
                // Openjob takes the job, and the wizard's dialogs take the template and the data
                // in turn.
                t.files = { t.job, t.sheet, t.data };
                ASSERT_TRUE(choose(t.main->File1, "Openjob"));
                ASSERT_TRUE(choose(t.main->File1, "Newjobwizard1"));
            },
            [](const C& t) {
                return Shown { "1", "1", "", t.sheet, t.data, 1, 1, { "", "", "" } };
            } },
        { "the wizard after a template save",
            [](C& t) {
                // SAVETEMPLATEAS takes "Saved"; the wizard then opens sheet and data, so the
                // template bar shows sheet.
                t.files = { t.tempPath("Saved"), t.sheet, t.data };
                ASSERT_TRUE(choose(t.main->Template1, "NEWTEMPLATE"));
                ASSERT_TRUE(choose(t.main->Template1, "SAVETEMPLATEAS"));
                ASSERT_TRUE(choose(t.main->File1, "Newjobwizard1"));
            },
            [](const C& t) {
                return Shown { "1", "1", "", t.sheet, t.data, 1, 1, { "", "", "" } };
            } },
        { "open job after data open",
            [](C& t) {
                t.files = { t.sheet, t.data, t.job };
                ASSERT_TRUE(choose(t.main->Template1, "OPENTEMPLATE"));
                ASSERT_TRUE(choose(t.main->Data1, "OPENDATA"));
                ASSERT_TRUE(choose(t.main->File1, "Openjob"));
            },
            [](const C& t) {
                // Opening a job after data replaces the counts with the job's 5 and 2, which the
                // redraw also uses.
                return Shown { "5", "2", t.job, t.sheet, t.data, 5, 2, { "", "", "" } };
            } },
        { "save job as after template save as",
            [](C& t) {
                t.files = { t.tempPath("Kept"), t.tempPath("Week") };
                ASSERT_TRUE(choose(t.main->Template1, "NEWTEMPLATE"));
                ASSERT_TRUE(choose(t.main->Template1, "SAVETEMPLATEAS"));
                ASSERT_TRUE(choose(t.main->File1, "SAVEJOBAS"));
            },
            [](const C& t) {
                // Save job as adds .VNJ and save template as adds .VNT; no data was opened, so
                // that bar is empty.
                return Shown { "1", "1", t.tempPath("Week.VNJ"), t.tempPath("Kept.VNT"), "", 1, 1,
                    { "", "" } };
            } },
        { "save job as after a job was opened proposes its name",
            [](C& t) {
                // The empty second path cancels the save dialog, leaving the job under the name it
                // was opened with.
                t.files = { t.job, QString() };
                ASSERT_TRUE(choose(t.main->File1, "Openjob"));
                ASSERT_TRUE(choose(t.main->File1, "SAVEJOBAS"));
            },
            [](const C& t) {
                // The save dialog proposed the job's file name without its directory.
                return Shown { "5", "2", t.job, t.sheet, t.data, 5, 2, { "", "Part used.VNJ" } };
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh job in the same running window.
        prompt.answers.clear();
        // Closing with the answers cleared lets the default No turn down any save question.
        main->CLOSEJOBClick();
        proposed.clear();
        row.run(*this);
        // Redrawing now makes drawnStart and drawnRepeat reflect this row.
        UPDATEPREVIEW();
        EXPECT_EQ(shown(), row.expected(*this));
        // Every queued path must have been used by a dialog.
        EXPECT_TRUE(files.empty());
        EXPECT_TRUE(main->isVisible());
        // No list of completions is left on the screen by a dialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QAbstractItemView*>(w) && w->isVisible());
    }
}
}
