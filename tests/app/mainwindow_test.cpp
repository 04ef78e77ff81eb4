#include "bottombar.h"
#include "dialogsupport.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "paperimage.h"
#include "previewsize.h"
#include "shellopen.h"
#include "softwaresettings.h"
#include "startup.h"
#include "windows.h"
#include "windowsettings.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDevice>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Labels of 60 by 30 mm from 10 mm left and top with 2 mm gaps, on A4.
constexpr Micrometre labelLeft = 10000, labelTop = 10000, labelWidth = 60000, labelHeight = 30000,
                     gap = 2000;

class MainWindowTest : public WindowTest {
protected:
    void beforeWindows() override
    {
        // No file dialog may wait for an answer in a test: it is cancelled.
        modalRun() = [this](QDialog& d) {
            saveDialogs << d.windowTitle();
            return int(QDialog::Rejected);
        };
    }
    void makeWindows() override
    {
        WindowTest::makeWindows();
        main->openPopup = [this](QPoint p) { popups.push_back(p); };
        main->openInShell = [this](const QString& p) {
            opened << p;
            return true;
        };
    }

    // A sheet of across x down labels on A4, laid out in the preview.
    void makeSheet(int across, int down)
    {
        static_assert(labelLeft == labelTop, "one margin serves both edges");
        WindowTest::makeSheet({ .across = across,
            .down = down,
            .margin = labelLeft,
            .width = labelWidth,
            .height = labelHeight,
            .gap = gap });
    }
    QString writeData(int records, const QString& name = "data.txt")
    {
        QByteArray text;
        for (int i = 0; i < records; ++i)
            text += "Name " + QByteArray::number(i) + "\r\nStreet\r\nTown\r\n\r\n";
        const QString path = tempPath(name);
        EXPECT_TRUE(writeFileBytes(path, text));
        return path;
    }
    void loadData(int records)
    {
        ASSERT_TRUE(OPENDATAFILE(writeData(records)));
        CURRENTJOB()->DATAINFO().STARTLABNUM = 1;
        CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
    }
    // The bitmap pixel in the middle of the label at a sheet position.
    QPoint labelCentre(int position) const
    {
        const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
        const int c = position % t.NUMACROSS, r = position / t.NUMACROSS;
        const double x = labelLeft + c * (labelWidth + gap) + labelWidth / 2.0;
        const double y = labelTop + r * (labelHeight + gap) + labelHeight / 2.0;
        return { int(x * PREVIEWCONTEXT().SCALEX), int(y * PREVIEWCONTEXT().SCALEY) };
    }
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    bool settingsWritten() { return store().keyExists(globals().REGROOT); }

    std::vector<QPoint> popups;
    QStringList opened;
    QStringList saveDialogs;

private:
};

TEST_F(MainWindowTest, PreviewBitmapIsThePaperAtTheZoom)
{
    EXPECT_TRUE(main->PanelMAINBASE->isHidden());
    makeSheet(3, 7);
    EXPECT_FALSE(main->PanelMAINBASE->isHidden());
    ASSERT_NE(main->ImagePAPER, nullptr);
    EXPECT_EQ(main->ImagePAPER->bitmap().size(), QSize(794, 1123));
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().SCALEX, 794.0 / 210000.0);
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().SCALEY, 1123.0 / 297000.0);
    EXPECT_EQ(PREVIEWCONTEXT().MURIGHT, 210000);
    EXPECT_FALSE(PREVIEWCONTEXT().TOPRINTER);

    PREVIEWCONTEXT().FONTSCALE = 0.5;
    main->SIZEPAPER();
    EXPECT_EQ(main->ImagePAPER->bitmap().size(), QSize(397, 562));
}

TEST_F(MainWindowTest, RedrawShowsTheSheetAndResetsAPageBeyondTheLast)
{
    makeSheet(3, 4);
    loadData(30); // 3 pages
    main->SHOWLASTPAGE(true);
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 2);
    EXPECT_EQ(main->EditPAGENUM->text(), "3");
    const QImage& bitmap = main->ImagePAPER->bitmap();
    bool drawn = false;
    for (int y = 0; y < bitmap.height() && !drawn; y += 2)
        for (int x = 0; x < bitmap.width() && !drawn; x += 2)
            drawn = bitmap.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);

    // The repeat count lowered so that 2 pages remain: page 1 is drawn, the edit still reads 3.
    CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
    ASSERT_TRUE(OPENDATAFILE(writeData(20)));
    UPDATEPREVIEW();
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 0);
    EXPECT_EQ(main->EditPAGENUM->text(), "3");
}

TEST_F(MainWindowTest, PageEditAsTyped)
{
    makeSheet(3, 4);
    loadData(60); // 5 pages
    main->SHOWFIRSTPAGE(true);

    typeInto(main->EditPAGENUM, "-2");
    EXPECT_EQ(main->EditPAGENUM->text(), "2");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 1);

    typeInto(main->EditPAGENUM, "9");
    EXPECT_EQ(main->EditPAGENUM->text(), "2");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 1);
    EXPECT_TRUE(prompt.boxes.empty());

    typeInto(main->EditPAGENUM, "x");
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "x is not a valid value.");
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(main->EditPAGENUM->text(), "2");

    // Emptied: page 1 at once, the edit stays empty until it is left.
    typeInto(main->EditPAGENUM, "4");
    QTest::keyClick(main->EditPAGENUM, Qt::Key_Backspace);
    EXPECT_EQ(main->EditPAGENUM->text(), "");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 0);
    main->EditPAGENUMExit();
    EXPECT_EQ(main->EditPAGENUM->text(), "1");

    // The spinner: the lower arrow goes forward, the upper back, within the pages.
    main->UpDownPAGENUMClick(false);
    main->UpDownPAGENUMMouseUp();
    EXPECT_EQ(main->EditPAGENUM->text(), "2");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 1);
    main->ButtonLASTPAGEClick();
    main->UpDownPAGENUMClick(false);
    EXPECT_EQ(main->EditPAGENUM->text(), "5");
    main->UpDownPAGENUMClick(true);
    EXPECT_EQ(main->EditPAGENUM->text(), "4");
    main->ButtonFIRSTPAGEClick();
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 0);
}

TEST_F(MainWindowTest, PageEditWithoutData)
{
    makeSheet(3, 4);
    main->SHOWFIRSTPAGE(true);
    typeInto(main->EditPAGENUM, "1");
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 0);
    main->UpDownPAGENUMClick(false);
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
}

TEST_F(MainWindowTest, StartLabelTypedBeyondTheSheetIsCutWhenTheTimerFires)
{
    makeSheet(3, 4); // 12 labels
    loadData(5);
    typeInto(main->EditStartLabNum, "2");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 2);
    EXPECT_TRUE(main->TimerStartAt->isActive());
    QTest::keyClicks(main->EditStartLabNum, "0");
    EXPECT_EQ(main->EditStartLabNum->text(), "20");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->TimerStartAt->isActive(); }, 3000));
    EXPECT_EQ(main->EditStartLabNum->text(), "12");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 12);
}

TEST_F(MainWindowTest, RepeatTimerRunsFromTheFirstKeystroke)
{
    makeSheet(3, 4);
    loadData(5);
    typeInto(main->EditRepeatLabelNum, "3");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().RepeatLabelNum, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->TimerRepeatLabel->isActive(); }, 3000));
    EXPECT_EQ(main->EditRepeatLabelNum->text(), "3");

    QTest::keyClicks(main->EditRepeatLabelNum, "4");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().RepeatLabelNum, 3);
    ASSERT_TRUE(main->TimerRepeatLabel->isActive());
    QTest::qWait(400);
    // A second keystroke does not start the second over.
    QTest::keyClick(main->EditRepeatLabelNum, Qt::Key_Backspace);
    QTest::keyClicks(main->EditRepeatLabelNum, "4");
    EXPECT_LE(main->TimerRepeatLabel->remainingTime(), 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->TimerRepeatLabel->isActive(); }, 3000));
    EXPECT_EQ(main->EditRepeatLabelNum->text(), "12");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().RepeatLabelNum, 12);
}

TEST_F(MainWindowTest, CountEditsCorrectBadTextOnExit)
{
    makeSheet(3, 4);
    const std::pair<QString, QString> rows[] = { { "0", "1" }, { "", "1" }, { "-5", "5" },
        { "abc", "1" }, { "99999999999999999999", "12" } };
    for (const auto& [typed, corrected] : rows) {
        typeInto(main->EditRepeatLabelNum, typed);
        main->EditRepeatLabelNumExit();
        EXPECT_EQ(main->EditRepeatLabelNum->text(), corrected) << typed.toStdString();
        EXPECT_FALSE(main->TimerRepeatLabel->isActive());
        typeInto(main->EditStartLabNum, typed);
        main->EditStartLabNumExit();
        EXPECT_EQ(main->EditStartLabNum->text(), corrected) << typed.toStdString();
        EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, corrected.toInt());
    }
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(MainWindowTest, RightClickMenuOnlyOnALabelHoldingARecord)
{
    makeSheet(3, 4);
    loadData(5);
    CURRENTJOB()->DATAINFO().STARTLABNUM = 3; // records on positions 2 to 6
    struct Row {
        const char* what;
        int position;
        Qt::MouseButton button;
        bool menu;
    };
    const Row rows[] = { { "before the start label", 1, Qt::RightButton, false },
        { "the start label", 2, Qt::RightButton, true },
        { "the last record", 6, Qt::RightButton, true },
        { "after the last record", 7, Qt::RightButton, false },
        { "left button", 3, Qt::LeftButton, false } };
    for (const Row& r : rows) {
        popups.clear();
        main->ImagePAPERMouseUp(r.button, labelCentre(r.position));
        EXPECT_EQ(popups.size(), r.menu ? 1u : 0u) << r.what;
    }
    // The margin between two labels.
    popups.clear();
    const QPoint a = labelCentre(2), b = labelCentre(3);
    main->ImagePAPERMouseUp(Qt::RightButton, { (a.x() + b.x()) / 2, a.y() });
    EXPECT_TRUE(popups.empty());

    // A later page: position 0 of page 2 is sheet position 12, record 10.
    ASSERT_TRUE(OPENDATAFILE(writeData(20)));
    PREVIEWCONTEXT().PAGEINDEX = 1;
    popups.clear();
    main->ImagePAPERMouseUp(Qt::RightButton, labelCentre(0));
    EXPECT_EQ(popups.size(), 1u);
    PREVIEWCONTEXT().PAGEINDEX = 2;
    popups.clear();
    main->ImagePAPERMouseUp(Qt::RightButton, labelCentre(0));
    EXPECT_TRUE(popups.empty());
}

TEST_F(MainWindowTest, OpenTextFileFollowsTheDataFile)
{
    makeSheet(3, 4);
    loadData(5);
    main->PopupMenu1Popup();
    EXPECT_TRUE(main->Opentextfile1->isEnabled());
    main->Opentextfile1Click();
    EXPECT_EQ(opened, QStringList { CURRENTJOB()->DATAINFO().FULLFILENAME });
    EXPECT_TRUE(prompt.boxes.empty());
    // No program for text files on the desktop: the file is named in an error box.
    main->openInShell = [](const QString&) { return false; };
    main->Opentextfile1Click();
    EXPECT_EQ(prompt.texts(),
        QStringList { "Could not open \"" + CURRENTJOB()->DATAINFO().FULLFILENAME + "\"." });
    CURRENTJOB()->CLEARDATA();
    main->PopupMenu1Popup();
    EXPECT_FALSE(main->Opentextfile1->isEnabled());
}

TEST_F(MainWindowTest, DataFileOpensInItsProgramOnlyWhenItCannotRun)
{
    QStringList urls;
    const auto opener = [&](const QUrl& u) {
        urls << u.toLocalFile();
        return true;
    };
    const QString data = writeData(1);
    EXPECT_TRUE(openDataFileInShell(data, opener));
    const QString script = writeData(1, "run.txt");
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(openDataFileInShell(script, opener));
    EXPECT_FALSE(openDataFileInShell(temp.path(), opener));
    EXPECT_FALSE(openDataFileInShell(tempPath("missing.txt"), opener));
    EXPECT_FALSE(openDataFileInShell(QString(), opener));
    EXPECT_EQ(urls, QStringList { data });
}

TEST_F(MainWindowTest, ReloadDataReadsTheFileAgainAndShowsPageOne)
{
    makeSheet(3, 4);
    loadData(5);
    const QString path = CURRENTJOB()->DATAINFO().FULLFILENAME;
    CURRENTJOB()->setALTERED(false);
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    writeData(30);
    PREVIEWCONTEXT().PAGEINDEX = 0;
    main->EditPAGENUM->setText("7");
    main->ButtonRELOADDATAClick();
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 30);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().FULLFILENAME, path);
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    // The same file again leaves the job unchanged, and a changed job changed.
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    CURRENTJOB()->setALTERED(true);
    main->ButtonRELOADDATAClick();
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(prompt.boxes.empty());

    // A data file that has gone: the warning, and the job keeps its name.
    QFile::remove(path);
    main->ButtonRELOADDATAClick();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Cannot find data file '" + path + "'");
}

TEST_F(MainWindowTest, ZeroZoomAndHugePaperAreSafe)
{
    makeSheet(3, 4);
    loadData(5);
    PREVIEWCONTEXT().FONTSCALE = 0.0;
    main->SIZEPAPER();
    EXPECT_TRUE(main->ImagePAPER->bitmap().isNull());
    UPDATEPREVIEW();
    main->ImagePAPERMouseUp(Qt::RightButton, { 100, 100 });
    EXPECT_TRUE(popups.empty());

    PREVIEWCONTEXT().FONTSCALE = 3.0;
    CURRENTJOB()->MAKENEWTEMPLATE(2000000000, 2000000000);
    main->SIZEPAPER();
    const QSize size = main->ImagePAPER->bitmap().size();
    EXPECT_LE(qint64(size.width()) * size.height(), maxPreviewPixels);
    EXPECT_GT(size.width(), 0);
    UPDATEPREVIEW();
}

struct CloseCase {
    const char* what;
    bool jobChanged, templateChanged;
    std::vector<bool> printing; // answers of isPrinting in turn (then false)
    std::vector<Prompt::Button> answers;
    QStringList boxes;
    bool closes, writes, aborts;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class CloseRequest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> { };

const QString printQuestion = "Printing in operation.\n\rDo you wish to abort print job?";

TEST_P(CloseRequest, AsksAndWritesTheSettingsOnlyWhenClosing)
{
    const CloseCase& c = GetParam();
    CURRENTJOB()->setALTERED(c.jobChanged);
    CURRENTJOB()->TEMPLATE().ALTERED = c.templateChanged;
    auto printing = std::make_shared<std::vector<bool>>(c.printing);
    main->isPrinting = [printing] {
        if (printing->empty())
            return false;
        const bool p = printing->front();
        printing->erase(printing->begin());
        return p;
    };
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    bool canClose = true;
    main->FormCloseQuery(canClose);
    EXPECT_EQ(canClose, c.closes) << c.what;
    EXPECT_EQ(prompt.texts(), c.boxes) << c.what;
    EXPECT_EQ(settingsWritten(), c.writes) << c.what;
    EXPECT_EQ(globals().PRINTABORT, c.aborts) << c.what;
    if (c.writes) {
        EXPECT_EQ(readRegString(RegKeys::Settings, RegKeys::SaveSettings, {}), "True");
        EXPECT_EQ(readRegString(RegKeys::Settings, RegKeys::MainScale, {}), "1");
        EXPECT_EQ(readRegString(RegKeys::Settings, RegKeys::Units, {}), "milimeters");
        EXPECT_EQ(readRegString(RegKeys::Files, RegKeys::SaveFileInfo, {}), "True");
        EXPECT_FALSE(readRegString(RegKeys::Files, RegKeys::AppLocation, {}).isEmpty());
        EXPECT_EQ(readRegString(RegKeys::DeskTop, RegKeys::SaveDeskTop, {}), "True");
        EXPECT_EQ(
            readRegString(RegKeys::deskTopWindow("FormMAIN"), RegKeys::FirstTime, {}), "True");
    }
}

using B = Prompt::Button;
INSTANTIATE_TEST_SUITE_P(Table, CloseRequest,
    ::testing::Values(CloseCase { "unchanged", false, false, {}, {}, {}, true, true, false },
        CloseCase { "changed job, Cancel", true, false, {}, { B::Cancel },
            { "Save current job first?" }, false, false, false },
        CloseCase { "changed job, No", true, false, {}, { B::No }, { "Save current job first?" },
            true, true, false },
        CloseCase { "changed job, Yes, save dialog cancelled", true, false, {}, { B::Yes },
            { "Save current job first?" }, false, false, false },
        CloseCase { "changed template, Cancel: no job question", false, true, {}, { B::Cancel },
            { "Save current template first?" }, false, false, false },
        CloseCase { "changed template, No: then the job", false, true, {}, { B::No, B::Cancel },
            { "Save current template first?", "Save current job first?" }, false, false, false },
        CloseCase { "Cancel asks nothing about the print", true, false, { true }, { B::Cancel },
            { "Save current job first?" }, false, false, false },
        CloseCase { "printing, No", false, false, { true }, { B::No }, { printQuestion }, false,
            false, false },
        CloseCase { "printing, Yes", false, false, { true, true }, { B::Yes }, { printQuestion },
            false, false, true },
        CloseCase { "printing, Yes after the print ended", false, false, { true, false },
            { B::Yes }, { printQuestion }, true, true, false }));

// The page box, "Reload data" and the right-click on the sheet, as the mouse works them.
TEST_F(MainWindowTest, ThePageBoxAndTheSheetAnswerTheMouse)
{
    main->show();
    QTest::qWait(20); // the start-up
    makeSheet(3, 4);
    const QString data = writeData(60); // 5 pages
    ASSERT_TRUE(OPENDATAFILE(data));
    main->setCountEdits(1, 1);
    CURRENTJOB()->DATAINFO().STARTLABNUM = 1;
    CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
    main->SHOWFIRSTPAGE(true);
    const auto clicks = [&](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        return std::pair { main->EditPAGENUM->text(), PREVIEWCONTEXT().PAGEINDEX };
    };
    using Seen = std::pair<QString, qint32>;
    EXPECT_EQ(clicks(main->ButtonLASTPAGE), Seen("5", 4));
    EXPECT_EQ(clicks(main->UpDownPAGENUMUp), Seen("4", 3));
    EXPECT_EQ(clicks(main->UpDownPAGENUMDown), Seen("5", 4));
    EXPECT_EQ(clicks(main->UpDownPAGENUMDown), Seen("5", 4));
    EXPECT_EQ(clicks(main->ButtonFIRSTPAGE), Seen("1", 0));
    EXPECT_EQ(clicks(main->UpDownPAGENUMUp), Seen("1", 0));

    // Reload reads the file again and shows page 1.
    main->ButtonLASTPAGEClick();
    writeData(90, "data.txt");
    EXPECT_EQ(clicks(main->ButtonRELOADDATA), Seen("1", 0));
    EXPECT_EQ(CURRENTJOB()->DATAINFO().recordCount(), 90);

    // A right-click on a label holding a record opens the sheet's menu there; one in the margin
    // does not.
    QTest::mouseClick(main->ImagePAPER, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(popups.empty());
    QTest::mouseClick(main->ImagePAPER, Qt::RightButton, {}, labelCentre(4));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], main->ImagePAPER->mapToGlobal(labelCentre(4)));
    QTest::mouseClick(main->ImagePAPER, Qt::LeftButton, {}, labelCentre(4));
    EXPECT_EQ(popups.size(), 1u);
}

// A menu takes the keyboard only while it is open: the edit that had it is not left, so its Exit
// does not run, and no box opens inside the menu's own event handling (with a drawing error
// standing, such a box crashed the menu code). Leaving an edit for another control runs its Exit,
// and a drawing error it meets is shown once, from the event loop.
TEST_F(MainWindowTest, MenusOpenAndCloseWithoutLeavingTheEdits)
{
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::qWait(20); // the start-up
    makeSheet(3, 4);
    loadData(30);
    CURRENTJOB()->JOBINFO().ShowPic = true;
    // A label picture that cannot be read: every redraw meets the same error.
    ASSERT_TRUE(writeFileBytes(tempPath("damaged.bmp"), "not a picture"));
    CURRENTJOB()->DATAINFO().PicFileName = tempPath("damaged.bmp");
    UPDATEPREVIEW();
    UPDATEPREVIEW();
    EXPECT_TRUE(prompt.boxes.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.boxes.empty(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(prompt.boxes.size(), 1u) << "one box for one drawing error";
    prompt.boxes.clear();

    QMenuBar* bar = main->menuBar();
    const std::pair<const char*, std::function<void()>> openings[] = {
        { "Alt+F",
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier); } },
        { "Alt+O",
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); } },
        { "a click on File",
            [&] {
                QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(main->File1->menuAction()).center());
            } },
    };
    for (QLineEdit* edit : { main->EditStartLabNum, main->EditRepeatLabelNum, main->EditPAGENUM })
        for (const auto& [how, open] : openings) {
            SCOPED_TRACE(how);
            SCOPED_TRACE(edit->objectName().toStdString());
            QApplication::setActiveWindow(main);
            edit->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
            // Typed as a user does: 3 is applied at once, the edit emptied stays empty.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Backspace);
            if (edit != main->EditPAGENUM)
                QTest::keyClicks(edit, "3");
            const QString typed = edit->text();
            prompt.boxes.clear();
            open();
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 1000));
            EXPECT_TRUE(prompt.boxes.empty());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            if (QApplication::activePopupWidget()) // the menu bar keeps the keyboard after a click
                QApplication::activePopupWidget()->close();
            QTest::keyClick(bar, Qt::Key_Escape);
            QTest::qWait(50);
            EXPECT_EQ(edit->text(), typed);
            EXPECT_TRUE(main->isVisible());
        }
    EXPECT_EQ(main->EditPAGENUM->text(), "");
    EXPECT_EQ(PREVIEWCONTEXT().PAGEINDEX, 0);
    // Only its timer or leaving them stores the count edits; the drawing error of that redraw
    // comes once, after the handling of the key.
    prompt.boxes.clear();
    QApplication::setActiveWindow(main);
    main->EditPAGENUM->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->EditPAGENUM->hasFocus(); }, 1000));
    QTest::keyClick(main->EditPAGENUM, Qt::Key_Tab);
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    main->EditStartLabNum->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->EditStartLabNum->hasFocus(); }, 1000));
    QTest::keyClicks(main->EditStartLabNum, "0");
    QTest::keyClick(main->EditStartLabNum, Qt::Key_Tab);
    EXPECT_EQ(main->EditStartLabNum->text(), "12");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 12);
    EXPECT_TRUE(prompt.boxes.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.boxes.empty(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(prompt.texts(), QStringList { prompt.boxes.front().text });
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, AFailedSaveAtCloseKeepsTheProgramOpen)
{
    CURRENTJOB()->setALTERED(true);
    main->SETJOBFILENAME(tempPath("gone/Shop.VNJ"));
    prompt.answers = { Prompt::Button::Yes };
    bool canClose = true;
    main->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(prompt.boxes[1].text, "Cannot find path \"" + tempPath("gone/") + "\"");
    EXPECT_FALSE(settingsWritten());
}

TEST_F(MainWindowTest, StartUpGoesOnPastBadStoredSettings)
{
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, "abc");
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowTemplate, "False");
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowLabel, "False");
    WRITEREGSTRING(RegKeys::DeskTop + "\\FormMAIN", RegKeys::Left, "x");
    WRITEREGSTRING(RegKeys::Format, RegKeys::BorderLeft, "2.5");
    makeWindows();
    ASSERT_NE(CURRENTJOB(), nullptr);
    main->startUp();
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, 1.0);
    EXPECT_TRUE(softwareSwitches().showTemplate);
    EXPECT_FALSE(softwareSwitches().showLabel);
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_EQ(main->EditStartLabNum->text(), "1");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 1);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().RepeatLabelNum, 1);
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(MainWindowTest, StoredZoomIsKeptWithinTheLimits)
{
    const std::pair<QString, double> rows[] = { { "0.5", 0.5 }, { "1,5", 1.5 }, { "0", 0.1 },
        { "-2", 0.1 }, { "99", 3.0 }, { "nan", 1.0 } };
    for (const auto& [text, zoom] : rows) {
        WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, text);
        FNLOADSETTINGS();
        EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, zoom) << text.toStdString();
    }
    WRITEREGSTRING(RegKeys::Settings, RegKeys::SaveSettings, "False");
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, "2");
    FNLOADSETTINGS();
    EXPECT_FALSE(softwareSwitches().saveSettings);
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, 1.0);
}

TEST_F(MainWindowTest, CommandLineWithAMissingFileDoesNothing)
{
    main->parameters = { "/T=" + tempPath("none.VNT"), "/D=" + writeData(3) };
    main->startUp();
    EXPECT_FALSE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_FALSE(CURRENTJOB()->DATAEXISTS());
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(MainWindowTest, CommandLineOpensTemplateAndData)
{
    {
        TJOB maker;
        maker.MAKENEWTEMPLATE(210000, 297000);
        maker.TEMPLATE().NUMACROSS = 3;
        maker.TEMPLATE().NUMDOWN = 4;
        maker.TEMPLATE().MULABELWIDTH = labelWidth;
        maker.TEMPLATE().MULABELHEIGHT = labelHeight;
        ASSERT_TRUE(maker.SAVETEMPLATETOFILE(tempPath("sheet.VNT")));
    }
    main->parameters = { "/T=" + tempPath("sheet.VNT"), "/D=" + writeData(30) };
    main->startUp();
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 3);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 30);
    EXPECT_EQ(CURRENTJOB()->PAGECOUNT(), 3);
    EXPECT_EQ(main->ImagePAPER->bitmap().size(), QSize(794, 1123));
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_TRUE(prompt.boxes.empty());
}

// The test screen (800 x 800) is narrower than the main window's design size (880 x 760): every
// window of the program, shown at its design size twice and with a saved placement larger than
// the screen, lies with its frame in the screen's available area. The test runs once more at a
// scale factor of 1.5 (533 x 533), smaller than the label format dialog's controls.
TEST_F(MainWindowTest, EveryWindowLiesWithinTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(main->width(), area.width()) << "the test needs a window larger than the screen";
    const auto within = [&](QWidget* w, const char* when) {
        SCOPED_TRACE(w->objectName().toStdString() + ", " + when);
        w->show();
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        // What does not fit scrolls; the buttons of the bottom bar stay within reach.
        for (const BottomBar* bar : w->findChildren<BottomBar*>())
            for (const QPushButton* button : bar->findChildren<QPushButton*>()) {
                if (!button->isVisible())
                    continue;
                const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                EXPECT_TRUE(area.contains(place)) << button->text().toStdString();
            }
        w->hide();
    };
    for (int use = 1; use <= 2; ++use)
        for (QWidget* w : programWindows())
            within(w, use == 1 ? "first show" : "second show");

    // A placement saved on a larger screen.
    for (QWidget* w : programWindows())
        if (auto* form = dynamic_cast<TBASEFORM*>(w); form && form->SAVEDESKTOP) {
            const QString key = RegKeys::deskTopWindow(w->objectName());
            const std::pair<QString, QString> values[] = { { RegKeys::Left, "-100" },
                { RegKeys::Top, "-50" }, { RegKeys::Width, "1500" }, { RegKeys::Height, "1200" },
                { RegKeys::Visible, "False" }, { RegKeys::FirstTime, "False" } };
            for (const auto& [name, text] : values)
                WRITEREGSTRING(key, name, text);
        }
    FNLOADDESKTOP();
    for (QWidget* w : programWindows())
        if (auto* form = dynamic_cast<TBASEFORM*>(w); form && form->SAVEDESKTOP)
            within(w, "saved placement");
}

TEST_F(MainWindowTest, ShowPlacesTheWindowThenStartsUp)
{
    // A placement saved at the last close, which the start-up restores.
    const QRect saved(40, 50, 700, 560);
    main->setGeometry(saved);
    main->FIRSTTIME = false;
    bool canClose = true;
    main->FormCloseQuery(canClose);
    ASSERT_TRUE(canClose);
    makeWindows();
    ASSERT_TRUE(main->FIRSTTIME);
    ASSERT_EQ(main->ImagePAPER, nullptr);
    // Smaller than the test screen, which the design size is not: no fitting into the screen.
    main->resize(600, 450);
    const QSize size = main->geometry().size();

    // The show places the window as at every first show, centred on the screen; the start-up
    // waits for the event loop.
    main->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_FALSE(main->FIRSTTIME);
    EXPECT_EQ(main->geometry(),
        QRect(screen.topLeft()
                + QPoint(
                    (screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
            size));
    EXPECT_EQ(main->ImagePAPER, nullptr) << "the start-up ran inside the show";

    // Then the start-up: the sheet is made and the saved placement replaces the centred one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ImagePAPER != nullptr; }, 2000));
    EXPECT_EQ(main->geometry(), saved);
    EXPECT_FALSE(main->FIRSTTIME);
    main->hide();
}
}

namespace {
TEST_F(MainWindowTest, WindowsAreMadeInOrderAndFoundByName)
{
    const std::vector<QWidget*>& list = programWindows();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], main);
    QWidget* help = list[list.size() - 2];
    QWidget* rtfHelp = list.back();
    EXPECT_EQ(help->objectName(), "FormHELP");
    EXPECT_EQ(rtfHelp->objectName(), "FormRTFHelp");
    EXPECT_EQ(findWindow("FormMAIN"), main);
    EXPECT_EQ(findWindow("FormHELP"), help);
    // The built-in help takes part in the placement; the rich-text window does not.
    EXPECT_NE(dynamic_cast<TBASEFORM*>(help), nullptr);
    EXPECT_EQ(dynamic_cast<TBASEFORM*>(rtfHelp), nullptr);
    EXPECT_EQ(findWindow("FormNONE"), nullptr);
}

TEST_F(MainWindowTest, SavedPlacementComesBackAtTheNextStart)
{
    main->setGeometry(40, 50, 700, 600);
    main->FIRSTTIME = false;
    bool canClose = true;
    main->FormCloseQuery(canClose);
    ASSERT_TRUE(canClose);
    EXPECT_EQ(readRegString(RegKeys::deskTopWindow("FormMAIN"), RegKeys::Left, {}), "40");
    EXPECT_EQ(readRegString(RegKeys::deskTopWindow("FormHELP"), RegKeys::Visible, {}), "False");

    makeWindows();
    EXPECT_TRUE(main->FIRSTTIME);
    FNLOADDESKTOP();
    EXPECT_EQ(main->geometry(), QRect(40, 50, 700, 600));
    EXPECT_FALSE(main->FIRSTTIME);
}
}

namespace {
// A job file of a 3 by 4 sheet with 30 records from the start label 2.
QString saveSampleJob(MainWindowTest*, const QString& jobPath, const QString& dataPath)
{
    TJOB job;
    job.MAKENEWTEMPLATE(210000, 297000);
    job.TEMPLATE().NUMACROSS = 3;
    job.TEMPLATE().NUMDOWN = 4;
    job.TEMPLATE().MULABELWIDTH = 60000;
    job.TEMPLATE().MULABELHEIGHT = 30000;
    job.DATAINFO().FULLFILENAME = dataPath;
    job.DATAINFO().STARTLABNUM = 2;
    job.DATAINFO().RepeatLabelNum = 1;
    EXPECT_TRUE(job.SAVETOFILE(jobPath));
    return jobPath;
}

TEST_F(MainWindowTest, TheLastJobAndACommandLineJobAreOpened)
{
    const QString data = writeData(30);
    const QString job = saveSampleJob(this, tempPath("My Jobs week.VNJ"), data);
    WRITEREGSTRING(RegKeys::FilesCurrent, RegKeys::Job, job);
    main->startUp();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 30);
    EXPECT_EQ(main->EditStartLabNum->text(), "2");
    EXPECT_EQ(CURRENTJOB()->DATAINFO().STARTLABNUM, 2);
    EXPECT_EQ(main->EditPAGENUM->text(), "1");
    EXPECT_FALSE(CURRENTJOB()->ALTERED());

    // The job's name in words, as a shell without quotes passes it.
    makeWindows();
    main->parameters = tempPath("My Jobs week.VNJ").split(u' ');
    main->startUp();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_TRUE(prompt.boxes.empty());
}

// Start-up errors: a last job that does not load is named in its report and kept in Reopen job;
// a sheet that cannot be drawn ends the start-up sequence with one box.
TEST_F(MainWindowTest, StartUpReportsEachFailureOnceAndForgetsNoJob)
{
    const QString damaged = tempPath("Damaged.VNJ");
    ASSERT_TRUE(writeFileBytes(damaged, "TPF0 not a job"));
    WRITEREGSTRING(RegKeys::FilesCurrent, RegKeys::Job, damaged);
    main->startUp();
    EXPECT_EQ(prompt.texts(), QStringList { "Invalid or corrupt job file.\n" + damaged });
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_EQ(main->reopenJobs.paths(), QStringList { damaged });
    EXPECT_EQ(main->EditStartLabNum->text(), "1");
    // The next close stores it in the list, so it is offered again at the start after.
    bool canClose = true;
    main->FormCloseQuery(canClose);
    makeWindows();
    main->startUp();
    EXPECT_EQ(main->reopenJobs.paths(), QStringList { damaged });

    // A last job whose label picture cannot be read: one box, and the sequence ends there.
    ASSERT_TRUE(writeFileBytes(tempPath("damaged.bmp"), "not a picture"));
    const QString job = tempPath("Pictured.VNJ");
    {
        TJOB maker;
        maker.MAKENEWTEMPLATE(210000, 297000);
        maker.TEMPLATE().NUMACROSS = 3;
        maker.TEMPLATE().NUMDOWN = 4;
        maker.JOBINFO().ShowPic = true;
        maker.DATAINFO().PicFileName = tempPath("damaged.bmp");
        maker.DATAINFO().FULLFILENAME = writeData(5);
        ASSERT_TRUE(maker.SAVETOFILE(job));
    }
    WRITEREGSTRING(RegKeys::FilesCurrent, RegKeys::Job, job);
    makeWindows();
    prompt.boxes.clear();
    main->startUp();
    EXPECT_EQ(main->JOBFILENAME, job);
    QTest::qWait(50);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
}

// At start-up the splash stays on top of every window: a box shows with the splash off the
// screen, and the splash comes back when it is not due to close yet.
TEST_F(MainWindowTest, ABoxAtStartUpIsNotHiddenBehindTheSplash)
{
    struct Inner : Prompt {
        QWidget* splash = nullptr;
        std::vector<bool> splashShownAtBox;
        Button ask(Kind, const QString&, int) override
        {
            splashShownAtBox.push_back(splash->isVisible());
            return Button::Ok;
        }
        void beep() override { }
    } inner;
    QWidget splash;
    inner.splash = &splash;
    bool done = false;
    SplashFrontPrompt front(inner, splash, [&] { return done; });
    splash.show();
    front.error("first");
    EXPECT_TRUE(splash.isVisible());
    done = true;
    front.error("second");
    EXPECT_FALSE(splash.isVisible());
    front.error("third");
    EXPECT_EQ(inner.splashShownAtBox, std::vector<bool>({ false, false, false }));
}

// ./run.sh passes the samples with the switch for the first start: they open only when there is no
// last job to reopen, so a user's last job is never replaced by them.
TEST_F(MainWindowTest, FirstStartOnlyParametersGiveWayToTheLastJob)
{
    {
        TJOB maker;
        maker.MAKENEWTEMPLATE(210000, 297000);
        maker.TEMPLATE().NUMACROSS = 2;
        maker.TEMPLATE().NUMDOWN = 2;
        maker.TEMPLATE().MULABELWIDTH = 50000;
        maker.TEMPLATE().MULABELHEIGHT = 50000;
        ASSERT_TRUE(maker.SAVETEMPLATETOFILE(tempPath("sample.VNT")));
    }
    const QStringList samples = { "/T=" + tempPath("sample.VNT"), "/D=" + writeData(5) };
    // The first start: nothing recorded, the samples open.
    main->parameters = samples;
    main->parametersAtFirstStartOnly = true;
    main->startUp();
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 5);

    // A later start with a last job: the job is reopened and stays.
    const QString job = saveSampleJob(this, tempPath("work.VNJ"), writeData(30));
    WRITEREGSTRING(RegKeys::FilesCurrent, RegKeys::Job, job);
    makeWindows();
    main->parameters = samples;
    main->parametersAtFirstStartOnly = true;
    main->startUp();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 3);
    EXPECT_EQ(CURRENTJOB()->DATAINFO().LABELCOUNT(), 30);

    // Without the switch the command line is opened on every start, as the user asked for it.
    makeWindows();
    main->parameters = samples;
    main->startUp();
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    EXPECT_TRUE(prompt.boxes.empty());
}

// Qt appends a display name, when one is set, to every window title; each title is the window's
// caption alone, so none is set and the display name follows the application name.
TEST(VintorApplication, SetsNoDisplayName)
{
    const QString organisation = QCoreApplication::organizationName();
    const QString name = QCoreApplication::applicationName();
    nameVintorApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "Vintor");
    EXPECT_EQ(QCoreApplication::organizationName(), "Tovex");
    QCoreApplication::setApplicationName(QStringLiteral("Other"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Other");
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organisation);
}

TEST_F(MainWindowTest, AJobThatDoesNotLoadLeavesTheCurrentJob)
{
    makeSheet(3, 4);
    TJOB* before = CURRENTJOB();
    writeFileBytes(tempPath("broken.VNJ"), "not a job");
    EXPECT_FALSE(OPENJOBFILE(tempPath("broken.VNJ")));
    EXPECT_EQ(CURRENTJOB(), before);
    EXPECT_TRUE(CURRENTJOB()->TEMPLATEEXISTS());
    EXPECT_TRUE(main->JOBFILENAME.isEmpty());
    EXPECT_FALSE(prompt.boxes.empty()); // the load reports its own failure
}
}
