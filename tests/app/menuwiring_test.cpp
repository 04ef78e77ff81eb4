/*
 * Checks that each menu command reaches its dialog window and changes the job, the globals or the
 * preview only when the dialog is accepted. Each test scripts the modal run to set a dialog's
 * controls and press OK or Cancel, then checks the template, the job's altered flag, the stored
 * settings and the preview. markPreview paints the preview with a marker colour and remembers its
 * PaperImage. previewUntouched can then show that a cancelled command neither replaced nor redrew
 * the preview, and previewRedrawn that an accepted one drew the sheet again.
 */
#include "dialogsupport.h"
#include "formcalibprn.h"
#include "formformat.h"
#include "formlayout.h"
#include "formnewpaper.h"
#include "formscale.h"
#include "formsetunits.h"
#include "mainwindow.h"
#include "paperimage.h"
#include "softwaresettings.h"
#include "windows.h"
#include "windowsettings.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "scripteddialog.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// Marker colour; red at pixel (0, 0) is read as a preview not drawn since it was marked.
const QColor marker(Qt::red);

class MenuWiringTest : public WindowTest {
protected:
    // Two by three labels of 60 x 30 mm on A4, laid out and drawn, the job unchanged.
    void makeSheet()
    {
        WindowTest::makeSheet({ .across = 2, .down = 3, .margin = 10000, .unchanged = true });
        // The sheet is drawn at once, so the preview holds a real picture before a test marks it.
        main->redrawPreview();
    }

    // Paints the preview over, so that a later redraw shows.
    void markPreview()
    {
        main->ImagePAPER->bitmap().fill(marker);
        // The PaperImage pointer is kept, so a later check can tell a new preview object from the
        // marked one.
        m_markedImage = main->ImagePAPER;
    }
    // Whether the preview was drawn again since markPreview.
    bool previewRedrawn() const
    {
        const QImage& bitmap = main->ImagePAPER->bitmap();
        if (bitmap.pixelColor(0, 0) == marker)
            return false;
        // Drawn, not only made again: the template's outlines are on the white paper.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        // All white: the image was made again but nothing was drawn on it.
        return false;
    }
    bool previewUntouched() const
    {
        // Needs both the same object and the marker still in its corner; a new or redrawn preview
        // fails one of the two.
        return main->ImagePAPER == m_markedImage
            && main->ImagePAPER->bitmap().pixelColor(0, 0) == marker;
    }

    static QAction* item(QMenu* menu, const char* name)
    {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        // A missing name is a test failure, and the caller gets null.
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    // Opens the menu as the user does (its items get their states) and chooses the item; false
    // when the item was disabled.
    static bool choose(QMenu* menu, const char* name)
    {
        // Emitting aboutToShow sets the item's enabled state first, as opening the menu would.
        emit menu->aboutToShow();
        QAction* a = item(menu, name);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }

    template <class Form> Form& window(const char* name)
    {
        auto* w = dynamic_cast<Form*>(findWindow(QString::fromLatin1(name)));
        // EXPECT_NE rather than ASSERT_NE, since the ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }

private:
    PaperImage* m_markedImage = nullptr;
};

// programWindows gives the windows in creation order, with the main window first.
TEST_F(MenuWiringTest, DialogWindowsAreMadeOnceInStartUpOrder)
{
    QStringList names;
    for (QWidget* w : programWindows())
        names << w->objectName();
    EXPECT_EQ(names,
        QStringList({ "FormMAIN", "FormNEWPAPER", "FormSCALE", "FormLAYOUT", "FormCALIBPRN",
            "FormSETTINGS", "FormSETUNITS", "FormFORMAT", "FormHELP", "FormRTFHelp" }));
    // The new paper dialog starts from the default paper that the main window set.
    EXPECT_EQ(window<TFormNEWPAPER>("FormNEWPAPER").MUWIDTH, 210000);
    // 210000 by 297000 micrometres is A4 portrait, 210 by 297 mm.
    EXPECT_EQ(window<TFormNEWPAPER>("FormNEWPAPER").MUHEIGHT, 297000);
    // The zoom dialog keeps the main window's limits.
    EXPECT_EQ(window<TFormSCALE>("FormSCALE").MINSCALE, TFormMAIN::MINSCALE);
    EXPECT_EQ(window<TFormSCALE>("FormSCALE").MAXSCALE, TFormMAIN::MAXSCALE);
}

TEST_F(MenuWiringTest, CalibratePrinterStoresTheCorrectionForThePrinter)
{
    auto& form = window<TFormCALIBPRN>("FormCALIBPRN");
    // The printer name is fixed so the correction is stored under a known registry key.
    form.printer.name = [] { return QString("Office"); };
    modalRun() = scripted([&form](QDialog& d) {
        EXPECT_EQ(&d, &form);
        form.EditWIDTH->setText("101");
        form.OKBtnClick();
    });
    // Offered with or without a job.
    ASSERT_TRUE(choose(main->File1, "Calibrateprinter1"));
    // A measured width of 101 for an expected 100 gives a scale of 100 / 101 = 0.990099..., stored
    // as a string and held in PRNSCALEX.
    EXPECT_EQ(readRegString(RegKeys::printer("Office"), RegKeys::ScaleX, {}), "0.99009900990099");
    EXPECT_DOUBLE_EQ(globals().PRNSCALEX, 100.0 / 101.0);
    // It takes part in the saved window placement.
    FNSAVEDESKTOP();
    // Saving the desktop writes window placements under REGROOT\DeskTop, and the calibration
    // window gets its own key there.
    EXPECT_TRUE(store().keyExists(globals().REGROOT + "\\DeskTop\\FormCALIBPRN"));
}

TEST_F(MenuWiringTest, TemplateCommandsNeedATemplateWhereTheRuleSaysSo)
{
    // An empty job: new template, zoom and units are offered; layout and format are not.
    modalRun() = [](QDialog&) -> int {
        ADD_FAILURE() << "no dialog expected";
        return QDialog::Rejected;
    };
    // choose gives false because the item is disabled, so the dialogs are never reached.
    EXPECT_FALSE(choose(main->Template1, "Editlayout1"));
    EXPECT_FALSE(choose(main->File1, "FORMATLABELS"));
    emit main->Template1->aboutToShow();
    EXPECT_TRUE(item(main->Template1, "NEWTEMPLATE")->isEnabled());
    EXPECT_FALSE(item(main->Template1, "Editlayout1")->isEnabled());
    EXPECT_TRUE(item(main->Options1, "Scale1")->isEnabled());
    EXPECT_TRUE(item(main->Options1, "Setunits1")->isEnabled());
}

TEST_F(MenuWiringTest, NewTemplateMakesThePaperAndRedraws)
{
    makeSheet();
    auto& form = window<TFormNEWPAPER>("FormNEWPAPER");
    // The template's address is kept to show that Cancel leaves the same object in place.
    const TTEMPLATE* before = &CURRENTJOB()->TEMPLATE();

    markPreview();
    modalRun() = scripted([&form](QDialog& d) {
        EXPECT_EQ(&d, &form);
        form.CancelBtnClick();
    });
    ASSERT_TRUE(choose(main->Template1, "NEWTEMPLATE"));
    EXPECT_EQ(&CURRENTJOB()->TEMPLATE(), before);
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewUntouched());

    modalRun() = scripted([&form](QDialog&) {
        form.ComboBoxPAPERChange(1); // A4 landscape
        form.OKBtnClick();
    });
    ASSERT_TRUE(choose(main->Template1, "NEWTEMPLATE"));
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().PAPERMUWIDTH, 297000);
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().PAPERMUHEIGHT, 210000);
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    // Laid out again for the new paper, then drawn.
    const QImage& bitmap = main->ImagePAPER->bitmap();
    // Landscape paper gives a bitmap wider than it is high, which shows the preview was laid out
    // again for the new size.
    EXPECT_GT(bitmap.width(), bitmap.height());
    EXPECT_TRUE(previewRedrawn());
}

TEST_F(MenuWiringTest, EditLayoutStoresIntoTheTemplateAndRedraws)
{
    makeSheet();
    auto& form = window<TFormLAYOUT>("FormLAYOUT");
    // The eight edits in the order across, down, left, top, width, height, horizontal gap,
    // vertical gap; texts needs at least eight entries.
    auto setEdits = [&form](const QStringList& texts) {
        QLineEdit* edits[] = { form.EditNUMACROSS, form.EditNUMDOWN, form.EditLEFT, form.EditTOP,
            form.EditLABELWIDTH, form.EditLABELHEIGHT, form.EditHGAP, form.EditVGAP };
        for (int i = 0; i < 8; ++i)
            edits[i]->setText(texts[i]);
    };

    markPreview();
    modalRun() = scripted([&](QDialog&) {
        EXPECT_EQ(form.EditNUMACROSS->text(), "2"); // filled from the job's template
        setEdits({ "3", "4", "5", "5", "50", "40", "2", "2" });
        form.CancelBtnClick();
    });
    ASSERT_TRUE(choose(main->Template1, "Editlayout1"));
    EXPECT_EQ(CURRENTJOB()->TEMPLATE().NUMACROSS, 2);
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewUntouched());

    modalRun() = scripted([&](QDialog&) {
        setEdits({ "3", "4", "5", "5", "50", "40", "2", "2" });
        form.OKBtnClick();
    });
    ASSERT_TRUE(choose(main->Template1, "Editlayout1"));
    const TTEMPLATE& t = CURRENTJOB()->TEMPLATE();
    EXPECT_EQ(t.NUMACROSS, 3);
    EXPECT_EQ(t.NUMDOWN, 4);
    // Lengths are read in millimetres: a width of 50 becomes 50000 and a gap of 2 becomes 2000.
    EXPECT_EQ(t.MULABELWIDTH, 50000);
    EXPECT_EQ(t.MUHGAP, 2000);
    // The paper is not part of the layout dialog, so it stays A4 at 210 mm wide.
    EXPECT_EQ(t.PAPERMUWIDTH, 210000);
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewRedrawn());
}

TEST_F(MenuWiringTest, ScaleSetsTheZoomAndLaysThePreviewOut)
{
    makeSheet();
    auto& form = window<TFormSCALE>("FormSCALE");
    const QSize before = main->ImagePAPER->bitmap().size();

    markPreview();
    modalRun() = scripted([&form](QDialog&) {
        form.TrackBarSCALE->setValue(50);
        form.CancelBtnClick();
    });
    ASSERT_TRUE(choose(main->Options1, "Scale1"));
    // A FONTSCALE of 1.0 is the zoom before any change; Cancel keeps it although the slider was
    // moved.
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 1.0);
    EXPECT_TRUE(previewUntouched());

    modalRun() = scripted([&form](QDialog&) {
        form.TrackBarSCALE->setValue(50);
        form.OKBtnClick();
    });
    ASSERT_TRUE(choose(main->Options1, "Scale1"));
    // Slider value 50 gives a scale of 0.5, and both sides of the bitmap halve to within one pixel
    // of rounding.
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, 0.5);
    const QSize after = main->ImagePAPER->bitmap().size();
    EXPECT_NEAR(after.width(), before.width() / 2, 1);
    EXPECT_NEAR(after.height(), before.height() / 2, 1);
    EXPECT_TRUE(previewRedrawn());
    EXPECT_FALSE(CURRENTJOB()->ALTERED()); // the zoom is no part of the job
}

TEST_F(MenuWiringTest, SetUnitsChangesTheUnitOnlyOnOk)
{
    makeSheet();
    auto& form = window<TFormSETUNITS>("FormSETUNITS");

    markPreview();
    modalRun() = scripted([&form](QDialog&) {
        form.RBINCHES->setChecked(true);
        form.CancelBtnClick();
    });
    ASSERT_TRUE(choose(main->Options1, "Setunits1"));
    // Cancel keeps millimetres although the inches button was checked.
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Millimetres);

    modalRun() = scripted([&form](QDialog&) {
        form.RBINCHES->setChecked(true);
        form.OKBtnClick();
    });
    ASSERT_TRUE(choose(main->Options1, "Setunits1"));
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Inches);
    // Nothing of the job or the sheet changes with the unit.
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewUntouched());

    // The next dialog shows its lengths in the new unit.
    auto& layout = window<TFormLAYOUT>("FormLAYOUT");
    modalRun() = scripted([&layout](QDialog&) {
        // The 60 mm label width shown in inches: 60 / 25.4 = 2.3622, given to three decimals.
        EXPECT_EQ(layout.EditLABELWIDTH->text(), "2.362");
        layout.CancelBtnClick();
    });
    ASSERT_TRUE(choose(main->Template1, "Editlayout1"));
}

TEST_F(MenuWiringTest, FormatLabelsStoresTheFormatAndRedraws)
{
    makeSheet();
    auto& form = window<TFormFORMAT>("FormFORMAT");
    const Micrometre leftBefore = CURRENTJOB()->JOBINFO().MUBORDERLEFT;

    markPreview();
    modalRun() = scripted([&form](QDialog& d) {
        EXPECT_EQ(&d, &form);
        form.EditBLEFT->setText("7");
        // reject() closes the dialog without running its OK handler, so the typed border is
        // dropped.
        form.reject();
    });
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    EXPECT_EQ(CURRENTJOB()->JOBINFO().MUBORDERLEFT, leftBefore);
    EXPECT_FALSE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewUntouched());

    modalRun() = scripted([&form](QDialog&) {
        form.EditBLEFT->setText("7");
        form.ButtonOKClick();
    });
    ASSERT_TRUE(choose(main->File1, "FORMATLABELS"));
    // The 7 typed in millimetres is stored as 7000 micrometres.
    EXPECT_EQ(CURRENTJOB()->JOBINFO().MUBORDERLEFT, 7000);
    EXPECT_TRUE(CURRENTJOB()->ALTERED());
    EXPECT_TRUE(previewRedrawn());
}
}
