/*
 * Drives the format dialog TFormFORMAT through its controls with Google Test to check four things:
 * how it shows a job's format settings, how it checks typed values, how OK writes them back to the
 * job, and how it saves them as defaults to the settings store. Each test gets a fresh current job
 * and a fresh dialog from the fixture. Every modal run, of the dialog itself or of its colour,
 * font and file dialogs, goes to the fixture's child callback, which a test sets to press buttons
 * or pick values and return a result. Lengths are held in the job as whole micrometres and shown
 * in the current unit. prompt keeps the message boxes shown, so tests compare their kind and text.
 */
#include "dialogsupport.h"
#include "formformat.h"

#include "completions.h"
#include "scripteddialog.h"
#include "testsupport.h"
#include "windowtest.h"

#include "fontwrapper.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "settingsstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Remembers the names of the values written, in order.
class OrderedStore : public MemorySettingsStore {
public:
    // Appends the name before handing the write to the memory store, whatever that write returns.
    // A test can then check the order in which a save writes its values, and that a failed check
    // writes none.
    bool setValue(const QString& key, const QString& name, const QString& text) override
    {
        written << name;
        return MemorySettingsStore::setValue(key, name, text);
    }
    // Names in call order, one entry per write, duplicates kept.
    QStringList written;
};

// Gives each test a fresh current job and a fresh dialog; job points into the current job and is
// not owned by the fixture.
class FormFormatTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fresh job starts from the defaults that many tests rely on, such as a left border of
        // 2000 micrometres that shows as "2" in millimetres.
        replaceCurrentJob(std::make_unique<TJOB>());
        job = CURRENTJOB();
        form = std::make_unique<TFormFORMAT>();
        // Uses the Qt file dialog rather than the platform one, so the child callback gets a
        // QFileDialog that it can steer with setDirectory and selectFile.
        form->OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog);
        // Routes every modal run to child; with none set, the run ends at once as Rejected, so an
        // unexpected dialog cannot block a test.
        modalRun() = [this](QDialog& d) { return child ? child(d) : int(QDialog::Rejected); };
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base teardown runs; job is only cleared, not deleted,
        // because the current job is not owned here.
        form.reset();
        job = nullptr;
        ProgramTest::TearDown();
    }
    // Shows the dialog as the format command does; the show refills it from the current job.
    void open()
    {
        // Hiding first makes show send a show event even when the dialog is already visible, and
        // the tests rely on each show refilling the controls from the job.
        form->hide();
        form->show();
    }
    TJOBINFO& info() { return job->JOBINFO(); }

    TJOB* job = nullptr; // the current job
    std::unique_ptr<TFormFORMAT> form;
    // Stands in for every modal run of the dialogs.
    std::function<int(QDialog&)> child;
};

// --- What the dialog shows ---------------------------------------------------------------------

struct UnitCase {
    TUnits units;
    const char* abbreviation;
    const char* border; // 2000 micrometres
    const char* width; // 100 micrometres
};

class UnitsShown : public FormFormatTest, public ::testing::WithParamInterface<UnitCase> { };

// Each row gives the text of the five unit labels and of the default borders and width in one
// unit. In inches, 2000/25400 = 0.0787 shows as 0.079 and 100/25400 = 0.0039 shows as 0.004, so
// lengths appear to three decimals with trailing zeros dropped, as "2" and "0.1" in millimetres.
TEST_P(UnitsShown, LengthsInTheCurrentUnit)
{
    const UnitCase& c = GetParam();
    globals().CURRENTUNITS = c.units;
    open();
    for (QLabel* l : { form->LabelUNITS1, form->LabelUNITS2, form->LabelUNITS3, form->LabelUNITS4,
             form->LabelUNITS5 })
        EXPECT_EQ(l->text(), c.abbreviation);
    for (QLineEdit* e : { form->EditBLEFT, form->EditBRIGHT, form->EditBTOP, form->EditBBOTTOM })
        EXPECT_EQ(e->text(), c.border);
    EXPECT_EQ(form->EditBWIDTH->text(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitsShown,
    ::testing::Values(UnitCase { TUnits::Millimetres, "mm.", "2", "0.1" },
        UnitCase { TUnits::Inches, "in.", "0.079", "0.004" },
        UnitCase { TUnits::Centimetres, "cm.", "0.2", "0.01" }));

// Sets every shown job field away from its default and checks each control. Borders go in as
// micrometres and come out in millimetres, so 12345 shows as 12.345. The colour 0x0000FF paints
// the swatch red, so red is held in the low byte. Alignment numbers pick radio buttons: vertical 0
// is top, horizontal 2 is right, justify 1 is centre, picture vertical 2 is bottom and picture
// horizontal 0 is left. Each UsePicPC flag drives its own check box.
TEST_F(FormFormatTest, ShowFillsEveryControlFromTheJob)
{
    TJOBINFO& i = info();
    i.MUBORDERLEFT = 1500;
    i.MUBORDERRIGHT = 2500;
    i.MUBORDERTOP = 0;
    i.MUBORDERBOTTOM = 12345;
    i.MUBORDERWIDTH = 300;
    i.BORDERCOLOR = 0x0000FF;
    i.TEXTALIGNVERT = 0;
    i.TEXTALIGNHORIZ = 2;
    i.TEXTJUSTIFY = 1;
    i.TEXTSHRINKTOFIT = false;
    i.SHOWBORDER = true;
    i.ShowPic = false;
    i.FitToLabel = false;
    i.KeepRatio = true;
    i.PicPCLeft = -25;
    i.PicPCTop = 12.5;
    i.PicPCWidth = 33.3333333333333;
    i.PicPCHeight = 0.000001;
    i.UsePicPCLeft = true;
    i.UsePicPCHeight = true;
    i.PicAlignVert = 2;
    i.PicAlignHoriz = 0;
    open();
    EXPECT_EQ(form->EditBLEFT->text(), "1.5");
    EXPECT_EQ(form->EditBRIGHT->text(), "2.5");
    EXPECT_EQ(form->EditBTOP->text(), "0");
    EXPECT_EQ(form->EditBBOTTOM->text(), "12.345");
    EXPECT_EQ(form->EditBWIDTH->text(), "0.3");
    EXPECT_EQ(form->borderColor(), 0x0000FF);
    EXPECT_EQ(form->PanelBCOLOR->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(form->RadioButtonVTOP->isChecked());
    EXPECT_TRUE(form->RadioButtonHRIGHT->isChecked());
    EXPECT_TRUE(form->RadioButtonJCENTRE->isChecked());
    EXPECT_FALSE(form->CheckBoxSHRINKTEXTTOFIT->isChecked());
    EXPECT_TRUE(form->CheckBoxSHOWBORDER->isChecked());
    EXPECT_FALSE(form->CheckBoxShowPic->isChecked());
    EXPECT_FALSE(form->CheckBoxFitToLabel->isChecked());
    EXPECT_TRUE(form->CheckBoxKeepRatio->isChecked());
    EXPECT_EQ(form->EditPicLeft->text(), "-25");
    EXPECT_EQ(form->EditPicTop->text(), "12.5");
    EXPECT_EQ(form->EditPicWidth->text(), "33.3333333333333");
    EXPECT_EQ(form->EditPicHeight->text(), "0.000001"); // never with an exponent
    EXPECT_TRUE(form->CheckBoxPicLeft->isChecked());
    EXPECT_FALSE(form->CheckBoxPicTop->isChecked());
    EXPECT_FALSE(form->CheckBoxPicWidth->isChecked());
    EXPECT_TRUE(form->CheckBoxPicHeight->isChecked());
    EXPECT_TRUE(form->RadioButtonPicBottom->isChecked());
    EXPECT_TRUE(form->RadioButtonPicLeft->isChecked());
    EXPECT_EQ(form->FontDialog1->labelFont(), i.FONT);
}

// Typed text followed by Cancel leaves the job as it was and not marked altered. The next show
// overwrites what was typed with the job's values, so the 2000 micrometres appear again as "2".
TEST_F(FormFormatTest, EveryShowStartsFromTheJobNotFromWhatWasTyped)
{
    open();
    form->EditBLEFT->setText("7");
    form->CheckBoxSHOWBORDER->setChecked(true);
    form->ButtonCANCEL->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(info().MUBORDERLEFT, 2000);
    EXPECT_FALSE(job->ALTERED());
    open();
    EXPECT_EQ(form->EditBLEFT->text(), "2");
    EXPECT_FALSE(form->CheckBoxSHOWBORDER->isChecked());
}

// TEXTJUSTIFY 3 matches no radio button, so the second show leaves the right button checked from
// the earlier show of 2. OK then writes 2 back over the 3.
TEST_F(FormFormatTest, AnAlignmentWithoutAButtonKeepsTheLastChoiceAndOkStoresIt)
{
    info().TEXTJUSTIFY = 2;
    open();
    form->ButtonCANCEL->click();
    info().TEXTJUSTIFY = 3;
    open();
    EXPECT_TRUE(form->RadioButtonJRIGHT->isChecked());
    form->ButtonOKClick();
    EXPECT_EQ(info().TEXTJUSTIFY, 2);
}

// With no picture, both the line and the hint are empty, and a short name shows whole, still
// without a hint. A name of 889 characters is cut so that it still ends with the file name and
// fits within the status bar's width less 8 pixels; only then does the full name become the
// tooltip.
TEST_F(FormFormatTest, PictureLineShowsTheNameShortenedWithTheFullOneAsHint)
{
    open();
    EXPECT_EQ(form->StatusBarPicText->text(), "");
    EXPECT_EQ(form->StatusBarPic->toolTip(), "");

    job->DATAINFO().PicFileName = "/p/logo.bmp";
    open();
    EXPECT_EQ(form->StatusBarPicText->text(), "/p/logo.bmp");
    EXPECT_EQ(form->StatusBarPic->toolTip(), "");

    const QString longName = "/" + QString("very long folder name/").repeated(40) + "logo.bmp";
    job->DATAINFO().PicFileName = longName;
    open();
    const QString shown = form->StatusBarPicText->text();
    EXPECT_NE(shown, longName);
    EXPECT_TRUE(shown.endsWith("logo.bmp")) << shown.toStdString();
    EXPECT_LE(QFontMetrics(form->StatusBarPic->font()).horizontalAdvance(shown),
        form->StatusBarPic->width() - 8);
    EXPECT_EQ(form->StatusBarPic->toolTip(), longName);
}

// --- The input checks --------------------------------------------------------------------------

struct CheckCase {
    // Row label, printed with each failed expectation.
    const char* what;
    // Pointer to an edit member, so one table covers every field of the dialog.
    QLineEdit* TFormFORMAT::*edit;
    QString text;
    QString message; // empty: passes
};

class InputCheck : public FormFormatTest, public ::testing::WithParamInterface<CheckCase> { };

// Types one value into one field of an otherwise default dialog and runs the check. A failing row
// must give exactly one error box whose text names the field's label and repeats the typed text,
// blanks included. Focus must land in that field so the user can correct it there.
TEST_P(InputCheck, NamesTheFieldAndTheTextAndFocusesIt)
{
    const CheckCase& c = GetParam();
    open();
    // Applies the row's member pointer to the dialog to reach that row's edit.
    QLineEdit* edit = (*form).*(c.edit);
    edit->setText(c.text);
    const bool ok = form->CHECKVALUES();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(ok) << c.what;
        EXPECT_TRUE(prompt.boxes.empty()) << c.what;
        return;
    }
    EXPECT_FALSE(ok) << c.what;
    // ASSERT rather than EXPECT, so boxes[0] below is never read from an empty list.
    ASSERT_EQ(prompt.boxes.size(), 1u) << c.what;
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error) << c.what;
    EXPECT_EQ(prompt.boxes[0].text, c.message) << c.what;
    EXPECT_EQ(form->focusWidget(), edit) << c.what;
}

// Border fields take unsigned decimals, with blanks around them or a point at either end, from 0
// up to 10000 in millimetres, the default unit. A sign, a comma, two points, an empty text or a
// larger value fails, however many digits it has. Percent fields also take a leading minus and
// range from -100000 to 100000, but width and height must not be zero, whether written as 0, -0 or
// 0.0.
INSTANTIATE_TEST_SUITE_P(Table, InputCheck,
    ::testing::Values(CheckCase { "a border of 0", &TFormFORMAT::EditBLEFT, "0", {} },
        CheckCase { "blanks around a border", &TFormFORMAT::EditBRIGHT, " 2.5 ", {} },
        CheckCase { "a border ending in a point", &TFormFORMAT::EditBTOP, "3.", {} },
        CheckCase { "a border starting with a point", &TFormFORMAT::EditBTOP, ".5", {} },
        CheckCase { "ten metres is the largest border", &TFormFORMAT::EditBWIDTH, "10000", {} },
        CheckCase { "a negative left border", &TFormFORMAT::EditBLEFT, "-1",
            "Left: '-1' is not a valid positive number." },
        CheckCase { "a comma as decimal point", &TFormFORMAT::EditBTOP, "1,5",
            "Top: '1,5' is not a valid positive number." },
        CheckCase { "an empty right border", &TFormFORMAT::EditBRIGHT, "",
            "Right: '' is not a valid positive number." },
        CheckCase { "two points", &TFormFORMAT::EditBBOTTOM, "1.2.3",
            "Bottom: '1.2.3' is not a valid positive number." },
        CheckCase { "a plus sign", &TFormFORMAT::EditBWIDTH, "+1",
            "Width: '+1' is not a valid positive number." },
        CheckCase { "a border beyond what a job file holds", &TFormFORMAT::EditBLEFT, "10000.001",
            "Left: '10000.001' is too large: the largest value allowed is 10000." },
        CheckCase { "a digit string beyond any range", &TFormFORMAT::EditBLEFT, QString(400, u'9'),
            "Left: '" + QString(400, u'9')
                + "' is too large: the largest value allowed is 10000." },
        CheckCase { "a width beyond 32 bits", &TFormFORMAT::EditBWIDTH, "99999999999",
            "Width: '99999999999' is too large: the largest value allowed is 10000." },
        CheckCase { "a negative percent", &TFormFORMAT::EditPicLeft, "-25", {} },
        CheckCase { "a percent with blanks", &TFormFORMAT::EditPicTop, " 12.5 ", {} },
        CheckCase { "a left percent of 0", &TFormFORMAT::EditPicLeft, "0", {} },
        CheckCase { "an empty left percent", &TFormFORMAT::EditPicLeft, "",
            "Left %: '' is not a valid number." },
        CheckCase { "two minus signs", &TFormFORMAT::EditPicTop, "--5",
            "Top %: '--5' is not a valid number." },
        CheckCase { "a percent beyond what a job file holds", &TFormFORMAT::EditPicTop, "100001",
            "Top %: '100001' is too large: the largest value allowed is 100000." },
        CheckCase { "a percent below what a job file holds", &TFormFORMAT::EditPicLeft, "-100001",
            "Left %: '-100001' is too small: the smallest value allowed is -100000." },
        CheckCase { "a width of 0", &TFormFORMAT::EditPicWidth, "0",
            "Width %: '0' is not a valid number." },
        CheckCase { "a width of minus 0", &TFormFORMAT::EditPicWidth, "-0",
            "Width %: '-0' is not a valid number." },
        CheckCase { "a height of 0", &TFormFORMAT::EditPicHeight, "0",
            "Height %: '0' is not a valid number." },
        CheckCase { "a height of 0.0", &TFormFORMAT::EditPicHeight, " 0.0",
            "Height %: ' 0.0' is not a valid number." }));

// Only one box appears per check, even with several bad fields. With both percents at 0, the
// height is reported. Once a border is also bad, the bottom border is reported ahead of the width
// border and of every percent field, so borders are checked before percents.
TEST_F(FormFormatTest, TheFirstBadFieldIsTheOnlyOneReported)
{
    open();
    form->EditPicWidth->setText("0");
    form->EditPicHeight->setText("0");
    EXPECT_FALSE(form->CHECKVALUES());
    EXPECT_EQ(prompt.texts(), QStringList { "Height %: '0' is not a valid number." });
    EXPECT_EQ(form->focusWidget(), form->EditPicHeight);

    // The width and height percents still hold 0 here.
    prompt.boxes.clear();
    form->EditPicLeft->setText("x");
    form->EditBBOTTOM->setText("y");
    form->EditBWIDTH->setText("z");
    EXPECT_FALSE(form->CHECKVALUES());
    EXPECT_EQ(prompt.texts(), QStringList { "Bottom: 'y' is not a valid positive number." });
    EXPECT_EQ(form->focusWidget(), form->EditBBOTTOM);
}

// The zero check on the width percent holds even when its check box is off, so an unused percent
// still has to be non-zero.
TEST_F(FormFormatTest, TheZeroTestsHoldWithThePercentagesSwitchedOff)
{
    open();
    form->CheckBoxPicWidth->setChecked(false);
    form->EditPicWidth->setText("0");
    EXPECT_FALSE(form->CHECKVALUES());
}

// --- OK ---------------------------------------------------------------------------------------

TEST_F(FormFormatTest, OkWithoutChangesMarksTheJobChangedAndKeepsEveryLengthInInches)
{
    globals().CURRENTUNITS = TUnits::Inches;
    // Plays the modal run: shows the dialog so the show refills it, presses OK and returns the
    // result that OK set.
    child = [this](QDialog& d) {
        EXPECT_EQ(&d, form.get());
        d.show();
        form->ButtonOK->click();
        return d.result();
    };
    // OK hides the dialog and marks the job altered even though no value changed.
    EXPECT_EQ(form->ShowModal(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    // 2000 micrometres show as 0.079 inches, which would be 2007 micrometres: an edit left alone
    // keeps its exact length.
    EXPECT_EQ(info().MUBORDERLEFT, 2000);
    EXPECT_EQ(info().MUBORDERWIDTH, 100);
    EXPECT_TRUE(job->ALTERED());
}

TEST_F(FormFormatTest, ShowModalRunsTheDialogModallyUntilOk)
{
    modalRun() = nullptr; // the real modal loop
    form->EditBLEFT->setText("9"); // a show refills it
    // A zero-delay timer fires inside the modal loop, after the show has refilled the edit,
    // turning the "9" set above back into "2".
    QTimer::singleShot(0, form.get(), [this] {
        EXPECT_EQ(form->EditBLEFT->text(), "2");
        // Enter in an edit is OK, the default button.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form->EditBLEFT, &enter);
        // If Enter did not reach OK, rejecting ends the loop, so the test fails on the result
        // instead of hanging.
        if (form->isVisible())
            form->reject(); // no hang when Enter missed
    });
    EXPECT_EQ(form->ShowModal(), QDialog::Accepted);
    EXPECT_TRUE(job->ALTERED());
}

// Border texts are read in millimetres and rounded to whole micrometres, so " 4 " with blanks
// gives 4000. The radio buttons map back to the numbers that the show test reads: vertical bottom
// 2, horizontal left 0, justify right 2, picture top 0 and picture right 2. Percent texts become
// doubles as typed.
TEST_F(FormFormatTest, OkCopiesEveryControlIntoTheJob)
{
    open();
    form->EditBLEFT->setText("2.5");
    form->EditBRIGHT->setText("0");
    form->EditBTOP->setText(" 4 ");
    form->EditBBOTTOM->setText("1.0005");
    form->EditBWIDTH->setText("0.3");
    form->RadioButtonVBOTTOM->setChecked(true);
    form->RadioButtonHLEFT->setChecked(true);
    form->RadioButtonJRIGHT->setChecked(true);
    form->CheckBoxSHRINKTEXTTOFIT->setChecked(false);
    form->CheckBoxSHOWBORDER->setChecked(true);
    form->CheckBoxShowPic->setChecked(false);
    form->CheckBoxFitToLabel->setChecked(false);
    form->CheckBoxKeepRatio->setChecked(true);
    form->EditPicLeft->setText("-25");
    form->EditPicTop->setText("12.5");
    form->EditPicWidth->setText("50");
    form->EditPicHeight->setText("0.25");
    form->CheckBoxPicLeft->setChecked(true);
    form->CheckBoxPicTop->setChecked(true);
    form->CheckBoxPicWidth->setChecked(true);
    form->CheckBoxPicHeight->setChecked(true);
    form->RadioButtonPicTop->setChecked(true);
    form->RadioButtonPicRight->setChecked(true);
    form->ButtonOK->click();

    const TJOBINFO& i = info();
    EXPECT_EQ(i.MUBORDERLEFT, 2500);
    EXPECT_EQ(i.MUBORDERRIGHT, 0);
    EXPECT_EQ(i.MUBORDERTOP, 4000);
    EXPECT_EQ(i.MUBORDERBOTTOM, 1000); // 1000.5 rounds to the even neighbour
    EXPECT_EQ(i.MUBORDERWIDTH, 300);
    EXPECT_EQ(i.TEXTALIGNVERT, 2);
    EXPECT_EQ(i.TEXTALIGNHORIZ, 0);
    EXPECT_EQ(i.TEXTJUSTIFY, 2);
    EXPECT_FALSE(i.TEXTSHRINKTOFIT);
    EXPECT_TRUE(i.SHOWBORDER);
    EXPECT_FALSE(i.ShowPic);
    EXPECT_FALSE(i.FitToLabel);
    EXPECT_TRUE(i.KeepRatio);
    EXPECT_EQ(i.PicPCLeft, -25.0);
    EXPECT_EQ(i.PicPCTop, 12.5);
    EXPECT_EQ(i.PicPCWidth, 50.0);
    EXPECT_EQ(i.PicPCHeight, 0.25);
    EXPECT_TRUE(i.UsePicPCLeft && i.UsePicPCTop && i.UsePicPCWidth && i.UsePicPCHeight);
    EXPECT_EQ(i.PicAlignVert, 0);
    EXPECT_EQ(i.PicAlignHoriz, 2);
    EXPECT_TRUE(job->ALTERED());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

// A failed check stops OK before any field is written. The border of 5 typed ahead of the bad
// height is not stored, the job is not marked altered and the dialog stays up.
TEST_F(FormFormatTest, OkWithABadFieldStoresNothingAndStaysOpen)
{
    open();
    form->EditBLEFT->setText("5");
    form->EditPicHeight->setText("0");
    form->ButtonOK->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(info().MUBORDERLEFT, 2000);
    EXPECT_FALSE(job->ALTERED());
    EXPECT_EQ(prompt.texts(), QStringList { "Height %: '0' is not a valid number." });
}

// The largest border, 10000 mm or 10'000'000 micrometres, and the smallest percent, -100000, are
// the limits the check allows. They must come back unchanged after the job is saved to a file and
// loaded again.
TEST_F(FormFormatTest, TheLargestBordersSurviveAJobFile)
{
    open();
    form->EditBLEFT->setText("10000");
    form->EditPicLeft->setText("-100000");
    form->ButtonOK->click();
    ASSERT_EQ(info().MUBORDERLEFT, 10'000'000);
    const QString path = tempPath("big.vnj");
    ASSERT_TRUE(job->SAVETOFILE(path));
    TJOB reopened;
    // The streamed text lists any messages the load raised.
    ASSERT_TRUE(reopened.LOADFROMFILE(path)) << prompt.texts().join("\n").toStdString();
    EXPECT_EQ(reopened.JOBINFO().MUBORDERLEFT, 10'000'000);
    EXPECT_EQ(reopened.JOBINFO().PicPCLeft, -100000.0);
}

// --- Border colour and font -------------------------------------------------------------------

TEST_F(FormFormatTest, BorderColourFromTheColourDialogReachesTheJobOnlyThroughOk)
{
    open();
    // The colour dialog opens on the swatch's colour, black for the default 0. Choosing 0x12,
    // 0x34, 0x56 stores 0x563412 in the dialog, with red in the low byte, and leaves the job at 0.
    child = [](QDialog& d) {
        auto* colors = dynamic_cast<QColorDialog*>(&d);
        EXPECT_NE(colors, nullptr);
        if (!colors)
            return int(QDialog::Rejected);
        EXPECT_EQ(colors->currentColor(), QColor(0, 0, 0)); // starts from the swatch
        colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    };
    form->ButtonBORDERCOLOR->click();
    EXPECT_EQ(form->borderColor(), 0x563412);
    EXPECT_EQ(info().BORDERCOLOR, 0);

    // A rejected colour dialog leaves the dialog's colour as it was, whatever was picked inside.
    child = [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(Qt::red);
        return int(QDialog::Rejected);
    };
    form->ButtonBORDERCOLOR->click();
    EXPECT_EQ(form->borderColor(), 0x563412);

    // Only OK copies the colour into the job.
    form->ButtonOK->click();
    EXPECT_EQ(info().BORDERCOLOR, 0x563412);
}

TEST_F(FormFormatTest, FontChoiceReplacesOnlyWhatWasChanged)
{
    TFont stored
        = defaultLabelFont(); // "COURIER NEW" 12 bold, which the dialog shows by a substitute
    // Charset, pitch and colour are given known values so the end of the test can see which of
    // them survive a later choice.
    stored.charset = 0;
    stored.pitch = TFontPitch::Fixed;
    stored.color = clWindowText;
    info().FONT = stored;
    open();

    // Accepted as shown: the stored font stays exactly as it was.
    child = [](QDialog&) { return int(QDialog::Accepted); };
    form->ButtonFONT->click();
    EXPECT_EQ(form->FontDialog1->labelFont(), stored);

    // A choice that is cancelled is dropped.
    child = [](QDialog& d) {
        auto& fonts = static_cast<LabelFontDialog&>(d);
        fonts.fontChooser()->setCurrentFont(QFont("Liberation Serif", 20));
        return int(QDialog::Rejected);
    };
    form->ButtonFONT->click();
    EXPECT_EQ(form->FontDialog1->labelFont(), stored);

    // Accepts a new name, size, italic and underline, with Red from the colour list. Red lands as
    // 0x0000FF, in the low byte as for the border colour.
    child = [](QDialog& d) {
        auto* fonts = dynamic_cast<LabelFontDialog*>(&d);
        EXPECT_NE(fonts, nullptr);
        if (!fonts)
            return int(QDialog::Rejected);
        QFont f("Liberation Serif", 20);
        f.setItalic(true);
        f.setUnderline(true);
        fonts->fontChooser()->setCurrentFont(f);
        fonts->colorChooser()->setCurrentIndex(fonts->colorChooser()->findText("Red"));
        return int(QDialog::Accepted);
    };
    form->ButtonFONT->click();
    EXPECT_EQ(info().FONT, stored); // only OK takes it into the job
    form->ButtonOK->click();
    const TFont& chosen = info().FONT;
    EXPECT_EQ(chosen.name, "Liberation Serif");
    EXPECT_EQ(chosen.size(), 20);
    EXPECT_EQ(chosen.style, (TFontStyles { false, true, true, false }));
    EXPECT_EQ(chosen.color, 0x0000FF);
    // Charset and pitch keep the stored values, since the chosen font did not change them.
    EXPECT_EQ(chosen.charset, 0);
    EXPECT_EQ(chosen.pitch, TFontPitch::Fixed);
}

// Esc or Enter sent to the focused widget inside the font chooser closes the whole font dialog
// with Rejected or Accepted. The chooser itself is not hidden, so the next show of the dialog
// still shows it.
TEST_F(FormFormatTest, EscAndEnterInTheFontDialogEndTheWholeFontDialog)
{
    LabelFontDialog& fonts = *form->FontDialog1;
    struct KeyCase {
        Qt::Key key;
        int result;
    };
    for (const KeyCase& c : { KeyCase { Qt::Key_Escape, QDialog::Rejected },
             KeyCase { Qt::Key_Return, QDialog::Accepted } }) {
        fonts.show();
        QWidget* inner = fonts.fontChooser()->focusWidget();
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        // The key goes to the chooser's focused child when it has one, else to the chooser itself.
        QApplication::sendEvent(inner ? inner : fonts.fontChooser(), &key);
        EXPECT_FALSE(fonts.isVisible()) << c.key;
        EXPECT_EQ(fonts.result(), c.result) << c.key;
        EXPECT_FALSE(fonts.fontChooser()->isHidden()) << c.key;
    }
}

// At 96 pixels per inch, the default font shows at 12 points. A chosen size of 9000 points is cut
// to a height whose magnitude is at most maxFontHeight and more than maxFontHeight - 2, so a job
// file can hold it.
TEST(LabelFontChoice, AChosenSizeStaysWithinWhatAJobFileHolds)
{
    globals().screenPixelsPerInch = 96;
    TFont stored = defaultLabelFont();
    const QFont shown = LabelFontChoice::toQFont(stored);
    EXPECT_EQ(shown.pointSize(), 12);
    QFont huge = shown;
    huge.setPointSize(9000);
    const TFont f = LabelFontChoice::fromChosen(stored, shown, huge);
    EXPECT_LE(std::abs(f.height), maxFontHeight);
    EXPECT_GT(std::abs(f.height), maxFontHeight - 2);

    stored.height = 16; // a cell height is shown as that many pixels of character height
    // 16 pixels at 96 pixels per inch is 16 × 72 / 96 = 12 points.
    EXPECT_EQ(LabelFontChoice::toQFont(stored).pointSize(), 12);
}

// --- Save format defaults ---------------------------------------------------------------------

TEST_F(FormFormatTest, SaveFormatDefaultsWritesTheSectionInOrderAndANewFormatReadsIt)
{
    // The ordered store is handed over to the settings as owned; the reference still reaches it
    // afterwards for the checks.
    auto owned = std::make_unique<OrderedStore>();
    OrderedStore& ordered = *owned;
    setSettingsStore(std::move(owned));
    open();
    form->EditBLEFT->setText("2.5");
    form->EditBTOP->setText("3");
    form->EditBRIGHT->setText("4");
    form->EditBBOTTOM->setText("0");
    form->EditBWIDTH->setText("0.2");
    form->RadioButtonVBOTTOM->setChecked(true);
    form->RadioButtonHRIGHT->setChecked(true);
    form->RadioButtonJCENTRE->setChecked(true);
    form->CheckBoxSHRINKTEXTTOFIT->setChecked(false);
    form->CheckBoxSHOWBORDER->setChecked(true);
    form->CheckBoxKeepRatio->setChecked(true);
    form->EditPicLeft->setText(" 12.5 ");
    form->EditPicTop->setText("-25");
    form->EditPicWidth->setText("50");
    form->EditPicHeight->setText("75");
    form->CheckBoxPicTop->setChecked(true);
    form->RadioButtonPicBottom->setChecked(true); // the picture alignment is not written
    // Blue from the colour dialog and a 9-point font are taken into the dialog only; the save then
    // writes them straight from the controls.
    child = [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    };
    form->ButtonBORDERCOLOR->click();
    child = [](QDialog& d) {
        static_cast<LabelFontDialog&>(d).fontChooser()->setCurrentFont(QFont("Liberation Sans", 9));
        return int(QDialog::Accepted);
    };
    form->ButtonFONT->click();
    const TFont chosenFont = form->FontDialog1->labelFont();

    form->Buttonsaveformat->click();

    using namespace RegKeys;
    // Twenty-three names in a fixed order: borders left, top, right and bottom, then width and
    // colour, the text settings, the picture flags, the four percents and their four flags, with
    // the font last. No picture alignment appears.
    EXPECT_EQ(ordered.written,
        (QStringList { BorderLeft, BorderTop, BorderRight, BorderBottom, BorderWidth, BorderColor,
            TextAlignVert, TextAlignHoriz, TextJustify, ShrinkToFit, ShowBorder, ShowPic,
            FitToLabel, KeepRatio, PicPCLeft, PicPCTop, PicPCWidth, PicPCHeight, UsePicPCLeft,
            UsePicPCTop, UsePicPCWidth, UsePicPCHeight, Font }));
    // Reads a saved value from the Format key under the program's registry root, with "?" marking
    // a name that was never written.
    auto stored = [&](const QString& name) {
        return ordered.value(globals().REGROOT + "\\Format", name).value_or("?");
    };
    // Borders are saved as whole micrometres from the millimetre text. Blue is saved as 16711680,
    // which is 0xFF0000, blue in the high byte. Flags are saved as True or False, and percents as
    // the typed text, blanks included.
    EXPECT_EQ(stored(BorderLeft), "2500");
    EXPECT_EQ(stored(BorderTop), "3000");
    EXPECT_EQ(stored(BorderRight), "4000");
    EXPECT_EQ(stored(BorderBottom), "0");
    EXPECT_EQ(stored(BorderWidth), "200");
    EXPECT_EQ(stored(BorderColor), "16711680");
    EXPECT_EQ(stored(TextAlignVert), "2");
    EXPECT_EQ(stored(TextJustify), "1");
    EXPECT_EQ(stored(ShrinkToFit), "False");
    EXPECT_EQ(stored(ShowBorder), "True");
    EXPECT_EQ(stored(PicPCLeft), " 12.5 ");
    EXPECT_EQ(stored(UsePicPCTop), "True");
    EXPECT_EQ(stored(Font), FONTTOTEXT(chosenFont));
    // Exactly one information box, and no error box, confirms the save.
    EXPECT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Information);
    EXPECT_EQ(prompt.boxes[0].text, "Defaults saved.");
    // The dialog stays open and the job is not touched.
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(job->ALTERED());
    EXPECT_EQ(info().MUBORDERLEFT, 2000);

    // A job info built after the save starts from the saved values. " 12.5 " reads back as 12.5,
    // while PicAlignVert stays 1 because the bottom picture alignment was never written.
    const TJOBINFO fresh;
    EXPECT_EQ(fresh.MUBORDERLEFT, 2500);
    EXPECT_EQ(fresh.MUBORDERTOP, 3000);
    EXPECT_EQ(fresh.MUBORDERRIGHT, 4000);
    EXPECT_EQ(fresh.MUBORDERBOTTOM, 0);
    EXPECT_EQ(fresh.MUBORDERWIDTH, 200);
    EXPECT_EQ(fresh.BORDERCOLOR, 0xFF0000);
    EXPECT_EQ(fresh.TEXTALIGNVERT, 2);
    EXPECT_EQ(fresh.TEXTALIGNHORIZ, 2);
    EXPECT_EQ(fresh.TEXTJUSTIFY, 1);
    EXPECT_FALSE(fresh.TEXTSHRINKTOFIT);
    EXPECT_TRUE(fresh.SHOWBORDER);
    EXPECT_TRUE(fresh.KeepRatio);
    EXPECT_EQ(fresh.PicPCLeft, 12.5);
    EXPECT_EQ(fresh.PicPCTop, -25.0);
    EXPECT_EQ(fresh.PicPCWidth, 50.0);
    EXPECT_EQ(fresh.PicPCHeight, 75.0);
    EXPECT_TRUE(fresh.UsePicPCTop);
    EXPECT_FALSE(fresh.UsePicPCLeft);
    EXPECT_EQ(fresh.PicAlignVert, 1);
    EXPECT_EQ(fresh.FONT, chosenFont);
    EXPECT_EQ(fresh.FONT.name, "Liberation Sans");
}

// A bad field stops the save before any write. It reports that field's error and keeps the dialog
// open.
TEST_F(FormFormatTest, SaveFormatDefaultsWithABadFieldWritesNothing)
{
    auto owned = std::make_unique<OrderedStore>();
    OrderedStore& ordered = *owned;
    setSettingsStore(std::move(owned));
    open();
    form->EditBRIGHT->setText("x");
    form->Buttonsaveformat->click();
    EXPECT_TRUE(ordered.written.isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList { "Right: 'x' is not a valid positive number." });
    EXPECT_TRUE(form->isVisible());
}

// --- Picture browse ---------------------------------------------------------------------------

TEST_F(FormFormatTest, FirstBrowseStartsInTheCreatedPictureFolderAndLoadsThePicture)
{
    // The Pics folder under the program folder must not exist yet, so the test can see the first
    // browse create it.
    const QString pics = programFolder() + "Pics";
    ASSERT_FALSE(QDir(pics).exists());
    const QString picture = tempPath("logo.png");
    // A 4 × 3 image, so a loaded picture can be told apart by its size.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picture));

    open();
    QString startedIn;
    // Records the folder the file dialog opens in and picks the saved image.
    child = [&](QDialog& d) {
        auto* files = dynamic_cast<QFileDialog*>(&d);
        EXPECT_NE(files, nullptr);
        if (!files)
            return int(QDialog::Rejected);
        startedIn = files->directory().absolutePath();
        files->selectFile(picture);
        return int(QDialog::Accepted);
    };
    form->ButtonPicBrowse->click();
    // The first browse creates the folder and opens the file dialog there. It sets and loads the
    // picture in the job's data and in the dialog's name, yet does not mark the job altered.
    EXPECT_TRUE(QDir(pics).exists());
    EXPECT_EQ(startedIn, QDir(pics).absolutePath());
    EXPECT_EQ(job->DATAINFO().PicFileName, picture);
    EXPECT_TRUE(job->DATAINFO().PICLOADED);
    EXPECT_EQ(job->DATAINFO().MAINPICTURE.size(), QSize(4, 3));
    EXPECT_EQ(form->pictureName(), picture);
    EXPECT_FALSE(job->ALTERED());

    // Cancel keeps the picture in the job and the job unchanged.
    form->ButtonCANCEL->click();
    EXPECT_EQ(job->DATAINFO().PicFileName, picture);
    EXPECT_FALSE(job->ALTERED());

    // Later browses leave the folder to the file dialog.
    ASSERT_TRUE(QDir(pics).removeRecursively());
    open();
    child = [](QDialog&) { return int(QDialog::Rejected); };
    form->ButtonPicBrowse->click();
    EXPECT_FALSE(QDir(pics).exists());
    EXPECT_EQ(job->DATAINFO().PicFileName, picture);
    EXPECT_TRUE(prompt.boxes.empty());
}

// The list of names that the picture dialog's name field shows as the user types goes with the
// dialog, whether Enter on the list takes the name or the dialog is closed while the list is up;
// also at the second Browse.
TEST_F(FormFormatTest, TheNameListGoesWithThePictureDialog)
{
    // Three files, two of them starting with logo, so typing logo1.png into the name field can
    // bring up a list of matching names.
    const QString folder = tempPath("pics");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : { "logo1.png", "logo2.png", "label.png" }) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(folder + u'/' + QString::fromLatin1(name)));
    }
    const struct {
        const char* name;
        bool enter; // Enter on the list; else the dialog closes while the list is up
    } rows[] = { { "Enter on the list takes the name", true },
        { "the dialog closed under the list", false } };
    // Each way of ending is run twice, so the second browse with the same dialog is covered too.
    for (const auto& row : rows)
        for (int use = 1; use <= 2; ++use) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(use);
            open();
            bool listShown = false;
            // Inside the file dialog's run, the name is typed. A null list ends the script early,
            // so the listShown expectation fails instead of a key going to a missing popup.
            child = scripted([&](QDialog& d) {
                auto& files = static_cast<QFileDialog&>(d);
                files.setDirectory(folder);
                QWidget* list = typeIntoNameField(files, "logo1.png");
                listShown = list != nullptr;
                if (!list)
                    return;
                if (row.enter)
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
                else
                    d.accept();
            });
            form->ButtonPicBrowse->click();
            EXPECT_TRUE(listShown);
            // After either ending, no list of names is left showing, the typed name is taken and
            // the format dialog stays open.
            EXPECT_FALSE(completionsShowing());
            EXPECT_EQ(job->DATAINFO().PicFileName, folder + "/logo1.png");
            EXPECT_TRUE(form->isVisible());
            // Clearing the name lets the next round show that the browse set it again.
            job->DATAINFO().PicFileName.clear();
            form->ButtonCANCEL->click();
        }
}

// A file that is not an image is still kept as the picture name, in the job and in the dialog,
// with PICLOADED false and no message box.
TEST_F(FormFormatTest, APictureThatDoesNotLoadIsKeptWithoutAMessage)
{
    const QString broken = tempPath("broken.png");
    ASSERT_TRUE(writeFileBytes(broken, "not a picture"));
    open();
    child = [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(broken);
        return int(QDialog::Accepted);
    };
    form->ButtonPicBrowse->click();
    EXPECT_EQ(job->DATAINFO().PicFileName, broken);
    EXPECT_FALSE(job->DATAINFO().PICLOADED);
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_EQ(form->pictureName(), broken);
}

} // namespace
