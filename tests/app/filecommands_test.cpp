/*
 * Tests the file commands that open, save, close and reopen jobs, templates and data files, along
 * with the reopen lists, the top panel's layout and path shortening, and the save-first questions.
 * The fixture replaces the modal run of every dialog. Each file dialog shown is recorded into
 * dialogs and takes the next path from answers. Message boxes are answered from prompt.answers and
 * read back through prompt.texts. Sample files are written into a temporary folder by the helper
 * methods, so each test starts from known jobs, templates and data. Several tests are tables of
 * rows, and each row names its case in 'what' so that a failing expectation says which row failed.
 */
#include "dialogsupport.h"
#include "filecommands.h"
#include "filenamebar.h"
#include "filenames.h"
#include "mainwindow.h"
#include "paperimage.h"
#include "reopenlist.h"
#include "scripteddialog.h"
#include "softwaresettings.h"
#include "windows.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <stdexcept>

namespace {
using B = Prompt::Button;

// What a file dialog was shown with.
struct FileDialogSeen {
    bool save = false;
    QString folder;
    QString proposed; // the file name in the name edit, empty for none
    QStringList filters;
    QString filter; // the filter chosen when it was shown
    QString suffix;
};

// Fixture over WindowTest that scripts the file dialogs and writes sample files; answers is the
// queue of paths the dialogs take and dialogs the record of what they showed, filled by the tests
// before a command and read after it.
class FileCommandsTest : public WindowTest {
protected:
    // Installs the scripted modal run for every test; tests that need another behaviour assign
    // their own modalRun later, which replaces this one.
    void beforeWindows() override
    {
        // Each file dialog takes the next answer: a path is chosen, an empty one cancels; none
        // left cancels too.
        modalRun() = [this](QDialog& d) {
            // A dialog that is not a file dialog is rejected at once and not recorded.
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            FileDialogSeen seen;
            seen.save = f->acceptMode() == QFileDialog::AcceptSave;
            // Stored with a trailing '/', the form the tests compare against, e.g. temp.path() +
            // '/'.
            seen.folder = f->directory().absolutePath() + u'/';
            const QStringList selected = f->selectedFiles();
            // With no name proposed the first selected entry can be the folder itself, so a
            // directory is not taken as a proposed name.
            if (!selected.isEmpty() && !QFileInfo(selected.first()).isDir())
                seen.proposed = QFileInfo(selected.first()).fileName();
            seen.filters = f->nameFilters();
            seen.filter = f->selectedNameFilter();
            seen.suffix = f->defaultSuffix();
            // Recorded before the answer is taken, so a cancelled dialog still counts in dialogs.
            dialogs.push_back(seen);
            // An empty answer is used up and cancels this dialog only; an empty queue cancels
            // without popping, so every later dialog cancels as well.
            if (answers.empty() || answers.front().isEmpty()) {
                if (!answers.empty())
                    answers.pop_front();
                return int(QDialog::Rejected);
            }
            // Selecting the answer makes it the chosen file before Accepted is returned, so the
            // command sees it as what the user picked.
            f->selectFile(answers.front());
            answers.pop_front();
            return int(QDialog::Accepted);
        };
    }

    // A 3 by 4 sheet on A4, not marked changed.
    static void makeSheet(TJOB& job) { ::makeSheet(job, { .unchanged = true }); }
    // Writes a template of the standard sheet with a given number across and returns its path;
    // different counts, such as 2 and 5, let tests tell which template is current after an open.
    QString writeTemplate(const QString& name, qint32 across = 3)
    {
        TJOB maker;
        makeSheet(maker);
        maker.TEMPLATE().NUMACROSS = across;
        EXPECT_TRUE(maker.SAVETEMPLATETOFILE(tempPath(name)));
        return tempPath(name);
    }
    // Writes a job holding the sheet, an optional data path and a start label of 2; that 2 comes
    // back later in the start label edit and in 'setCountEdits 2 1'.
    QString writeJob(const QString& name, const QString& data = {})
    {
        TJOB maker;
        makeSheet(maker);
        maker.DATAINFO().FULLFILENAME = data;
        maker.DATAINFO().STARTLABNUM = 2;
        EXPECT_TRUE(maker.SAVETOFILE(tempPath(name)));
        return tempPath(name);
    }
    // Writes a data file of records that are two lines and an empty line, with CR LF endings; the
    // tests read three records back as a label count of 3.
    QString writeData(const QString& name, int records = 3)
    {
        QByteArray text;
        for (int i = 0; i < records; ++i)
            text += "Name " + QByteArray::number(i) + "\r\nTown\r\n\r\n";
        EXPECT_TRUE(writeFileBytes(tempPath(name), text));
        return tempPath(name);
    }
    // Reads the error log in the program folder, where failed saves add ' Error[code]: message'
    // lines.
    QString log() const
    {
        return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT"));
    }
    // The texts of a menu's actions in order, used to count the entries of a reopen menu against
    // its list.
    static QStringList captions(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* a : menu->actions())
            result << a->text();
        return result;
    }
    // The menu's action at the index, triggered by the tests as a click on that reopen entry
    // would.
    static QAction* entry(const QMenu* menu, int index) { return menu->actions().at(index); }

    // Paths the next file dialogs choose, taken from the front; an empty string cancels one
    // dialog.
    std::deque<QString> answers;
    // One record per file dialog shown, in the order shown.
    std::vector<FileDialogSeen> dialogs;
};

// --- Reopen lists -----------------------------------------------------------------------------

TEST_F(FileCommandsTest, ReopenListKeepsTenExistingFilesMostRecentFirst)
{
    ReopenList list;
    int changes = 0;
    // Counts each change notice; the 11 adds below give 11, including the add that pushed a file
    // out.
    list.changed = [&] { ++changes; };
    QStringList files;
    // Eleven existing data files, d0.txt to d10.txt, one more than the list holds.
    for (int i = 0; i < 11; ++i)
        files << writeData(QString("d%1.txt").arg(i));
    for (const QString& f : files)
        list.add(f);
    // The eleventh pushes the oldest, at the bottom, out.
    ASSERT_EQ(list.count(), 10);
    // Most recent first: files[10] is on top, files[0] was pushed out, so files[1] is at the
    // bottom.
    EXPECT_EQ(list.paths().first(), files[10]);
    EXPECT_EQ(list.paths().last(), files[1]);
    EXPECT_EQ(changes, 11);

    // Again at the top, once; a file that has gone is only removed; a folder is no file.
    list.add(files[5]);
    // files[5] was moved, not copied, so it occurs once.
    EXPECT_EQ(list.paths().first(), files[5]);
    EXPECT_EQ(list.paths().count(files[5]), 1);
    // A file removed from disk and added again is dropped instead of moved up; with the folder
    // refused too, the count goes from 10 to 9.
    QFile::remove(files[7]);
    list.add(files[7]);
    EXPECT_FALSE(list.paths().contains(files[7]));
    list.add(temp.path());
    EXPECT_EQ(list.count(), 9);

    // Exact names: another letter case is another file.
    list.remove(files[5].toUpper());
    // remove compares names exactly, so the upper-case path leaves files[5] in place.
    EXPECT_TRUE(list.paths().contains(files[5]));
    list.remove(files[5]);
    EXPECT_FALSE(list.paths().contains(files[5]));

    // Stored lists come back in their order, without repeats or empty names, at most ten.
    list.setPaths({ "/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j", "/k" });
    // Thirteen names: the empty one and the second '/a' are dropped, leaving eleven, and the limit
    // of ten cuts '/k'.
    EXPECT_EQ(
        list.paths(), QStringList({ "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j" }));
}

TEST_F(FileCommandsTest, AmpersandsInPathsSurviveTheMenu)
{
    // Every '&' goes, single or doubled.
    EXPECT_EQ(STRIPAMPERSANDS("&&a&b&"), "ab");
    // Each '&' is doubled so the menu shows it instead of taking it as a shortcut marker.
    EXPECT_EQ(menuCaptionOf("Tom & Jerry/&x"), "Tom && Jerry/&&x");

    // A job whose name holds an ampersand, closed so that it moves into the reopen list.
    const QString job = writeJob("Tom & Jerry.VNJ");
    ASSERT_TRUE(OPENJOBFILE(job));
    main->CLOSEJOBClick();
    ASSERT_EQ(main->reopenJobs.paths(), QStringList { job });
    ASSERT_EQ(main->REOPENJOB->actions().size(), 1);
    QAction* item = entry(main->REOPENJOB, 0);
    // The entry shows the escaped caption, while triggering it opens the unescaped path.
    EXPECT_EQ(item->text(), menuCaptionOf(job));
    item->trigger();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    // The reopened job is current again, so it has left the list.
    EXPECT_TRUE(main->reopenJobs.isEmpty());
    // No message box, so the path reached the open intact.
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(FileCommandsTest, SettingTheJobFileNameKeepsTheJobList)
{
    // 'A.VNJ' differs from 'a.VNJ' only in letter case.
    const QString a = writeJob("a.VNJ"), b = writeJob("b.VNJ"), upper = writeJob("A.VNJ");
    struct Step {
        QString name;
        QString jobFile;
        QStringList list;
    };
    // Each step sets a name and gives the job file and reopen list expected after it; the list
    // never holds the current name, e.g. going from b back to a turns {a} into {b}.
    const Step steps[] = {
        { a, a, {} },
        // A new name: the previous file goes to the top, the new one is not in the list.
        { b, b, { a } },
        { b, b, { a } }, // the same name changes nothing
        { a, a, { b } },
        // Another letter case is another file on Linux.
        { upper, upper, { a, b } },
        { tempPath("gone.VNJ"), tempPath("gone.VNJ"), { upper, a, b } },
        // A name whose file has gone is not put back.
        { QString(), QString(), { upper, a, b } },
    };
    for (const Step& s : steps) {
        main->SETJOBFILENAME(s.name);
        EXPECT_EQ(main->JOBFILENAME, s.jobFile) << s.name.toStdString();
        EXPECT_EQ(main->reopenJobs.paths(), s.list) << s.name.toStdString();
        // The menu has one entry per listed path.
        EXPECT_EQ(captions(main->REOPENJOB).size(), s.list.size());
    }
    // Setting a name also remembers its folder, with a trailing '/', as the job folder.
    EXPECT_EQ(globals().JOBFOLDER, temp.path() + u'/');
}

TEST_F(FileCommandsTest, ReopenedTemplateAndDataFilesSwapWithTheCurrentOnes)
{
    // Across counts 2 and 5 and record counts 3 and 7 show which file is current.
    const QString t1 = writeTemplate("one.VNT", 2), t2 = writeTemplate("two.VNT", 5);
    const QString d1 = writeData("one.txt", 3), d2 = writeData("two.txt", 7);
    ASSERT_TRUE(OPENTEMPLATEFILE(t1));
    ASSERT_TRUE(OPENTEMPLATEFILE(t2));
    ASSERT_TRUE(OPENDATAFILE(d1));
    ASSERT_TRUE(OPENDATAFILE(d2));
    // Opening the second file of each kind put the first into its list.
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { t1 });
    EXPECT_EQ(main->reopenData.paths(), QStringList { d1 });

    // Both flags cleared, so the flag read after the reopen shows only what the reopen set.
    CURRENTJOB()->setALTERED(false);
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    // The entry swaps: t1 becomes current with its across count of 2, and t2 takes its place in
    // the list.
    entry(main->REOPENTEMPLATE, 0)->trigger();
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().FULLFILENAME, t1);
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { t2 });
    // Taking a template from the list marks the job changed.
    EXPECT_TRUE(CURRENTJOB()->ALTERED());

    CURRENTJOB()->setALTERED(false);
    // Reopening d1 loads its three records and puts d2 in the list.
    entry(main->REOPENDATA, 0)->trigger();
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, d1);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 3);
    EXPECT_EQ(main->reopenData.paths(), QStringList { d2 });
    EXPECT_TRUE(CURRENTJOB()->ALTERED());

    // Data > Close: the bar is empty and the closed file heads the list.
    main->CLOSEDATAClick();
    // After closing, the bar is empty and d1 goes above d2 in the list.
    EXPECT_TRUE(main->StatusBarDATAFILENAME->text().isEmpty());
    EXPECT_EQ(main->reopenData.paths(), QStringList({ d1, d2 }));

    // An entry whose file has gone: the open's warning, the entry stays, the flag is not set.
    QFile::remove(d2);
    // Cleared so the check below shows that the failed reopen did not set the flag.
    CURRENTJOB()->setALTERED(false);
    // Entry 1 is d2, which is gone: the open's message is shown and the list keeps both entries in
    // their order.
    entry(main->REOPENDATA, 1)->trigger();
    EXPECT_EQ(prompt.texts().last(), "Cannot find data file '" + d2 + "'");
    EXPECT_EQ(main->reopenData.paths(), QStringList({ d1, d2 }));
    EXPECT_FALSE(CURRENTJOB()->ALTERED());

    // The list items themselves do nothing.
    main->REOPENCLICK(main->REOPENDATA->menuAction());
    // REOPENCLICK on the submenu's own action or on a sender that is no entry opens nothing; the
    // data name stays empty from the earlier close.
    main->REOPENCLICK(main);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, QString());
}

TEST_F(FileCommandsTest, TemplateInOtherLetterCaseIsAnotherFile)
{
    // On a case-sensitive file system these are two files, with 2 and 5 across.
    const QString lower = writeTemplate("sheet.VNT", 2), upper = writeTemplate("SHEET.VNT", 5);
    ASSERT_TRUE(OPENTEMPLATEFILE(lower));
    ASSERT_TRUE(OPENTEMPLATEFILE(upper));
    // The second open loaded SHEET.VNT, not sheet.VNT again.
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 5);
    EXPECT_EQ(shownFileName(*main->StatusBarTEMPLATEFILENAME), upper);
    // The lower-case file went to the list as another file instead of being taken as the same one.
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { lower });
}

// --- The top panel ------------------------------------------------------------------------------

TEST_F(FileCommandsTest, PanelOf688PixelsIsLaidOutAsDesigned)
{
    // The panel at the design size of 688 by 64; the layout runs on the explicit resize call.
    main->PanelJOBNAME->resize(688, 64);
    main->PanelJOBNAMEResize();
    // The design's captions fit the design's places in the panel's font.
    ASSERT_EQ(main->LabelJOBFILENAME->width(), 36);
    ASSERT_EQ(main->LabelTEMPLATEFILENAME->width(), 47);
    ASSERT_EQ(main->LabelDATAFILENAME->width(), 26);
    // The page box ends at 495 + 192 = 687, inside the panel's 688 pixels.
    EXPECT_EQ(main->PanelPAGESPINBASE->geometry(), QRect(495, 1, 192, 31));
    // The job bar runs from 64 to 340; the repeat and label captions start 6 pixels later, at 346.
    EXPECT_EQ(main->StatusBarJOBFILENAME->geometry(), QRect(64, 4, 276, 22));
    EXPECT_EQ(main->LabelRepeat->x(), 346);
    EXPECT_EQ(main->LabelLabel->x(), 346);
    EXPECT_EQ(main->EditRepeatLabelNum->x(), 384);
    EXPECT_EQ(main->LabelStart->x(), 424);
    EXPECT_EQ(main->LabelAtLab->x(), 424);
    EXPECT_EQ(main->EditStartLabNum->x(), 458);
    // The second row: template bar from 64 to 307, data caption at 314, data bar from 348 to 612,
    // reload button from 620 to 685.
    EXPECT_EQ(main->StatusBarTEMPLATEFILENAME->geometry(), QRect(64, 32, 243, 22));
    EXPECT_EQ(main->LabelDATAFILENAME->x(), 314);
    EXPECT_EQ(main->StatusBarDATAFILENAME->geometry(), QRect(348, 32, 264, 22));
    EXPECT_EQ(main->ButtonRELOADDATA->geometry(), QRect(620, 32, 65, 25));
}

TEST_F(FileCommandsTest, NothingInThePanelOverlapsDownToTheWindowsMinimumWidth)
{
    // The window's minimum width, which must be set and no more than 600.
    const int least = main->minimumWidth();
    ASSERT_GT(least, 0);
    EXPECT_LE(least, 600);
    // A long job path, so the job bar wants more room than the panel can give.
    main->SETJOBFILENAME(tempPath("some/long/folder/names/for/the/job/Shop.VNJ"));
    // The minimum, one pixel more, the design width and a wide window.
    for (int width : { least, least + 1, 688, 1200 }) {
        main->PanelJOBNAME->resize(width, 64);
        main->PanelJOBNAMEResize();
        std::vector<QWidget*> controls;
        for (QObject* o : main->PanelJOBNAME->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                controls.push_back(w);
        // All 14 child widgets are counted, so a control added or lost fails here.
        ASSERT_EQ(controls.size(), 14u);
        for (QWidget* w : controls) {
            // Each control must lie inside the panel and overlap no other, checked pair by pair.
            EXPECT_TRUE(QRect(0, 0, width, 64).contains(w->geometry()))
                << width << " " << w->objectName().toStdString();
            for (QWidget* other : controls) {
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                        << width << " " << w->objectName().toStdString() << " / "
                        << other->objectName().toStdString();
                }
            }
        }
        // Each bar keeps at least 8 pixels, even at the minimum width.
        EXPECT_GE(main->StatusBarJOBFILENAME->width(), 8);
        EXPECT_GE(main->StatusBarTEMPLATEFILENAME->width(), 8);
        EXPECT_GE(main->StatusBarDATAFILENAME->width(), 8);
    }
}

TEST_F(FileCommandsTest, BarsShortenPathsWholeFoldersFirst)
{
    // A bare label with a fixed 10-pixel font, so the test measures with the same font the bar is
    // given.
    QLabel bar;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    bar.setFont(font);
    const QFontMetrics m(font);
    const QString home = QDir::homePath();
    const QString path = home + "/.local/share/Tovex/Vintor/Jobs/Shop.VNJ";
    struct Row {
        QString path;
        int width;
        QString shown;
    };
    // Each width is exactly that of the expected text, so the row shows the longest form that
    // fits: the home folder as '~', then middle folders replaced by one '…' a whole folder at a
    // time, then only '…/' and the name.
    const Row rows[] = {
        { QString(), 10, QString() },
        { path, 2000, path },
        { path, m.horizontalAdvance("~/.local/share/Tovex/Vintor/Jobs/Shop.VNJ"),
            "~/.local/share/Tovex/Vintor/Jobs/Shop.VNJ" },
        { path, m.horizontalAdvance("~/…/Jobs/Shop.VNJ"), "~/…/Jobs/Shop.VNJ" },
        { path, m.horizontalAdvance("…/Shop.VNJ"), "…/Shop.VNJ" },
        { "/srv/a/b/c/d/e/f.VNJ", m.horizontalAdvance("/srv/…/d/e/f.VNJ"), "/srv/…/d/e/f.VNJ" },
    };
    for (const Row& r : rows) {
        showFileName(bar, r.path, r.width);
        EXPECT_EQ(bar.text(), r.shown) << r.width;
        // The tooltip holds the full path only when the text was shortened.
        EXPECT_EQ(bar.toolTip(), r.shown == r.path ? QString() : r.path) << r.width;
        // shownFileName gives back the full path whatever the text shows, empty for empty.
        EXPECT_EQ(shownFileName(bar), r.path);
    }
    // Too narrow even for the name: the name is cut in its middle, never wider than the room.
    showFileName(bar, path, 30);
    // At 30 pixels the shown text still fits, measured with the same metrics.
    EXPECT_LE(m.horizontalAdvance(bar.text()), 30);
    EXPECT_EQ(shownFileName(bar), path);
}

TEST_F(FileCommandsTest, ResizingWithoutNewNamesLeavesTheListsAlone)
{
    const QString t1 = writeTemplate("one.VNT"), t2 = writeTemplate("two.VNT");
    const QString d1 = writeData("one.txt"), d2 = writeData("two.txt");
    // Two opens of each kind, so each reopen list holds one entry before the resizes.
    ASSERT_TRUE(OPENTEMPLATEFILE(t1) && OPENTEMPLATEFILE(t2));
    ASSERT_TRUE(OPENDATAFILE(d1) && OPENDATAFILE(d2));
    // The job list is set directly, since no job was opened.
    main->reopenJobs.setPaths({ writeJob("j.VNJ") });
    const QStringList jobs = main->reopenJobs.paths(), templates = main->reopenTemplates.paths(),
                      data = main->reopenData.paths();
    // Narrow, wide, then the design width; both the window and the panel are resized and laid out
    // each time.
    for (int width : { 500, 900, 688 }) {
        main->resize(width, 600);
        main->PanelJOBNAME->resize(width, 64);
        main->PanelJOBNAMEResize();
    }
    // Laying out again must not move names into or out of the lists, and the bars keep showing the
    // current names.
    EXPECT_EQ(main->reopenJobs.paths(), jobs);
    EXPECT_EQ(main->reopenTemplates.paths(), templates);
    EXPECT_EQ(main->reopenData.paths(), data);
    EXPECT_EQ(shownFileName(*main->StatusBarTEMPLATEFILENAME), t2);
    EXPECT_EQ(shownFileName(*main->StatusBarDATAFILENAME), d2);
}
}

namespace {
// --- Saving -------------------------------------------------------------------------------------

TEST_F(FileCommandsTest, BareNameIsCutAtTheFirstExtension)
{
    // A repeated '.VNJ' goes entirely while '.b' before '.VNT' stays; a name that is only an
    // extension gives '', as do a bare folder and an empty path.
    const std::pair<QString, QString> rows[]
        = { { "/Jobs/x.VNJ.VNJ", "x" }, { "/Jobs/a.b.VNT", "a.b" }, { "/Jobs/Shop", "Shop" },
              { "/Jobs/.VNT", "" }, { "/Jobs/", "" }, { "", "" } };
    for (const auto& [path, bare] : rows)
        EXPECT_EQ(FILENAMENOEXT(path), bare) << path.toStdString();
}

// One row of the save checks: the command to call, the name to try, and the error code and message
// it must give.
struct SaveCheck {
    const char* what;
    bool templateFile;
    QString name; // under the temporary folder
    qint32 code;
    QString message; // "%1" is the temporary folder with its "/"
};

// Runs the save-check test once for each row of the table below.
class SaveChecks : public FileCommandsTest, public ::testing::WithParamInterface<SaveCheck> { };

TEST_P(SaveChecks, StopWithTheirCodeAndWriteNothing)
{
    const SaveCheck& c = GetParam();
    makeSheet(*CURRENTJOB());
    // A locked file that is there already.
    writeFileBytes(tempPath("old.VNL"), "kept");
    writeFileBytes(tempPath("old.VNR"), "kept");
    // The folder's files before the attempt; the same list afterwards means the failed save wrote
    // nothing, not even part of a file.
    const QStringList before = QDir(temp.path()).entryList(QDir::Files);
    const QString path = tempPath(c.name);
    // Template rows go through SAVETEMPLATEFILE and job rows through SAVEJOBFILE; each must return
    // false.
    EXPECT_FALSE(c.templateFile ? SAVETEMPLATEFILE(path) : SAVEJOBFILE(path)) << c.what;
    // E.g. the no-folder row becomes 'Cannot find path "<temp>/gone/"'.
    const QString message = QString(c.message).replace("%1", temp.path() + u'/');
    EXPECT_EQ(prompt.texts(), QStringList { message }) << c.what;
    // One beep with the one message.
    EXPECT_EQ(prompt.beeps, 1);
    // The log line carries the row's code before the message, e.g. ' Error[7]: Cannot overwrite a
    // locked job.'
    EXPECT_TRUE(log().contains(QString(" Error[%1]: ").arg(c.code) + message)) << c.what;
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), before) << c.what;
    // The locked file keeps its content.
    EXPECT_EQ(readFileBytes(tempPath("old.VNL")), "kept");
    // A failed save sets neither the job name nor the template name.
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_TRUE(CURRENTJOB()->TEMPLATE().FULLFILENAME.isEmpty());
}

// Codes: 4 missing folder, 5 empty name, 6 wrong extension, 7 locked. 'old.vnl' is refused
// although only 'old.VNL' is there, because its extension is put in capitals, which leads to the
// locked file.
INSTANTIATE_TEST_SUITE_P(Table, SaveChecks,
    ::testing::Values(
        SaveCheck { "no folder", false, "gone/Shop.VNJ", 4, "Cannot find path \"%1gone/\"" },
        SaveCheck { "no name", false, ".VNJ", 5, "Cannot save file with no name." },
        SaveCheck {
            "other extension", false, "Shop.txt", 6, "Invalid job file extension \".TXT\"" },
        SaveCheck { "no extension", true, "Shop", 6, "Invalid job file extension \"\"" },
        SaveCheck { "job extension for a template", true, "Shop.vnj", 6,
            "Invalid job file extension \".VNJ\"" },
        SaveCheck { "locked job", false, "old.VNL", 7, "Cannot overwrite a locked job." },
        SaveCheck {
            "locked job in small letters", false, "old.vnl", 7, "Cannot overwrite a locked job." },
        SaveCheck {
            "locked template", true, "old.VNR", 7, "Cannot overwrite a locked template." }));

TEST_F(FileCommandsTest, SavedNamesFollowTheFileThatIsThere)
{
    makeSheet(*CURRENTJOB());
    struct Row {
        QString given, written;
    };
    // A new file gets its extension in capitals and its bare name cut; a file that is there is
    // written under its own name.
    writeFileBytes(tempPath("shop.vnj"), "old");
    // 'Shop.vnj' becomes a new 'Shop.VNJ' beside 'shop.vnj'; 'x.VNJ.VNJ' is cut to 'x.VNJ';
    // 'shop.vnj' is the existing file and keeps its name; 'y.vnl' becomes 'y.VNL'.
    const Row rows[] = { { "Shop.vnj", "Shop.VNJ" }, { "x.VNJ.VNJ", "x.VNJ" },
        { "shop.vnj", "shop.vnj" }, { "y.vnl", "y.VNL" } };
    for (const Row& r : rows) {
        // Set before each save, so the cleared flag afterwards shows that the save succeeded.
        CURRENTJOB()->setALTERED(true);
        ASSERT_TRUE(SAVEJOBFILE(tempPath(r.given))) << r.given.toStdString();
        EXPECT_EQ(main->JOBFILENAME, tempPath(r.written));
        EXPECT_FALSE(CURRENTJOB()->ALTERED());
        TJOB back;
        // Each written file loads back with the sheet's 3 across.
        ASSERT_TRUE(back.LOADFROMFILE(tempPath(r.written))) << r.written.toStdString();
        EXPECT_EQ(back.TEMPLATE().NUMACROSS, 3);
    }
    EXPECT_FALSE(QFileInfo::exists(tempPath("x.VNJ.VNJ")));
    EXPECT_FALSE(QFileInfo::exists(tempPath("Shop.vnj")));
    // None of these asked anything, though shop.vnj was overwritten.
    EXPECT_TRUE(prompt.boxes.empty());

    // The rule would lead to another file that is there: asked first, No writes nothing.
    const QByteArray x = readFileBytes(tempPath("x.VNJ"));
    prompt.answers = { B::No, B::Yes };
    // No returns false and writes nothing; the job name stays at the last one saved, y.VNL.
    EXPECT_FALSE(SAVEJOBFILE(tempPath("x.vnj.vnj")));
    EXPECT_EQ(prompt.texts(),
        QStringList { tempPath("x.VNJ") + " already exists.\nDo you want to replace it?" });
    EXPECT_EQ(readFileBytes(tempPath("x.VNJ")), x);
    EXPECT_EQ(main->JOBFILENAME, tempPath("y.VNL"));
    // The queued Yes lets the same call replace x.VNJ.
    EXPECT_TRUE(SAVEJOBFILE(tempPath("x.vnj.vnj")));
    EXPECT_EQ(main->JOBFILENAME, tempPath("x.VNJ"));
}

TEST_F(FileCommandsTest, LockedJobIsWrittenOnceThenSavedUnderAnotherName)
{
    makeSheet(*CURRENTJOB());
    // The first save under a locked name is allowed because no file is there yet.
    answers = { tempPath("Shop.VNL") };
    main->SAVEJOBASClick();
    ASSERT_TRUE(QFileInfo::exists(tempPath("Shop.VNL")));
    EXPECT_EQ(main->JOBFILENAME, tempPath("Shop.VNL"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    // The save dialog offers only plain job files, with 'VNJ' as the default suffix.
    EXPECT_EQ(dialogs[0].filters, QStringList { "Job files (*.VNJ)" });
    EXPECT_EQ(dialogs[0].suffix, "VNJ");
    // No name is proposed for a job that was never saved.
    EXPECT_TRUE(dialogs[0].proposed.isEmpty());

    // Save job: code 7, then the save dialog with the bare name under ".VNJ"; Cancel keeps all.
    CURRENTJOB()->setALTERED(true);
    // Saving over the existing Shop.VNL gives code 7, then the save dialog proposes 'Shop.VNJ' in
    // the same folder; answers is empty, so it cancels and the flag stays set.
    main->SavejobClick();
    EXPECT_EQ(prompt.texts(), QStringList { "Cannot overwrite a locked job." });
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].proposed, "Shop.VNJ");
    EXPECT_EQ(dialogs[1].folder, temp.path() + u'/');
    EXPECT_TRUE(CURRENTJOB()->ALTERED());

    // With a name given, the save goes to Shop.VNJ and the locked name moves to the reopen list.
    answers = { tempPath("Shop.VNJ") };
    main->SavejobClick();
    EXPECT_EQ(main->JOBFILENAME, tempPath("Shop.VNJ"));
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_EQ(main->reopenJobs.paths(), QStringList { tempPath("Shop.VNL") });
}

TEST_F(FileCommandsTest, NoToReplaceGoesBackToTheSaveDialog)
{
    makeSheet(*CURRENTJOB());
    writeFileBytes(tempPath("shop.vnj"), "old");
    // The question text, which each of the three Save As below asks once.
    const QString replace = tempPath("shop.vnj") + " already exists.\nDo you want to replace it?";
    // No: the dialog comes again in the chosen folder with the chosen name; Cancel there ends
    // the save with nothing written.
    answers = { tempPath("shop.vnj"), QString() };
    // One No to replacing; the dialog shown again gets the empty answer and cancels.
    prompt.answers = { B::No };
    main->SAVEJOBASClick();
    ASSERT_EQ(dialogs.size(), 2u);
    // The dialog shown again proposes the name and folder just chosen.
    EXPECT_EQ(dialogs[1].proposed, "shop.vnj");
    EXPECT_EQ(dialogs[1].folder, temp.path() + u'/');
    EXPECT_EQ(readFileBytes(tempPath("shop.vnj")), "old");
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());

    // Another name after No is saved without a second question; Yes replaces the file there.
    answers = { tempPath("shop.vnj"), tempPath("other") };
    // After No, the name 'other' is taken, gets the VNJ extension and is saved without a question.
    prompt.answers = { B::No };
    main->SAVEJOBASClick();
    EXPECT_EQ(main->JOBFILENAME, tempPath("other.VNJ"));
    answers = { tempPath("shop.vnj") };
    // Yes this time: the existing lower-case file is overwritten under its own name.
    prompt.answers = { B::Yes };
    main->SAVEJOBASClick();
    EXPECT_EQ(main->JOBFILENAME, tempPath("shop.vnj"));
    EXPECT_NE(readFileBytes(tempPath("shop.vnj")), "old");
    // Three questions in all: two answered No, then Yes; none was asked for 'other'.
    EXPECT_EQ(prompt.texts(), QStringList(3, replace));
    // No upper-case twin was made beside shop.vnj.
    EXPECT_FALSE(QFileInfo::exists(tempPath("shop.VNJ")));

    // The save-first question leads to the save or the cancel that the user chose: No to
    // replacing, then Cancel in the dialog, keeps the job that was to be closed.
    writeFileBytes(tempPath("taken.VNJ"), "old");
    // A fresh, changed job with no name, so closing it asks to save first.
    replaceCurrentJob(FNCREATEJOB(main));
    main->SETJOBFILENAME(QString());
    makeSheet(*CURRENTJOB());
    CURRENTJOB()->setALTERED(true);
    // Only the boxes of the close are compared.
    prompt.boxes.clear();
    answers = { tempPath("taken.VNJ"), QString() };
    // Yes to saving first, then No to replacing taken.VNJ; the dialog after that cancels, which
    // cancels the close.
    prompt.answers = { B::Yes, B::No };
    main->CLOSEJOBClick();
    EXPECT_EQ(prompt.texts(),
        QStringList({ "Save current job first?",
            tempPath("taken.VNJ") + " already exists.\nDo you want to replace it?" }));
    // The job is still the one with the sheet and still changed, and taken.VNJ is untouched.
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    EXPECT_EQ(readFileBytes(tempPath("taken.VNJ")), "old");
}

// Two windows on one file: each has read it, the other one saves first. The save of this window
// would undo that save, so it asks first; Yes replaces the file, No keeps the file as the other
// window left it and this window's job as it is, still changed, and the save dialog that follows
// saves under another name without that question.
struct OtherWindow {
    const char* what;
    bool templateFile;
    // The answer given to the replace question.
    B answer;
};

// Runs the two-window test once for each row of the table below.
class TwoWindows : public FileCommandsTest, public ::testing::WithParamInterface<OtherWindow> { };

TEST_P(TwoWindows, TheSecondSaveAsksBeforeItReplacesTheFirst)
{
    const OtherWindow& c = GetParam();
    const bool asTemplate = c.templateFile;
    const QString path = asTemplate ? writeTemplate("Week.VNT") : writeJob("Week.VNJ");
    // The same open, save and flag lambdas serve jobs and templates, chosen by the row.
    const auto open = [&] { return asTemplate ? OPENTEMPLATEFILE(path) : OPENJOBFILE(path); };
    const auto save = [&] {
        if (asTemplate)
            main->SAVETEMPLATEClick();
        else
            main->SavejobClick();
    };
    // Reads the flag the save clears: the template's own for templates, the job's for jobs.
    const auto changed
        = [&] { return asTemplate ? CURRENTJOB()->TEMPLATE().ALTERED : CURRENTJOB()->ALTERED(); };
    // This window opens the file first, so it knows the file as it was then.
    ASSERT_TRUE(open());
    {
        // The other window: a program of its own on the same file.
        ProgramContext other;
        // Inside its own program context the other window makes a job with no window, opens the
        // same file, changes one field and saves it.
        replaceCurrentJob(FNCREATEJOB(nullptr));
        ASSERT_TRUE(open());
        if (asTemplate)
            CURRENTJOB()->TEMPLATE().NUMDOWN = 9;
        else
            CURRENTJOB()->DATAINFO().RepeatLabelNum = 2;
        ASSERT_TRUE(asTemplate ? SAVETEMPLATEFILE(path) : SAVEJOBFILE(path));
    }
    // The file as the other window left it, compared after a No.
    const QByteArray first = readFileBytes(path);
    // This window changes a different field, so the file's content shows whose save won.
    if (asTemplate) {
        CURRENTJOB()->TEMPLATE().NUMACROSS = 4;
        CURRENTJOB()->TEMPLATE().ALTERED = true;
    } else {
        CURRENTJOB()->DATAINFO().STARTLABNUM = 5;
        CURRENTJOB()->setALTERED(true);
    }
    const QString question = path
        + " was changed by another program since it was opened or saved here.\nDo you want to "
          "replace it?";
    prompt.answers = { c.answer };
    // The save asks because the file changed since this window read it.
    save();
    EXPECT_EQ(prompt.texts(), QStringList { question });
    TJOB back;
    ASSERT_TRUE(asTemplate ? back.LOADTEMPLATEFROMFILE(path) : back.LOADFROMFILE(path));
    // After Yes the file holds this window's field and not the other window's, since the whole job
    // was written.
    if (c.answer == B::Yes) {
        // This window's job, all of it: the other window's change is gone, as the user agreed.
        EXPECT_EQ(asTemplate ? back.TEMPLATE().NUMACROSS : back.DATAINFO().STARTLABNUM,
            asTemplate ? 4 : 5);
        EXPECT_NE(asTemplate ? back.TEMPLATE().NUMDOWN : back.DATAINFO().RepeatLabelNum,
            asTemplate ? 9 : 2);
        EXPECT_FALSE(changed());
        // No save dialog follows a Yes.
        EXPECT_TRUE(dialogs.empty());
        // The file is as this window wrote it: the next save asks nothing, nor does one after
        // another program wrote the very same bytes again (a new file, a new time).
        save();
        const QByteArray mine = readFileBytes(path);
        // Removing the file and writing the same bytes makes a new file with a new time; the save
        // after that still asks nothing, so the file's time alone does not trigger the question.
        ASSERT_TRUE(QFile::remove(path) && writeFileBytes(path, mine));
        save();
        // Still only the first question.
        EXPECT_EQ(prompt.boxes.size(), 1u);
        return;
    }
    // After No: the other window's file stands, the flag stays set, and the save dialog that
    // followed was cancelled because answers was empty.
    EXPECT_EQ(readFileBytes(path), first);
    EXPECT_TRUE(changed());
    ASSERT_EQ(dialogs.size(), 1u); // the save dialog, cancelled
    EXPECT_TRUE(dialogs[0].save);
    // Asked again at the next save; the save dialog then takes another name without asking.
    prompt.answers = { B::No };
    answers = { tempPath("Mine") };
    save();
    EXPECT_EQ(prompt.texts(), QStringList(2, question));
    EXPECT_EQ(readFileBytes(path), first);
    EXPECT_FALSE(changed());
    EXPECT_TRUE(QFileInfo::exists(tempPath(asTemplate ? "Mine.VNT" : "Mine.VNJ")));
}

// The last argument names each instance by its row's 'what', which therefore holds only letters.
INSTANTIATE_TEST_SUITE_P(Table, TwoWindows,
    ::testing::Values(OtherWindow { "JobYes", false, B::Yes },
        OtherWindow { "JobNo", false, B::No }, OtherWindow { "TemplateYes", true, B::Yes },
        OtherWindow { "TemplateNo", true, B::No }),
    [](const ::testing::TestParamInfo<OtherWindow>& info) { return std::string(info.param.what); });

TEST_F(FileCommandsTest, TemplateSaveGoesToTheDialogWhenItHasNoName)
{
    makeSheet(*CURRENTJOB());
    // The template has no name, so Save goes to the dialog; the empty answer cancels it.
    answers = { QString() };
    main->SAVETEMPLATEClick();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].filters, QStringList { "Template files (*.VNT)" });
    // A cancelled dialog shows no message and writes no error log.
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(programFolder() + "ERRFILE.TXT"));

    // 'Sheet' gets the VNT extension.
    answers = { tempPath("Sheet") };
    main->SAVETEMPLATEASClick();
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().FULLFILENAME, tempPath("Sheet.VNT"));
    EXPECT_FALSE(CURRENTJOB()->TEMPLATE().ALTERED);
    EXPECT_EQ(shownFileName(*main->StatusBarTEMPLATEFILENAME), tempPath("Sheet.VNT"));
    // Saved under its name again: no dialog.
    CURRENTJOB()->TEMPLATE().ALTERED = true;
    // With a name, Save writes at once: dialogs stays at 2.
    main->SAVETEMPLATEClick();
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(CURRENTJOB()->TEMPLATE().ALTERED);

    // Under a new name: the previous one goes to the reopen list.
    answers = { tempPath("Other.VNT") };
    // Save As proposes the current name, and the old name goes to the list once the new one is
    // saved.
    main->SAVETEMPLATEASClick();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].proposed, "Sheet.VNT");
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { tempPath("Sheet.VNT") });
}

// --- Save-first questions -----------------------------------------------------------------------

struct QueryCase {
    const char* what;
    bool jobChanged, templateChanged;
    QString templateFile; // "" none, "locked", "normal"
    std::vector<B> answers;
    // Paths for the file dialogs the questions lead to, used as answers.
    std::deque<QString> dialogAnswers;
    QStringList boxes; // "%1" the template's path
    // How many file dialogs must have been shown.
    size_t dialogs;
    // What QUERYSAVEJOB must return: true to go on, false to cancel.
    bool result;
};

// Runs the save-first test once for each row of the table below.
class SaveFirst : public FileCommandsTest, public ::testing::WithParamInterface<QueryCase> { };

TEST_P(SaveFirst, QuestionsChainAndAFailedSaveCancels)
{
    const QueryCase& c = GetParam();
    makeSheet(*CURRENTJOB());
    QString templatePath;
    if (!c.templateFile.isEmpty()) {
        // A locked template is written as sheet.VNR and a normal one as sheet.VNT, then opened so
        // the template has a name.
        templatePath = writeTemplate(c.templateFile == "locked" ? "sheet.VNR" : "sheet.VNT");
        ASSERT_TRUE(OPENTEMPLATEFILE(templatePath));
    }
    // Flags set after the open, which may have changed them.
    CURRENTJOB()->setALTERED(c.jobChanged);
    CURRENTJOB()->TEMPLATE().ALTERED = c.templateChanged;
    // The setup's boxes are dropped, so only the questions are compared.
    prompt.boxes.clear();
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    answers = c.dialogAnswers;
    EXPECT_EQ(QUERYSAVEJOB(), c.result) << c.what;
    QStringList boxes;
    for (const QString& b : c.boxes)
        boxes << QString(b).replace("%1", templatePath);
    EXPECT_EQ(prompt.texts(), boxes) << c.what;
    EXPECT_EQ(dialogs.size(), c.dialogs) << c.what;
}

const QString saveTemplateQ = "Save current template first?";
const QString saveJobQ = "Save current job first?";

// Template No still leads to the job question, since a changed template counts as a change to the
// job. A locked template answered Yes and Yes ends in code 7 and false; No to overwriting goes to
// the dialog, whose cancel gives false. A saved normal template leaves the job unchanged, so no
// job question and true.
INSTANTIATE_TEST_SUITE_P(Table, SaveFirst,
    ::testing::Values(QueryCase { "nothing changed", false, false, "", {}, {}, {}, 0, true },
        QueryCase { "template No, then the job because the template is changed", false, true, "",
            { B::No, B::No }, {}, { saveTemplateQ, saveJobQ }, 0, true },
        QueryCase {
            "template Cancel", true, true, "", { B::Cancel }, {}, { saveTemplateQ }, 0, false },
        QueryCase { "job Yes without a name: dialog cancelled", true, false, "", { B::Yes }, {},
            { saveJobQ }, 1, false },
        QueryCase { "locked template, Yes and Yes: code 7 cancels", false, true, "locked",
            { B::Yes, B::Yes }, {},
            { saveTemplateQ, "Overwrite '%1' ?", "Cannot overwrite a locked template." }, 0,
            false },
        QueryCase { "locked template, No to overwrite: the dialog", false, true, "locked",
            { B::Yes, B::No }, { QString() }, { saveTemplateQ, "Overwrite '%1' ?" }, 1, false },
        QueryCase { "template saved, then the job unchanged", false, true, "normal",
            { B::Yes, B::Yes }, {}, { saveTemplateQ, "Overwrite '%1' ?" }, 0, true }));

// --- Opening ------------------------------------------------------------------------------------

TEST_F(FileCommandsTest, OpenJobCancelledOrBrokenKeepsTheJobAsItWas)
{
    makeSheet(*CURRENTJOB());
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    // The job has a name on disk, and the panel shows it before the open is tried.
    main->SETJOBFILENAME(writeJob("current.VNJ"));
    main->PanelJOBNAMEResize();
    // The job object, to check that the same one is current again.
    TJOB* before = CURRENTJOB();
    TJOB* seenDuringDialog = nullptr;
    // Cancels the dialog, recording which job was current while it was shown.
    modalRun() = [&](QDialog&) {
        seenDuringDialog = CURRENTJOB();
        return int(QDialog::Rejected);
    };
    main->OpenjobClick();
    EXPECT_EQ(CURRENTJOB(), before);
    // While the dialog was shown a fresh job was current, so the old one had to be put back after
    // the cancel.
    EXPECT_NE(seenDuringDialog, before); // the new, empty job was current meanwhile
    EXPECT_EQ(main->JOBFILENAME, tempPath("current.VNJ"));

    // Something escaping from the load: the old job is current again.
    modalRun() = [](QDialog&) -> int { throw std::runtime_error("out of memory"); };
    // An empty path shows the dialog, whose run throws; the exception leaves OPENJOBFILE, and the
    // old job is current again with its template.
    EXPECT_THROW(OPENJOBFILE(QString()), std::runtime_error);
    EXPECT_EQ(CURRENTJOB(), before);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());

    // A folder and a file that is no job: the load's own message, nothing changed.
    const std::pair<QString, QString> rows[] = { { temp.path(), "Cannot open file " + temp.path() },
        { writeData("text.VNJ"), "Invalid or corrupt job file." } };
    // A folder and a text file with a job extension each give the load's message and leave the
    // job, its name and its bar unchanged.
    for (const auto& [path, message] : rows) {
        prompt.boxes.clear();
        EXPECT_FALSE(OPENJOBFILE(path));
        EXPECT_EQ(CURRENTJOB(), before);
        EXPECT_EQ(prompt.texts(), QStringList { message });
        EXPECT_EQ(main->JOBFILENAME, tempPath("current.VNJ"));
        EXPECT_EQ(shownFileName(*main->StatusBarJOBFILENAME), tempPath("current.VNJ"));
        EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    }
}

TEST_F(FileCommandsTest, JobWhoseDataFileIsMissingOpensWithoutData)
{
    // The job names a data file that does not exist.
    const QString job = writeJob("Shop.VNJ", tempPath("gone.txt"));
    answers = { job };
    // A page number other than 1, to see the open reset it.
    main->EditPAGENUM->setText("3");
    main->OpenjobClick();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    // The open dialog offers job files, locked job files and both together.
    EXPECT_EQ(dialogs[0].filters,
        QStringList(
            { "Job files (*.VNJ)", "Locked job files (*.VNL)", "All job files (*.VNJ *.VNL)" }));
    // The missing data file gives one message, but the job still opens.
    EXPECT_EQ(
        prompt.texts(), QStringList { "Cannot find data file '" + tempPath("gone.txt") + "'" });
    EXPECT_EQ(main->JOBFILENAME, job);
    // The job keeps the data name though the file is gone.
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, tempPath("gone.txt"));
    // Page back to 1; start label 2 as written in the job.
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_EQ(main->EditStartLabNum->text(), "2");
    // Opening leaves the job unchanged.
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_EQ(shownFileName(*main->StatusBarJOBFILENAME), job);
}

TEST_F(FileCommandsTest, DataOpenSetsTheFlagOnlyForAnotherName)
{
    makeSheet(*CURRENTJOB());
    // Four and six records tell the two files apart.
    const QString a = writeData("a.txt", 4), b = writeData("b.txt", 6);
    answers = { a };
    main->OPENDATAClick();
    ASSERT_EQ(dialogs.size(), 1u);
    // The data dialog offers text files only, with TXT as the suffix.
    EXPECT_EQ(dialogs[0].filters, QStringList { "Text files (*.TXT)" });
    EXPECT_EQ(dialogs[0].suffix, "TXT");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 4);
    // A first data file is another name than none, so the flag is set.
    EXPECT_TRUE(CURRENTJOB()->ALTERED());

    // The same name reloads and leaves the flag as it was, set or not.
    for (bool flag : { false, true }) {
        // The same name, with the file rewritten to five records, is reloaded but keeps the flag,
        // tried both set and cleared.
        CURRENTJOB()->setALTERED(flag);
        writeData("a.txt", 5);
        ASSERT_TRUE(OPENDATAFILE(a));
        EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 5);
        EXPECT_EQ(CURRENTJOB()->ALTERED(), flag);
    }
    CURRENTJOB()->setALTERED(false);
    // b is another name: the flag is set and a goes to the list.
    ASSERT_TRUE(OPENDATAFILE(b));
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    EXPECT_EQ(main->reopenData.paths(), QStringList { a });

    // Cancel changes nothing.
    CURRENTJOB()->setALTERED(false);
    // answers is empty, so the dialog cancels, keeping b and the cleared flag.
    main->OPENDATAClick();
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, b);
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
}

TEST_F(FileCommandsTest, DataFileMustBeARegularFile)
{
    makeSheet(*CURRENTJOB());
    const QString fifo = tempPath("pipe.txt");
    // A FIFO with a data file's name, readable and writable by the owner only; mkfifo returns 0 on
    // success.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder with a .txt name.
    QDir().mkpath(tempPath("folder.txt"));
    // The FIFO and the folder give 'Not a regular file', the missing name 'Cannot find data file';
    // none of them sets a name or the flag.
    for (const QString& path : { fifo, tempPath("folder.txt"), tempPath("none.txt") }) {
        prompt.boxes.clear();
        CURRENTJOB()->setALTERED(false);
        EXPECT_FALSE(OPENDATAFILE(path));
        EXPECT_EQ(prompt.texts(),
            QStringList { path.endsWith("none.txt")
                    ? "Cannot find data file '" + path + "'"
                    : "Cannot open file " + path + ". Not a regular file" });
        EXPECT_TRUE(CURRENTJOB()->DATAINFO().FULLFILENAME.isEmpty());
        EXPECT_FALSE(CURRENTJOB()->ALTERED());
    }
}

TEST_F(FileCommandsTest, FailedTemplateOpenChangesNothingTheUserSees)
{
    const QString good = writeTemplate("good.VNT", 4);
    ASSERT_TRUE(OPENTEMPLATEFILE(good));
    // Unsaved changes to the loaded template: NUMDOWN of 9 and its flag set.
    CURRENTJOB()->TEMPLATE().NUMDOWN = 9;
    CURRENTJOB()->TEMPLATE().ALTERED = true;
    CURRENTJOB()->setALTERED(false);
    // Content that does not load as a template.
    writeFileBytes(tempPath("broken.VNT"), "TPF0 broken");
    prompt.answers = { B::No };
    for (const QString& path : { tempPath("broken.VNT"), temp.path(), QString() }) {
        // Each attempt gets its own No for whatever it asks.
        prompt.answers = { B::No };
        EXPECT_FALSE(OPENTEMPLATEFILE(path));
        // The template in memory, its name, its bar and the reopen list are all as before the
        // attempt.
        const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
        EXPECT_EQ(t.NUMACROSS, 4);
        EXPECT_EQ(t.NUMDOWN, 9);
        EXPECT_TRUE(t.ALTERED);
        EXPECT_EQ(t.FULLFILENAME, good);
        EXPECT_EQ(shownFileName(*main->StatusBarTEMPLATEFILENAME), good);
        EXPECT_TRUE(main->reopenTemplates.isEmpty());
    }
    // A template that was never saved keeps its empty name too.
    main->CLOSEJOBClick();
    // After closing, a new template with no name and its flag cleared.
    makeSheet(*CURRENTJOB());
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    // The broken file leaves the name empty, the flag cleared and the template in place.
    EXPECT_FALSE(OPENTEMPLATEFILE(tempPath("broken.VNT")));
    EXPECT_TRUE(CURRENTJOB()->TEMPLATE().FULLFILENAME.isEmpty());
    EXPECT_FALSE(CURRENTJOB()->TEMPLATE().ALTERED);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
}
}

namespace {
// --- Start folders and the dialogs --------------------------------------------------------------

// The preset sheets and the example addresses come with the program into the folders it makes;
// a folder the user has already is left as it is.
TEST_F(FileCommandsTest, MadeFoldersGetThePresetsAndTheUsersFilesStay)
{
    // programFolder() ends with '/', as the paths built below show.
    const QString program = programFolder();
    // The user already has a Data folder holding their own Addresses.txt.
    ASSERT_TRUE(QDir().mkpath(program + "Data"));
    ASSERT_TRUE(writeFileBytes(program + "Data/Addresses.txt", "mine"));
    // Asking for the data dialog's start folder adds no example file to an existing folder.
    EXPECT_EQ(startFolderOf(DialogKind::Data, false), program + "Data/");
    EXPECT_EQ(readFileBytes(program + "Data/Addresses.txt"), "mine");
    EXPECT_EQ(QDir(program + "Data").entryList(QDir::Files), QStringList { "Addresses.txt" });

    // The template folder is made, holding five A4 and five Letter sheets.
    EXPECT_EQ(startFolderOf(DialogKind::Template, false), program + "Templates/");
    const QStringList sheets = QDir(program + "Templates").entryList(QDir::Files);
    EXPECT_EQ(sheets.filter(QStringLiteral("A4 ")).size(), 5) << sheets.join(u',').toStdString();
    EXPECT_EQ(sheets.filter(QStringLiteral("Letter ")).size(), 5);
    // Each opens as a template whose labels lie on its paper.
    for (const QString& name : sheets) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(OPENTEMPLATEFILE(program + "Templates/" + name));
        const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
        // Left margin, labels across and the gaps between them, summed in 64 bits; e.g. 7200 + 3 ×
        // 63500 + 2 × 2500 = 202700 against a width of 210000 for the sheet below.
        EXPECT_LE(qint64(t.MULEFT) + t.NUMACROSS * qint64(t.MULABELWIDTH)
                + (t.NUMACROSS - 1) * qint64(t.MUHGAP),
            t.PAPERMUWIDTH);
        // Likewise down: 15150 + 7 × 38100 + 6 × 0 = 281850 against 297000.
        EXPECT_LE(qint64(t.MUTOP) + t.NUMDOWN * qint64(t.MULABELHEIGHT)
                + (t.NUMDOWN - 1) * qint64(t.MUVGAP),
            t.PAPERMUHEIGHT);
    }
    // One sheet checked field by field; its name's 63.5x38.1 appears as 63500 and 38100.
    ASSERT_TRUE(OPENTEMPLATEFILE(program + "Templates/A4 3x7 63.5x38.1 mm.VNT"));
    const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
    EXPECT_EQ(std::vector<qint32>({ t.PAPERMUWIDTH, t.PAPERMUHEIGHT, t.NUMACROSS, t.NUMDOWN,
                  t.MULEFT, t.MUTOP, t.MULABELWIDTH, t.MULABELHEIGHT, t.MUHGAP, t.MUVGAP }),
        std::vector<qint32>({ 210000, 297000, 3, 7, 7200, 15150, 63500, 38100, 2500, 0 }));

    // Made again after the user removed it: the example addresses come back.
    ASSERT_TRUE(QDir(program + "Data").removeRecursively());
    // Making the folder again copies the example addresses from the examples folder the build
    // names.
    startFolderOf(DialogKind::Data, false);
    EXPECT_EQ(readFileBytes(program + "Data/Addresses.txt"),
        readFileBytes(QStringLiteral(VINTOR_EXAMPLES "/Addresses.txt")));
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(FileCommandsTest, DialogsStartInTheCurrentThenTheRememberedThenTheProgramFolder)
{
    const QString program = programFolder();
    // Nothing known: "Jobs/", "Templates/" and "Data/" in the program folder, made when missing.
    EXPECT_EQ(startFolderOf(DialogKind::Job, false), program + "Jobs/");
    EXPECT_EQ(startFolderOf(DialogKind::Template, true), program + "Templates/");
    EXPECT_EQ(startFolderOf(DialogKind::Data, false), program + "Data/");
    // The data folder now exists.
    EXPECT_TRUE(QFileInfo(program + "Data/").isDir());

    // The current file's folder first; once it is gone, the remembered folder.
    QDir().mkpath(tempPath("shop"));
    // The current job's folder comes first.
    main->SETJOBFILENAME(writeJob("shop/a.VNJ"));
    EXPECT_EQ(startFolderOf(DialogKind::Job, false), tempPath("shop/"));
    main->CLOSEJOBClick();
    // After closing, that folder is remembered.
    EXPECT_EQ(startFolderOf(DialogKind::Job, false), tempPath("shop/"));

    // A remembered folder that has been deleted: the save dialog is still given it, the open
    // dialog forgets it and starts in "Jobs/" again, made anew.
    QDir(tempPath("shop")).removeRecursively();
    // Jobs/ is removed too, to see the open dialog make it again.
    QDir(program + "Jobs").removeRecursively();
    // The save dialog keeps the deleted folder.
    EXPECT_EQ(startFolderOf(DialogKind::Job, true), tempPath("shop/"));
    // The open dialog falls back to Jobs/, makes it and remembers it as the job folder.
    EXPECT_EQ(startFolderOf(DialogKind::Job, false), program + "Jobs/");
    EXPECT_TRUE(QFileInfo(program + "Jobs/").isDir());
    EXPECT_EQ(globals().JOBFOLDER, program + "Jobs/");

    // "Templates/" cannot be made (a file has its name): the program folder itself.
    QDir(program + "Templates").removeRecursively();
    // A file named Templates blocks making the folder.
    writeFileBytes(program + "Templates", "in the way");
    // The save dialog still gets the remembered path; the open dialog falls back to the program
    // folder itself and remembers that.
    EXPECT_EQ(startFolderOf(DialogKind::Template, true), program + "Templates/");
    EXPECT_EQ(startFolderOf(DialogKind::Template, false), program);
    EXPECT_EQ(globals().TEMPLATEFOLDER, program);

    // The template and data dialogs start where their current file lies.
    ASSERT_TRUE(OPENTEMPLATEFILE(writeTemplate("t.VNT")));
    EXPECT_EQ(startFolderOf(DialogKind::Template, false), temp.path() + u'/');
}

TEST_F(FileCommandsTest, OpenDialogIsSharedAndKeepsTheChosenFilter)
{
    // Each run must get the same shared dialog, not the native one, choosing an existing file and
    // listing names in any letter case.
    modalRun() = [this](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        EXPECT_EQ(f, main->OpenDialog1);
        EXPECT_TRUE(f->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(f->fileMode(), QFileDialog::ExistingFile);
        EXPECT_FALSE(f->filter() & QDir::CaseSensitive); // "shop.vnj" is listed too
        // Records the filter selected when shown, then picks the locked filter before cancelling.
        dialogs.push_back({ false, {}, {}, {}, f->selectedNameFilter(), {} });
        f->selectNameFilter("Locked job files (*.VNL)");
        return int(QDialog::Rejected);
    };
    main->OpenjobClick();
    main->OpenjobClick();
    ASSERT_EQ(dialogs.size(), 2u);
    // The first open shows the first filter; the second still has the locked filter chosen the
    // time before.
    EXPECT_EQ(dialogs[0].filter, "Job files (*.VNJ)");
    EXPECT_EQ(dialogs[1].filter, "Locked job files (*.VNL)");
    // Another kind of file offers other filters: its first.
    modalRun() = [this](QDialog& d) {
        // Records only the filter that is selected when the dialog is shown.
        dialogs.push_back(
            { false, {}, {}, {}, static_cast<QFileDialog&>(d).selectedNameFilter(), {} });
        return int(QDialog::Rejected);
    };
    // A template open brings back its own first filter.
    main->OPENTEMPLATEClick();
    EXPECT_EQ(dialogs.back().filter, "Template files (*.VNT)");
}

// --- Close job and the state of each routine ----------------------------------------------------

TEST_F(FileCommandsTest, CloseJobAsksThenStartsAFreshJob)
{
    // An opened job with 40 records of data.
    const QString job = writeJob("Shop.VNJ", writeData("d.txt", 40));
    ASSERT_TRUE(OPENJOBFILE(job));
    CURRENTJOB()->setALTERED(true);
    main->EditPAGENUM->setText("2");
    TJOB* before = CURRENTJOB();
    // Cancel keeps the job object, its name and its page.
    prompt.answers = { B::Cancel };
    main->CLOSEJOBClick();
    EXPECT_EQ(CURRENTJOB(), before);
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_EQ(main->EditPAGENUM->text(), "2");

    // No drops the changes: a fresh job without template or flag, page 1, and the job and its data
    // file in their reopen lists.
    prompt.answers = { B::No };
    main->CLOSEJOBClick();
    EXPECT_NE(CURRENTJOB(), before);
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_EQ(main->reopenJobs.paths(), QStringList { job });
    EXPECT_EQ(main->reopenData.paths(), QStringList { tempPath("d.txt") });
    // Each bar is empty.
    for (QLabel* bar : { main->StatusBarJOBFILENAME, main->StatusBarTEMPLATEFILENAME,
             main->StatusBarDATAFILENAME })
        EXPECT_TRUE(shownFileName(*bar).isEmpty());
}

struct StateRow {
    const char* what;
    std::function<void(const QString& folder)> run; // folder with its "/"
    // Expected flags after run: the job's own flag and the template's.
    bool jobFlag, templateFlag;
    QString jobFile, templateFile, dataFile; // names under the temporary folder, "" for none
};

// Runs the routine-state test once for each row of the table below.
class RoutineState : public FileCommandsTest, public ::testing::WithParamInterface<StateRow> { };

TEST_P(RoutineState, FlagsAndFileNamesAfterEachRoutine)
{
    const StateRow& r = GetParam();
    // Before each: the job "j.VNJ" with the template "t.VNT" and the data "d.txt" open, both
    // flags set.
    const QString t = writeTemplate("t.VNT");
    writeTemplate("t2.VNT");
    writeData("d.txt");
    writeData("d2.txt");
    writeFileBytes(tempPath("bad.VNT"), "bad");
    ASSERT_TRUE(OPENTEMPLATEFILE(t));
    ASSERT_TRUE(OPENDATAFILE(tempPath("d.txt")));
    // Saving the job names it j.VNJ.
    ASSERT_TRUE(SAVEJOBFILE(tempPath("j.VNJ")));
    CURRENTJOB()->setALTERED(true);
    CURRENTJOB()->TEMPLATE().ALTERED = true;
    // Every question the rows meet is answered No.
    prompt.defaultAnswer = B::No;
    r.run(temp.path() + u'/');
    // Empty names stay empty; others are put under the temporary folder.
    auto named = [this](const QString& n) { return n.isEmpty() ? n : tempPath(n); };
    TJOB& job = *CURRENTJOB();
    // The template's flag is cleared for a moment so ALTERED() reports the job's own flag, then
    // set back.
    const bool templateFlag = job.TEMPLATE().ALTERED;
    job.TEMPLATE().ALTERED = false;
    const bool own = job.ALTERED();
    job.TEMPLATE().ALTERED = templateFlag;
    EXPECT_EQ(own, r.jobFlag) << r.what;
    EXPECT_EQ(job.TEMPLATE().ALTERED, r.templateFlag) << r.what;
    EXPECT_EQ(main->JOBFILENAME, named(r.jobFile)) << r.what;
    EXPECT_EQ(job.TEMPLATE().FULLFILENAME, named(r.templateFile)) << r.what;
    EXPECT_EQ(job.DATAINFO().FULLFILENAME, named(r.dataFile)) << r.what;
}

// A failed check (TXT extension) or a failed write (a folder named k.VNJ) keeps both flags and the
// old names. Opening data under another name or closing data sets the job flag, so those rows
// clear it first. Closing the job clears everything.
INSTANTIATE_TEST_SUITE_P(Table, RoutineState,
    ::testing::Values(StateRow { "save job", [](const QString& f) { SAVEJOBFILE(f + "k.VNJ"); },
                          false, true, "k.VNJ", "t.VNT", "d.txt" },
        StateRow { "save job, check fails", [](const QString& f) { SAVEJOBFILE(f + "k.TXT"); },
            true, true, "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "save job, write fails",
            [](const QString& f) {
                QDir().mkpath(f + "k.VNJ");
                SAVEJOBFILE(f + "k.VNJ");
            },
            true, true, "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "save template", [](const QString& f) { SAVETEMPLATEFILE(f + "u.VNT"); }, true,
            false, "j.VNJ", "u.VNT", "d.txt" },
        StateRow { "save template, check fails",
            [](const QString& f) { SAVETEMPLATEFILE(f + "gone/u.VNT"); }, true, true, "j.VNJ",
            "t.VNT", "d.txt" },
        StateRow { "open job", [](const QString& f) { OPENJOBFILE(f + "j.VNJ"); }, false, false,
            "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "open job cancelled", [](const QString&) { OPENJOBFILE(QString()); }, true, true,
            "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "open template", [](const QString& f) { OPENTEMPLATEFILE(f + "t2.VNT"); }, true,
            false, "j.VNJ", "t2.VNT", "d.txt" },
        StateRow { "open template fails", [](const QString& f) { OPENTEMPLATEFILE(f + "bad.VNT"); },
            true, true, "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "open data, another name",
            [](const QString& f) {
                CURRENTJOB()->setALTERED(false);
                OPENDATAFILE(f + "d2.txt");
            },
            true, true, "j.VNJ", "t.VNT", "d2.txt" },
        StateRow { "open data, missing", [](const QString& f) { OPENDATAFILE(f + "none.txt"); },
            true, true, "j.VNJ", "t.VNT", "d.txt" },
        StateRow { "close data",
            [](const QString&) {
                CURRENTJOB()->setALTERED(false);
                FormMAIN()->CLOSEDATAClick();
            },
            true, true, "j.VNJ", "t.VNT", "" },
        StateRow { "close job", [](const QString&) { FormMAIN()->CLOSEJOBClick(); }, false, false,
            "", "", "" }));
}

namespace {
TEST_F(FileCommandsTest, OnlyOpensThatChangedSomethingRedraw)
{
    makeSheet(*CURRENTJOB());
    // Sizes the paper image, so there is a bitmap to mark.
    main->SIZEPAPER();
    ASSERT_NE(main->ImagePAPER, nullptr);
    const QColor marker(Qt::red);
    // Fills the bitmap red and runs the command; pixel (0, 0) no longer red means the command drew
    // again.
    auto redrawnBy = [&](const std::function<void()>& command) {
        main->ImagePAPER->bitmap().fill(marker);
        command();
        return main->ImagePAPER->bitmap().pixelColor(0, 0) != marker;
    };
    // No answers: every dialog cancels.
    answers = {};
    // Cancelled job and template opens do not redraw.
    EXPECT_FALSE(redrawnBy([&] { main->OpenjobClick(); }));
    EXPECT_FALSE(redrawnBy([&] { main->OPENTEMPLATEClick(); }));
    // Data > Open redraws whatever the dialog gave.
    EXPECT_TRUE(redrawnBy([&] { main->OPENDATAClick(); }));
    // Save As takes Shop.VNJ; the Save after it has a name and needs no dialog; neither redraws.
    answers = { tempPath("Shop.VNJ") };
    EXPECT_FALSE(redrawnBy([&] { main->SAVEJOBASClick(); }));
    EXPECT_FALSE(redrawnBy([&] { main->SavejobClick(); }));
    answers = { tempPath("Sheet.VNT") };
    EXPECT_FALSE(redrawnBy([&] { main->SAVETEMPLATEASClick(); }));
    EXPECT_TRUE(QFileInfo::exists(tempPath("Shop.VNJ")));
    EXPECT_TRUE(QFileInfo::exists(tempPath("Sheet.VNT")));
    // Closing data redraws.
    EXPECT_TRUE(redrawnBy([&] { main->CLOSEDATAClick(); }));
}
}

// --- The window as the file commands see it ---------------------------------------------------

namespace {
// Stands in for the main window and records, in order, what the routines ask of it.
class RecordingWindow : public JobWindow {
public:
    // Gives back what SETJOBFILENAME stored, so routines that read the name see the last one set.
    QString jobFileName() const override { return name; }
    void SETJOBFILENAME(const QString& path) override
    {
        // Only the file name is recorded, so the expected calls do not depend on the temporary
        // folder.
        calls << "SETJOBFILENAME " + QFileInfo(path).fileName();
        name = path;
    }
    void PanelJOBNAMEResize() override { calls << "PanelJOBNAMEResize"; }
    void SIZEPAPER() override { calls << "SIZEPAPER"; }
    void SHOWFIRSTPAGE(bool redraw) override
    {
        // redraw is recorded as 0 or 1.
        calls << QStringLiteral("SHOWFIRSTPAGE %1").arg(redraw);
    }
    void redrawPreview() override { calls << "redrawPreview"; }
    void setCountEdits(qint32 startLabel, qint32 repeat) override
    {
        calls << QStringLiteral("setCountEdits %1 %2").arg(startLabel).arg(repeat);
    }
    // Returns no dialog, so each command shows one of its own, as the test below shows.
    QFileDialog* fileDialog(bool save) override
    {
        calls << (save ? "save dialog" : "open dialog");
        return nullptr;
    }
    QString name;
    QStringList calls;
    // Returns the calls so far and empties the record, so each check sees the calls of one routine
    // only.
    QStringList take() { return std::exchange(calls, {}); }
};

TEST_F(FileCommandsTest, TheRoutinesReachTheWindowOnlyThroughItsInterfaceInTheirOrder)
{
    // Drops the test's main window; no job window is current afterwards.
    windows.reset();
    ASSERT_EQ(jobWindow(), nullptr);
    // A fresh job with no window.
    replaceCurrentJob(FNCREATEJOB(nullptr));
    // The window must not outlive the test as the current window.
    struct Cleanup {
        const JobWindow* window = nullptr;
        // Clears the recording window on every exit, including a failed ASSERT, so it does not
        // stay current after it is destroyed.
        ~Cleanup() { clearJobWindow(window); }
    } cleanup;
    const QString data = writeData("labels.txt");
    const QString job = writeJob("Shop.VNJ", data);
    const QString sheet = writeTemplate("Sheet.VNT", 2);

    // Without a window the routines still do their work on the current job.
    ASSERT_TRUE(OPENJOBFILE(job));
    // The job's data file was loaded with its three records, though no window exists.
    EXPECT_EQ(CURRENTJOB()->DATAINFO().recordCount(), 3);

    RecordingWindow window;
    // From here the routines call the recording window.
    setJobWindow(&window);
    cleanup.window = &window;
    EXPECT_TRUE(OPENJOBFILE(job));
    // The job open: name, panel, paper, panel again, first page without redraw, then the count
    // edits from the job's start label 2 and repeat 1.
    EXPECT_EQ(window.take(),
        QStringList({ "SETJOBFILENAME Shop.VNJ", "PanelJOBNAMEResize", "SIZEPAPER",
            "PanelJOBNAMEResize", "SHOWFIRSTPAGE 0", "setCountEdits 2 1" }));

    EXPECT_TRUE(OPENTEMPLATEFILE(sheet));
    // A template open lays out the panel and sizes the paper only.
    EXPECT_EQ(window.take(), QStringList({ "PanelJOBNAMEResize", "SIZEPAPER" }));
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);

    // The job question saves under the window's job file name.
    prompt.answers = { B::No, B::Yes };
    // The template changed, so its question comes first; No to it, Yes to the job.
    CURRENTJOB()->TEMPLATE().ALTERED = true;
    EXPECT_TRUE(QUERYSAVEJOB());
    // The job is saved under the window's name, Shop.VNJ.
    EXPECT_EQ(window.take(), QStringList({ "SETJOBFILENAME Shop.VNJ", "PanelJOBNAMEResize" }));

    // The dialogs are the window's: it has none here, so each command shows one of its own.
    answers = { tempPath("Other.VNJ") };
    // Asks the window for a save dialog, gets none, shows its own proposing Shop.VNJ, then sets
    // the new name.
    EXPECT_TRUE(SAVEJOBFILEAS());
    EXPECT_EQ(window.take(),
        QStringList({ "save dialog", "SETJOBFILENAME Other.VNJ", "PanelJOBNAMEResize" }));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].proposed, "Shop.VNJ");

    // UPDATEPREVIEW reaches the window as redrawPreview, and a new template as SIZEPAPER.
    UPDATEPREVIEW();
    EXPECT_TRUE(FNMAKENEWTEMPLATE(100000, 50000));
    EXPECT_EQ(window.take(), QStringList({ "redrawPreview", "SIZEPAPER" }));

    // Another window going away leaves this one current.
    RecordingWindow other;
    // Clearing a window that is not current does nothing.
    clearJobWindow(&other);
    EXPECT_EQ(jobWindow(), &window);
    clearJobWindow(&window);
    EXPECT_EQ(jobWindow(), nullptr);
}
}
