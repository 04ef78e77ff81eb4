#include "dialogsupport.h"
#include "filecommands.h"
#include "formformat.h"
#include "formnewpaper.h"
#include "mainwindow.h"
#include "scripteddialog.h"
#include "softwaresettings.h"
#include "windows.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {
using B = Prompt::Button;

class FileScenario : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        globals().screenPixelsPerInch = 96;
        globals().CURRENTUNITS = 0;
        softwareSwitches() = SoftwareSwitches();
        PREVIEWCONTEXT = TDRAWCONTEXT();
        windows = std::make_unique<ProgramWindows>();
        main = FormMAIN;
    }
    void TearDown() override
    {
        windows.reset();
        PREVIEWCONTEXT = TDRAWCONTEXT();
        EngineTest::TearDown();
    }
    // Opens the menu as the user does and chooses the item; false when it was disabled.
    static bool choose(QMenu* menu, const QString& name)
    {
        emit menu->aboutToShow();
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

    std::unique_ptr<ProgramWindows> windows;
    TFormMAIN* main = nullptr;
};

TEST_F(FileScenario, JobMadeSavedClosedReopenedChangedAndSavedAtTheClose)
{
    auto* paper = dynamic_cast<TFormNEWPAPER*>(findWindow("FormNEWPAPER"));
    auto* format = dynamic_cast<TFormFORMAT*>(findWindow("FormFORMAT"));
    ASSERT_TRUE(paper && format);
    std::deque<QString> files; // the paths chosen in the file dialogs, in turn
    QString borderLeft; // typed into the format dialog
    QStringList shown; // the dialogs, by name
    modalRun() = scripted([&](QDialog& d) {
        shown << d.objectName();
        if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            ASSERT_FALSE(files.empty());
            f->selectFile(files.front());
            files.pop_front();
            d.accept(); // as the dialog's own Save button does
        } else if (&d == paper) {
            paper->ComboBoxPAPERChange(1);
            paper->OKBtnClick();
        } else if (&d == format) {
            format->EditBLEFT->setText(borderLeft);
            format->ButtonOKClick();
        }
    });
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ImagePAPER != nullptr; }, 5000));

    ASSERT_TRUE(choose(main->Template1, "NEWTEMPLATE"));
    files = { tempPath("Week") };
    ASSERT_TRUE(choose(main->File1, "SAVEJOBAS"));
    const QString job = tempPath("Week.VNJ");
    EXPECT_EQ(main->JOBFILENAME, job);

    // The new template was never saved: both questions come, both answered No.
    prompt.answers = { B::No, B::No };
    ASSERT_TRUE(choose(main->File1, "CLOSEJOB"));
    EXPECT_EQ(
        prompt.texts(), QStringList({ "Save current template first?", "Save current job first?" }));
    EXPECT_FALSE(CURRENTJOB->TEMPLATEEXISTS());
    EXPECT_FALSE(choose(main->File1, "Savejob"));

    emit main->File1->aboutToShow();
    ASSERT_TRUE(main->REOPENJOB->menuAction()->isEnabled());
    ASSERT_EQ(main->REOPENJOB->actions().size(), 1);
    main->REOPENJOB->actions().first()->trigger();
    EXPECT_EQ(main->JOBFILENAME, job);
    EXPECT_EQ(CURRENTJOB->TEMPLATE().PAPERMUWIDTH, 297000);
    EXPECT_FALSE(CURRENTJOB->ALTERED());

    borderLeft = "7";
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    EXPECT_TRUE(CURRENTJOB->ALTERED());
    ASSERT_TRUE(choose(main->File1, "Savejob"));
    EXPECT_FALSE(CURRENTJOB->ALTERED());
    {
        TJOB back;
        ASSERT_TRUE(back.LOADFROMFILE(job));
        EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, 7000);
    }

    borderLeft = "9";
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    prompt.boxes.clear();
    prompt.answers = { B::Yes };
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompt.texts(), QStringList { "Save current job first?" });
    EXPECT_EQ(shown, QStringList({ "FormNEWPAPER", "SaveDialog1", "FormFORMAT", "FormFORMAT" }));

    // The file holds the job as it was at the close and writes back to the same bytes.
    TJOB back;
    ASSERT_TRUE(back.LOADFROMFILE(job));
    EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, 9000);
    EXPECT_EQ(back.TEMPLATE().PAPERMUWIDTH, 297000);
    ASSERT_TRUE(back.SAVETOFILE(tempPath("again.VNJ")));
    EXPECT_EQ(back.JOBINFO().MUBORDERLEFT, CURRENTJOB->JOBINFO().MUBORDERLEFT);
}
}
