#include "dialogsupport.h"
#include "filecommands.h"
#include "filenamebar.h"
#include "mainwindow.h"
#include "reopenlist.h"
#include "scripteddialog.h"
#include "softwaresettings.h"
#include "windows.h"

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

class FileCommandsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        globals().screenPixelsPerInch = 96;
        softwareSwitches() = SoftwareSwitches();
        PREVIEWCONTEXT = TDRAWCONTEXT();
        // Each file dialog takes the next answer: a path is chosen, an empty one cancels; none
        // left cancels too.
        modalRun() = [this](QDialog& d) {
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            FileDialogSeen seen;
            seen.save = f->acceptMode() == QFileDialog::AcceptSave;
            seen.folder = f->directory().absolutePath() + u'/';
            const QStringList selected = f->selectedFiles();
            if (!selected.isEmpty() && !QFileInfo(selected.first()).isDir())
                seen.proposed = QFileInfo(selected.first()).fileName();
            seen.filters = f->nameFilters();
            seen.filter = f->selectedNameFilter();
            seen.suffix = f->defaultSuffix();
            dialogs.push_back(seen);
            if (answers.empty() || answers.front().isEmpty()) {
                if (!answers.empty())
                    answers.pop_front();
                return int(QDialog::Rejected);
            }
            f->selectFile(answers.front());
            answers.pop_front();
            return int(QDialog::Accepted);
        };
        windows = std::make_unique<ProgramWindows>();
        main = FormMAIN;
    }
    void TearDown() override
    {
        windows.reset();
        modalRun() = nullptr;
        EngineTest::TearDown();
    }

    // A 3 by 4 sheet on A4.
    static void makeSheet(TJOB& job)
    {
        job.MAKENEWTEMPLATE(210000, 297000);
        job.TEMPLATE().NUMACROSS = 3;
        job.TEMPLATE().NUMDOWN = 4;
        job.TEMPLATE().MULABELWIDTH = 60000;
        job.TEMPLATE().MULABELHEIGHT = 30000;
    }
    QString writeTemplate(const QString& name, qint32 across = 3)
    {
        TJOB maker;
        makeSheet(maker);
        maker.TEMPLATE().NUMACROSS = across;
        EXPECT_TRUE(maker.SAVETEMPLATETOFILE(tempPath(name)));
        return tempPath(name);
    }
    QString writeJob(const QString& name, const QString& data = {})
    {
        TJOB maker;
        makeSheet(maker);
        maker.DATAINFO().FULLFILENAME = data;
        maker.DATAINFO().STARTLABNUM = 2;
        EXPECT_TRUE(maker.SAVETOFILE(tempPath(name)));
        return tempPath(name);
    }
    QString writeData(const QString& name, int records = 3)
    {
        QByteArray text;
        for (int i = 0; i < records; ++i)
            text += "Name " + QByteArray::number(i) + "\r\nTown\r\n\r\n";
        EXPECT_TRUE(writeFileBytes(tempPath(name), text));
        return tempPath(name);
    }
    QString log() const
    {
        return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT"));
    }
    static QStringList captions(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* a : menu->actions())
            result << a->text();
        return result;
    }
    static QAction* entry(const QMenu* menu, int index) { return menu->actions().at(index); }

    std::unique_ptr<ProgramWindows> windows;
    TFormMAIN* main = nullptr;
    std::deque<QString> answers;
    std::vector<FileDialogSeen> dialogs;
};

// --- Reopen lists -----------------------------------------------------------------------------

TEST_F(FileCommandsTest, ReopenListKeepsTenExistingFilesMostRecentFirst)
{
    ReopenList list;
    int changes = 0;
    list.changed = [&] { ++changes; };
    QStringList files;
    for (int i = 0; i < 11; ++i)
        files << writeData(QString("d%1.txt").arg(i));
    for (const QString& f : files)
        list.add(f);
    // The eleventh pushes the oldest, at the bottom, out.
    ASSERT_EQ(list.count(), 10);
    EXPECT_EQ(list.paths().first(), files[10]);
    EXPECT_EQ(list.paths().last(), files[1]);
    EXPECT_EQ(changes, 11);

    // Again at the top, once; a file that has gone is only removed; a folder is no file.
    list.add(files[5]);
    EXPECT_EQ(list.paths().first(), files[5]);
    EXPECT_EQ(list.paths().count(files[5]), 1);
    QFile::remove(files[7]);
    list.add(files[7]);
    EXPECT_FALSE(list.paths().contains(files[7]));
    list.add(temp.path());
    EXPECT_EQ(list.count(), 9);

    // Exact names: another letter case is another file.
    list.remove(files[5].toUpper());
    EXPECT_TRUE(list.paths().contains(files[5]));
    list.remove(files[5]);
    EXPECT_FALSE(list.paths().contains(files[5]));

    // Stored lists come back in their order, without repeats or empty names, at most ten.
    list.setPaths({ "/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j", "/k" });
    EXPECT_EQ(
        list.paths(), QStringList({ "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j" }));
}

TEST_F(FileCommandsTest, AmpersandsInPathsSurviveTheMenu)
{
    EXPECT_EQ(STRIPAMPERSANDS("&&a&b&"), "ab");
    EXPECT_EQ(menuCaptionOf("Tom & Jerry/&x"), "Tom && Jerry/&&x");

    const QString job = writeJob("Tom & Jerry.VNJ");
    ASSERT_TRUE(OPENJOBFILE(job));
    main->CLOSEJOBClick();
    ASSERT_EQ(main->reopenJobs.paths(), QStringList { job });
    ASSERT_EQ(main->REOPENJOB->actions().size(), 1);
    QAction* item = entry(main->REOPENJOB, 0);
    EXPECT_EQ(item->text(), menuCaptionOf(job));
    item->trigger();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_TRUE(CURRENTJOB->TEMPLATEEXISTS());
    EXPECT_TRUE(main->reopenJobs.isEmpty());
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(FileCommandsTest, SettingTheJobFileNameKeepsTheJobList)
{
    const QString a = writeJob("a.VNJ"), b = writeJob("b.VNJ"), upper = writeJob("A.VNJ");
    struct Step {
        QString name;
        QString jobFile;
        QStringList list;
    };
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
        EXPECT_EQ(captions(main->REOPENJOB).size(), s.list.size());
    }
    EXPECT_EQ(globals().JOBFOLDER, temp.path() + u'/');
}

TEST_F(FileCommandsTest, ReopenedTemplateAndDataFilesSwapWithTheCurrentOnes)
{
    const QString t1 = writeTemplate("one.VNT", 2), t2 = writeTemplate("two.VNT", 5);
    const QString d1 = writeData("one.txt", 3), d2 = writeData("two.txt", 7);
    ASSERT_TRUE(OPENTEMPLATEFILE(t1));
    ASSERT_TRUE(OPENTEMPLATEFILE(t2));
    ASSERT_TRUE(OPENDATAFILE(d1));
    ASSERT_TRUE(OPENDATAFILE(d2));
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { t1 });
    EXPECT_EQ(main->reopenData.paths(), QStringList { d1 });

    CURRENTJOB->setALTERED(false);
    CURRENTJOB->TEMPLATE().ALTERED = false;
    entry(main->REOPENTEMPLATE, 0)->trigger();
    EXPECT_EQ(CURRENTJOB->TEMPLATE().FULLFILENAME, t1);
    EXPECT_EQ(CURRENTJOB->TEMPLATE().NUMACROSS, 2);
    EXPECT_EQ(main->reopenTemplates.paths(), QStringList { t2 });
    EXPECT_TRUE(CURRENTJOB->ALTERED());

    CURRENTJOB->setALTERED(false);
    entry(main->REOPENDATA, 0)->trigger();
    EXPECT_EQ(CURRENTJOB->DATAINFO().FULLFILENAME, d1);
    EXPECT_EQ(CURRENTJOB->DATAINFO().LABELCOUNT(), 3);
    EXPECT_EQ(main->reopenData.paths(), QStringList { d2 });
    EXPECT_TRUE(CURRENTJOB->ALTERED());

    // Data > Close: the bar is empty and the closed file heads the list.
    main->CLOSEDATAClick();
    EXPECT_TRUE(main->StatusBarDATAFILENAME->text().isEmpty());
    EXPECT_EQ(main->reopenData.paths(), QStringList({ d1, d2 }));

    // An entry whose file has gone: the open's warning, the entry stays, the flag is not set.
    QFile::remove(d2);
    CURRENTJOB->setALTERED(false);
    entry(main->REOPENDATA, 1)->trigger();
    EXPECT_EQ(prompt.texts().last(), "Cannot find data file '" + d2 + "'");
    EXPECT_EQ(main->reopenData.paths(), QStringList({ d1, d2 }));
    EXPECT_FALSE(CURRENTJOB->ALTERED());

    // The list items themselves do nothing.
    main->REOPENCLICK(main->REOPENDATA->menuAction());
    main->REOPENCLICK(main);
    EXPECT_EQ(CURRENTJOB->DATAINFO().FULLFILENAME, QString());
}

// --- The top panel ------------------------------------------------------------------------------

TEST_F(FileCommandsTest, PanelOf688PixelsIsLaidOutAsDesigned)
{
    main->PanelJOBNAME->resize(688, 64);
    main->PanelJOBNAMEResize();
    // The design's captions fit the design's places in the panel's font.
    ASSERT_EQ(main->LabelJOBFILENAME->width(), 36);
    ASSERT_EQ(main->LabelTEMPLATEFILENAME->width(), 47);
    ASSERT_EQ(main->LabelDATAFILENAME->width(), 26);
    EXPECT_EQ(main->PanelPAGESPINBASE->geometry(), QRect(495, 1, 192, 31));
    EXPECT_EQ(main->StatusBarJOBFILENAME->geometry(), QRect(64, 4, 276, 22));
    EXPECT_EQ(main->LabelRepeat->x(), 346);
    EXPECT_EQ(main->LabelLabel->x(), 346);
    EXPECT_EQ(main->EditRepeatLabelNum->x(), 384);
    EXPECT_EQ(main->LabelStart->x(), 424);
    EXPECT_EQ(main->LabelAtLab->x(), 424);
    EXPECT_EQ(main->EditStartLabNum->x(), 458);
    EXPECT_EQ(main->StatusBarTEMPLATEFILENAME->geometry(), QRect(64, 32, 243, 22));
    EXPECT_EQ(main->LabelDATAFILENAME->x(), 314);
    EXPECT_EQ(main->StatusBarDATAFILENAME->geometry(), QRect(348, 32, 264, 22));
    EXPECT_EQ(main->ButtonRELOADDATA->geometry(), QRect(620, 32, 65, 25));
}

TEST_F(FileCommandsTest, NothingInThePanelOverlapsDownToTheWindowsMinimumWidth)
{
    const int least = main->minimumWidth();
    ASSERT_GT(least, 0);
    EXPECT_LE(least, 600);
    main->SETJOBFILENAME(tempPath("some/long/folder/names/for/the/job/Shop.VNJ"));
    for (int width : { least, least + 1, 688, 1200 }) {
        main->PanelJOBNAME->resize(width, 64);
        main->PanelJOBNAMEResize();
        std::vector<QWidget*> controls;
        for (QObject* o : main->PanelJOBNAME->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                controls.push_back(w);
        ASSERT_EQ(controls.size(), 14u);
        for (QWidget* w : controls) {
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
        EXPECT_GE(main->StatusBarJOBFILENAME->width(), 8);
        EXPECT_GE(main->StatusBarTEMPLATEFILENAME->width(), 8);
        EXPECT_GE(main->StatusBarDATAFILENAME->width(), 8);
    }
}

TEST_F(FileCommandsTest, BarsShortenPathsWholeFoldersFirst)
{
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
        EXPECT_EQ(bar.toolTip(), r.shown == r.path ? QString() : r.path) << r.width;
        EXPECT_EQ(shownFileName(bar), r.path);
    }
    // Too narrow even for the name: the name is cut in its middle, never wider than the room.
    showFileName(bar, path, 30);
    EXPECT_LE(m.horizontalAdvance(bar.text()), 30);
    EXPECT_EQ(shownFileName(bar), path);
}

TEST_F(FileCommandsTest, ResizingWithoutNewNamesLeavesTheListsAlone)
{
    const QString t1 = writeTemplate("one.VNT"), t2 = writeTemplate("two.VNT");
    const QString d1 = writeData("one.txt"), d2 = writeData("two.txt");
    ASSERT_TRUE(OPENTEMPLATEFILE(t1) && OPENTEMPLATEFILE(t2));
    ASSERT_TRUE(OPENDATAFILE(d1) && OPENDATAFILE(d2));
    main->reopenJobs.setPaths({ writeJob("j.VNJ") });
    const QStringList jobs = main->reopenJobs.paths(), templates = main->reopenTemplates.paths(),
                      data = main->reopenData.paths();
    for (int width : { 500, 900, 688 }) {
        main->resize(width, 600);
        main->PanelJOBNAME->resize(width, 64);
        main->PanelJOBNAMEResize();
    }
    EXPECT_EQ(main->reopenJobs.paths(), jobs);
    EXPECT_EQ(main->reopenTemplates.paths(), templates);
    EXPECT_EQ(main->reopenData.paths(), data);
    EXPECT_EQ(shownFileName(*main->StatusBarTEMPLATEFILENAME), t2);
    EXPECT_EQ(shownFileName(*main->StatusBarDATAFILENAME), d2);
}
}
