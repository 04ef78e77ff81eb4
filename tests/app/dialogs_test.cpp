/*
 * Tests the program's paper, layout, scale, units and printer calibration dialogs by calling their
 * handlers or sending real key presses, then checking what each dialog shows, stores and reports.
 * The local run wrappers call a dialog's program entry point with a script installed as the modal
 * run, so the test can act inside the dialog before the entry point returns. showAnd instead shows
 * a dialog and leaves it open so the test can inspect it. Table-driven cases cover unit
 * conversion, size limits, validation messages, focus, placement and tab order. Most fixtures
 * derive from DialogTest, which reaches the program globals and the message boxes recorded in
 * prompt.
 */
#include "bottombar.h"
#include "completions.h"
#include "drawcontext.h"
#include "formcalibprn.h"
#include "formlayout.h"
#include "formnewpaper.h"
#include "formscale.h"
#include "formsetunits.h"
#include "job.h"
#include "programvalues.h"
#include "scripteddialog.h"
#include "testsupport.h"
#include "windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {
// The dialog commands with a script as the modal run, for the length of one call.
bool runNewTemplate(TFormNEWPAPER& d, TJOB& job, ModalExec script)
{
    // The leading :: reaches the program's two-argument function. Unqualified, name lookup would
    // stop at this wrapper's name in the anonymous namespace and the call would not match.
    ScopedModalRun run(std::move(script));
    return ::runNewTemplate(d, job);
}
bool runEditLayout(TFormLAYOUT& d, TJOB& job, ModalExec script)
{
    ScopedModalRun run(std::move(script));
    return ::runEditLayout(d, job);
}
bool runScale(TFormSCALE& d, ModalExec script)
{
    ScopedModalRun run(std::move(script));
    return ::runScale(d);
}
bool runSetUnits(TFormSETUNITS& d, ModalExec script)
{
    ScopedModalRun run(std::move(script));
    return ::runSetUnits(d);
}

// A show, the script, and the dialog stays open for the test to look at.
void showAnd(QDialog& d, const std::function<void()>& script = {})
{
    // The dialog is shown before the script runs, so the script acts on a visible dialog. A
    // handler such as OKBtnClick can then hide it, and the test checks isVisible afterwards. An
    // empty function means nothing runs.
    d.show();
    if (script)
        script();
}

class DialogTest : public ProgramTest {
protected:
    // Writes the program-wide unit that the dialogs read when they fill their edits and convert
    // typed text. Tests call it before constructing or filling a dialog.
    void useUnit(TUnits u) { globals().CURRENTUNITS = u; }
};

// Collects the combo box texts in list order so a whole preset list can be compared in one
// expectation.
QStringList items(const QComboBox& box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// --- New paper -----------------------------------------------------------------------------

struct PresetCase {
    // The unit to set, the unit label's expected text, the expected preset captions, and the edit
    // texts expected for the default paper in that unit.
    TUnits unit;
    QString unitName;
    QStringList captions;
    QString width, height;
};

class NewPaperPresets : public DialogTest, public ::testing::WithParamInterface<PresetCase> { };

// At show no preset is selected (index -1), even though the edits show the kept size, and the
// width edit has the focus.
TEST_P(NewPaperPresets, ListAndKeptSizeInTheCurrentUnit)
{
    const PresetCase& c = GetParam();
    useUnit(c.unit);
    TFormNEWPAPER d;
    showAnd(d);
    EXPECT_EQ(items(*d.ComboBoxPAPER), c.captions);
    EXPECT_EQ(d.ComboBoxPAPER->currentIndex(), -1);
    EXPECT_EQ(d.Label1UNITS->text(), c.unitName);
    EXPECT_EQ(d.Label2UNITS->text(), c.unitName);
    EXPECT_EQ(d.EditWIDTH->text(), c.width);
    EXPECT_EQ(d.EditHEIGHT->text(), c.height);
    EXPECT_EQ(d.focusWidget(), d.EditWIDTH);
}

// The default paper is 210 x 297 mm. In inches 210 / 25.4 = 8.2677, shown as "8.268", and 297 /
// 25.4 = 11.6929, shown as "11.693". Centimetres divide by ten.
INSTANTIATE_TEST_SUITE_P(Units, NewPaperPresets,
    ::testing::Values(PresetCase { TUnits::Millimetres, "milimeters",
                          { "A4 Portrait 210 x 297 mm.", "A4 Landscape 297 x 210 mm.",
                              "Letter Portrait 215.9 x 279.4 mm.",
                              "Letter Landscape 279.4 x 215.9 mm.", "Custom" },
                          "210", "297" },
        PresetCase { TUnits::Inches, "inches",
            { "A4 Portrait 8.268 x 11.693 in.", "A4 Landscape 11.693 x 8.268 in.",
                "Letter Portrait 8.5 x 11 in.", "Letter Landscape 11 x 8.5 in.", "Custom" },
            "8.268", "11.693" },
        PresetCase { TUnits::Centimetres, "centimeters",
            { "A4 Portrait 21 x 29.7 cm.", "A4 Landscape 29.7 x 21 cm.",
                "Letter Portrait 21.59 x 27.94 cm.", "Letter Landscape 27.94 x 21.59 cm.",
                "Custom" },
            "21", "29.7" }));

struct PaperOkCase {
    const char* what;
    TUnits unit;
    QString width, height;
    bool accepted;
    // The expected micrometres are read only for accepted rows. The message and kind are read only
    // for refused rows.
    Micrometre muWidth, muHeight; // when accepted
    QString message; // when refused
    Prompt::Kind kind;
};

class NewPaperOk : public DialogTest, public ::testing::WithParamInterface<PaperOkCase> { };

TEST_P(NewPaperOk, TakesOnlyPaperTheProgramCanHold)
{
    const PaperOkCase& c = GetParam();
    useUnit(c.unit);
    TFormNEWPAPER d;
    // A kept size inside the limits, so showing the dialog leaves it as is. A refused OK must
    // leave these two numbers unchanged.
    d.MUWIDTH = 100000;
    d.MUHEIGHT = 150000;
    showAnd(d, [&] {
        d.EditWIDTH->setText(c.width);
        d.EditHEIGHT->setText(c.height);
        d.OKBtnClick();
    });
    // An accepted OK hides the dialog and shows no box. A refusal keeps the dialog visible and
    // produces exactly one box.
    if (c.accepted) {
        EXPECT_FALSE(d.isVisible()) << c.what;
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(d.MUWIDTH, c.muWidth) << c.what;
        EXPECT_EQ(d.MUHEIGHT, c.muHeight) << c.what;
        EXPECT_TRUE(prompt.boxes.empty()) << c.what;
    } else {
        EXPECT_TRUE(d.isVisible()) << c.what;
        EXPECT_EQ(d.MUWIDTH, 100000) << c.what;
        EXPECT_EQ(d.MUHEIGHT, 150000) << c.what;
        ASSERT_EQ(prompt.boxes.size(), 1u) << c.what;
        EXPECT_EQ(prompt.boxes[0].text, c.message) << c.what;
        EXPECT_EQ(prompt.boxes[0].kind, c.kind) << c.what;
    }
}

const QString invalid = "Invalid dimensions.";
constexpr auto infoBox = Prompt::Kind::Information;
constexpr auto errorBox = Prompt::Kind::Error;

// The limits are 900 x 1200 mm, so one micrometre more is refused. In inches the limit is 900 /
// 25.4 = 35.433. The value 1e12 gets the same limit message. A zero width is reported before the
// oversized height. Range and size refusals use an Information box, and text that does not parse
// uses an Error box.
INSTANTIATE_TEST_SUITE_P(Table, NewPaperOk,
    ::testing::Values(PaperOkCase { "the largest paper", TUnits::Millimetres, "900", "1200", true,
                          900000, 1200000, {}, infoBox },
        PaperOkCase { "a micrometre too wide", TUnits::Millimetres, "900.001", "1200", false, 0, 0,
            "Width: '900.001' is too large: the largest value allowed is 900.", infoBox },
        PaperOkCase { "a micrometre too high", TUnits::Millimetres, "900", "1200.001", false, 0, 0,
            "Height: '1200.001' is too large: the largest value allowed is 1200.", infoBox },
        PaperOkCase { "no width", TUnits::Millimetres, "0", "297", false, 0, 0, invalid, infoBox },
        PaperOkCase { "no height", TUnits::Millimetres, "210", "0", false, 0, 0, invalid, infoBox },
        PaperOkCase {
            "negative width", TUnits::Millimetres, "-210", "297", false, 0, 0, invalid, infoBox },
        PaperOkCase {
            "the smallest paper", TUnits::Millimetres, "0.001", "0.001", true, 1, 1, {}, infoBox },
        PaperOkCase { "inches", TUnits::Inches, "8.5", "11", true, 215900, 279400, {}, infoBox },
        PaperOkCase {
            "centimetres", TUnits::Centimetres, "21", "29.7", true, 210000, 297000, {}, infoBox },
        PaperOkCase { "inches beyond the limit", TUnits::Inches, "35.5", "11", false, 0, 0,
            "Width: '35.5' is too large: the largest value allowed is 35.433.", infoBox },
        PaperOkCase { "far beyond the 32-bit range", TUnits::Millimetres, "1e12", "297", false, 0,
            0, "Width: '1e12' is too large: the largest value allowed is 900.", infoBox },
        PaperOkCase { "a too-large height after a width of 0 reports the width",
            TUnits::Millimetres, "0", "5000", false, 0, 0, invalid, infoBox },
        PaperOkCase { "blanks around the numbers", TUnits::Millimetres, " 210 ", " 297", true,
            210000, 297000, {}, infoBox },
        PaperOkCase { "a letter in the width", TUnits::Millimetres, "21o", "297", false, 0, 0,
            "'21o' is not a valid floating point value", errorBox },
        PaperOkCase { "a comma is no decimal point", TUnits::Millimetres, "210", "29,7", false, 0,
            0, "'29,7' is not a valid floating point value", errorBox },
        PaperOkCase { "an empty width", TUnits::Millimetres, "", "297", false, 0, 0,
            "'' is not a valid floating point value", errorBox },
        PaperOkCase { "not a number", TUnits::Millimetres, "nan", "297", false, 0, 0,
            "'nan' is not a valid floating point value", errorBox }));

// The constructor takes the kept size from the program's default paper globals, and SAVEDESKTOP
// stays false for this dialog.
TEST_F(DialogTest, NewPaperStartsWithTheDefaultPaperAndTakesNoPartInThePlacement)
{
    globals().DEFAULTPAPERWIDTH = 215900;
    globals().DEFAULTPAPERHEIGHT = 279400;
    TFormNEWPAPER d;
    EXPECT_EQ(d.MUWIDTH, 215900);
    EXPECT_EQ(d.MUHEIGHT, 279400);
    EXPECT_FALSE(d.SAVEDESKTOP);
    EXPECT_EQ(d.windowTitle(), "Select paper type");
}

// OK without touching the edits keeps the exact micrometres. It does not convert the rounded text
// "8.268" back, which would give 8.268 x 25400 = 210007.
TEST_F(DialogTest, NewPaperUntouchedKeepsTheExactSizeInInches)
{
    useUnit(TUnits::Inches);
    TFormNEWPAPER d;
    d.MUWIDTH = 210000; // 8.268 in. would be 210007 micrometres
    d.MUHEIGHT = 297000;
    showAnd(d, [&] {
        EXPECT_EQ(d.EditWIDTH->text(), "8.268");
        d.OKBtnClick();
    });
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.MUWIDTH, 210000);
    EXPECT_EQ(d.MUHEIGHT, 297000);
}

// Showing the dialog replaces a kept size outside the limits. A negative width of -1 becomes
// 210000 and a negative height of -7 becomes 297000, the A4 sizes. An oversized height of 5000000
// becomes the 1200000 maximum, and 950000 becomes the 900000 width maximum.
TEST_F(DialogTest, NewPaperClampsTheKeptSizeAtShow)
{
    TFormNEWPAPER d;
    d.MUWIDTH = -1;
    d.MUHEIGHT = 5000000;
    showAnd(d);
    EXPECT_EQ(d.MUWIDTH, 210000);
    EXPECT_EQ(d.MUHEIGHT, 1200000);
    EXPECT_EQ(d.EditWIDTH->text(), "210");
    EXPECT_EQ(d.EditHEIGHT->text(), "1200");
    d.hide();
    d.MUWIDTH = 950000;
    d.MUHEIGHT = -7;
    showAnd(d);
    EXPECT_EQ(d.MUWIDTH, 900000);
    EXPECT_EQ(d.MUHEIGHT, 297000);
    d.hide();
    // Zero stays: OK then refuses it.
    d.MUWIDTH = 0;
    showAnd(d);
    EXPECT_EQ(d.EditWIDTH->text(), "0");
}

TEST_F(DialogTest, NewPaperPresetStaysChosenAfterCancel)
{
    TFormNEWPAPER d;
    showAnd(d, [&] {
        // The test sets the index and also calls the change handler itself. Index 3 is Letter
        // Landscape, 279.4 x 215.9 mm.
        d.ComboBoxPAPER->setCurrentIndex(3);
        d.ComboBoxPAPERChange(3);
        d.CancelBtnClick();
    });
    // The preset's size has already been written to MUWIDTH/MUHEIGHT by the change handler, so
    // Cancel does not undo it. The next show displays that size with no list entry selected.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.MUWIDTH, 279400);
    EXPECT_EQ(d.MUHEIGHT, 215900);
    showAnd(d);
    EXPECT_EQ(d.EditWIDTH->text(), "279.4");
    EXPECT_EQ(d.EditHEIGHT->text(), "215.9");
    EXPECT_EQ(d.ComboBoxPAPER->currentIndex(), -1);
}

// Choosing Custom (index 4) throws away the typed 123/456 and shows the kept size again, which is
// 210000 x 297000 from the defaults. The kept size itself stays unchanged.
TEST_F(DialogTest, NewPaperCustomShowsTheKeptSizeAgain)
{
    TFormNEWPAPER d;
    showAnd(d, [&] {
        d.EditWIDTH->setText("123");
        d.EditHEIGHT->setText("456");
        d.ComboBoxPAPERChange(4);
    });
    EXPECT_EQ(d.EditWIDTH->text(), "210");
    EXPECT_EQ(d.EditHEIGHT->text(), "297");
    EXPECT_EQ(d.MUWIDTH, 210000);
}

TEST_F(DialogTest, NewPaperChoosingAnEntryFromTheListRunsTheHandler)
{
    useUnit(TUnits::Inches);
    TFormNEWPAPER d;
    showAnd(d, [&] {
        d.EditWIDTH->setText("1");
        // What the list does when the user picks an entry, also the one it shows.
        emit d.ComboBoxPAPER->activated(0);
    });
    // Entry 0 is A4 Portrait, so the activated signal reached the change handler. That handler
    // replaced the kept size and overwrote the typed "1" with the A4 sizes in inches.
    EXPECT_EQ(d.MUWIDTH, 210000);
    EXPECT_EQ(d.MUHEIGHT, 297000);
    EXPECT_EQ(d.EditWIDTH->text(), "8.268");
    EXPECT_EQ(d.EditHEIGHT->text(), "11.693");
}

// The old template is unaltered, three labels across and has a file name. Choosing Letter Portrait
// (index 2) and OK replaces it with no prompt.
TEST_F(DialogTest, NewTemplateReplacesTheTemplateWithoutAsking)
{
    TJOB job;
    job.MAKENEWTEMPLATE(100000, 100000);
    job.TEMPLATE().NUMACROSS = 3;
    job.TEMPLATE().FULLFILENAME = "old.VNT";
    job.TEMPLATE().ALTERED = false;
    job.setALTERED(false);
    TFormNEWPAPER d;
    const bool made = runNewTemplate(d, job, scripted([&] {
        d.ComboBoxPAPERChange(2);
        d.OKBtnClick();
    }));
    EXPECT_TRUE(made);
    EXPECT_TRUE(prompt.boxes.empty());
    const TTEMPLATE& t = job.TEMPLATE();
    EXPECT_EQ(t.PAPERMUWIDTH, 215900);
    EXPECT_EQ(t.PAPERMUHEIGHT, 279400);
    // The new template starts with one label across, has no file name, and is marked altered both
    // on the template and on the job.
    EXPECT_EQ(t.NUMACROSS, 1);
    EXPECT_TRUE(t.FULLFILENAME.isEmpty());
    EXPECT_TRUE(t.ALTERED);
    EXPECT_TRUE(job.ALTERED());
}

TEST_F(DialogTest, NewTemplateCancelledOrRefusedChangesNothing)
{
    TJOB job;
    job.MAKENEWTEMPLATE(100000, 100000);
    job.TEMPLATE().ALTERED = false;
    job.setALTERED(false);
    const TTEMPLATE* before = &job.TEMPLATE();
    TFormNEWPAPER d;
    // Both runs end without a new template. The second shows a refusal and then a reject, which
    // counts as a cancel.
    EXPECT_FALSE(runNewTemplate(d, job, scripted([&] { d.CancelBtnClick(); })));
    // A refused size leaves the dialog open; closing it then is a cancel.
    EXPECT_FALSE(runNewTemplate(d, job, scripted([&] {
        d.EditWIDTH->setText("0");
        d.OKBtnClick();
        d.reject();
    })));
    // Comparing addresses shows the template object was not replaced at all, not merely left with
    // equal values. Only the zero width's message was recorded.
    EXPECT_EQ(&job.TEMPLATE(), before);
    EXPECT_EQ(job.TEMPLATE().PAPERMUWIDTH, 100000);
    EXPECT_FALSE(job.ALTERED());
    EXPECT_EQ(prompt.texts(), QStringList { "Invalid dimensions." });
}

// --- Layout --------------------------------------------------------------------------------

struct FitCase {
    const char* what;
    // The number of labels along one direction, with the margin before the first label, the label
    // size, the gap between labels and the paper length in that direction.
    qint32 count;
    Micrometre margin, size, gap, paper;
    bool fits;
};

class LayoutFit : public ::testing::TestWithParam<FitCase> { };

TEST_P(LayoutFit, FollowsTheRule)
{
    const FitCase& c = GetParam();
    // labelsFit is called without a dialog. Every row matches margin + count x size + (count - 1)
    // x gap <= paper. For example, 0 + 2 x 100000 + 1 x 10000 = 210000 fits a 210000 paper. With
    // count 0 the gap term turns negative: 5000 - 3000 = 2000 fits 2000 and 5001 does not.
    EXPECT_EQ(TFormLAYOUT::labelsFit(c.count, c.margin, c.size, c.gap, c.paper), c.fits) << c.what;
}

constexpr qint32 max32 = std::numeric_limits<qint32>::max();
constexpr qint32 min32 = std::numeric_limits<qint32>::min();

// The last three rows use values whose products and sums pass the 32-bit range. They must come out
// as no fit instead of wrapping round to a small or negative total that would seem to fit.
INSTANTIATE_TEST_SUITE_P(Table, LayoutFit,
    ::testing::Values(FitCase { "ends exactly on the edge", 3, 0, 70000, 0, 210000, true },
        FitCase { "a micrometre of margin too many", 3, 1, 70000, 0, 210000, false },
        FitCase { "gaps only between labels", 2, 0, 100000, 10000, 210000, true },
        FitCase {
            "gaps only between labels, a micrometre short", 2, 0, 100000, 10000, 209999, false },
        FitCase { "no labels: margin less gap", 0, 5000, 70000, 3000, 2000, true },
        FitCase { "no labels: margin less gap too wide", 0, 5001, 70000, 3000, 2000, false },
        FitCase { "a huge count does not wrap into a fit", max32, 0, max32, max32, max32, false },
        FitCase { "a product of 2^31 x 2^32 does not wrap", max32, 0, 2, max32 - 1, max32, false },
        FitCase { "the most negative inputs", min32, min32, min32, min32, max32, false }));

class LayoutDialog : public DialogTest {
protected:
    // An A4 template with 3 x 8 labels of 70 x 36 mm and a 4.5 mm top margin. Across, 3 x 70 = 210
    // fills the width exactly. Down, 4.5 + 8 x 36 = 292.5 mm leaves room until the top margin
    // reaches 9 mm.
    void SetUp() override
    {
        DialogTest::SetUp();
        t.PAPERMUWIDTH = 210000;
        t.PAPERMUHEIGHT = 297000;
        t.NUMACROSS = 3;
        t.NUMDOWN = 8;
        t.MULEFT = 0;
        t.MUTOP = 4500;
        t.MULABELWIDTH = 70000;
        t.MULABELHEIGHT = 36000;
        t.MUHGAP = 0;
        t.MUVGAP = 0;
    }

    void setEdits(const QStringList& texts)
    {
        // The edits are listed in the same order as the texts in LayoutOkCase. The caller must
        // pass at least eight texts.
        QLineEdit* edits[] = { d.EditNUMACROSS, d.EditNUMDOWN, d.EditLEFT, d.EditTOP,
            d.EditLABELWIDTH, d.EditLABELHEIGHT, d.EditHGAP, d.EditVGAP };
        for (int i = 0; i < 8; ++i)
            edits[i]->setText(texts[i]);
    }

    TTEMPLATE t;
    TFormLAYOUT d;
};

// The edits are rounded to thousandths of an inch: 4500 um / 25400 = 0.17716 gives "0.177", 2000
// gives "0.079", and a negative gap of -2540 is shown as "-0.1".
TEST_F(LayoutDialog, FillShowsTheTemplateInTheCurrentUnit)
{
    useUnit(TUnits::Inches);
    t.MUHGAP = 2000;
    t.MUVGAP = -2540;
    d.FILL(t);
    showAnd(d);
    EXPECT_EQ(d.LabelUNITS->text(), "Units = in.");
    EXPECT_EQ(d.LabelPAPERWIDTH->text(), "Paper width = 8.268");
    EXPECT_EQ(d.LabelPAPERHEIGHT->text(), "Paper height = 11.693");
    EXPECT_EQ(d.MUPAPERWIDTH, 210000);
    EXPECT_EQ(d.MUPAPERHEIGHT, 297000);
    EXPECT_EQ(d.EditNUMACROSS->text(), "3");
    EXPECT_EQ(d.EditNUMDOWN->text(), "8");
    EXPECT_EQ(d.EditLEFT->text(), "0");
    EXPECT_EQ(d.EditTOP->text(), "0.177");
    EXPECT_EQ(d.EditLABELWIDTH->text(), "2.756");
    EXPECT_EQ(d.EditLABELHEIGHT->text(), "1.417");
    EXPECT_EQ(d.EditHGAP->text(), "0.079");
    EXPECT_EQ(d.EditVGAP->text(), "-0.1");
    // The units label sits centred across the panel, also after the panel was laid out anew.
    EXPECT_EQ(d.LabelUNITS->x(), (d.PanelBASE->width() - d.LabelUNITS->width()) / 2);
    d.PanelBASE->resize(d.PanelBASE->width() + 61, d.PanelBASE->height());
    EXPECT_EQ(d.LabelUNITS->x(), (d.PanelBASE->width() - d.LabelUNITS->width()) / 2);
    // Filling again after a unit change relabels the dialog and converts again: 4500 um is "0.45"
    // cm.
    useUnit(TUnits::Centimetres);
    d.FILL(t);
    EXPECT_EQ(d.LabelUNITS->text(), "Units = cm.");
    EXPECT_EQ(d.LabelPAPERHEIGHT->text(), "Paper height = 29.7");
    EXPECT_EQ(d.EditTOP->text(), "0.45");
}

struct LayoutOkCase {
    const char* what;
    QStringList texts; // across, down, left, top, width, height, hgap, vgap
    QString message; // empty: accepted
    const char* focus; // the edit that has the focus after a refusal
};

class LayoutOk : public LayoutDialog, public ::testing::WithParamInterface<LayoutOkCase> { };

// A refusal gives one Error box with only an Ok button and leaves the dialog open. The focus goes
// to the edit whose text failed. Fit failures name no edit, so focus is not checked for them.
TEST_P(LayoutOk, ReportsTheFirstProblemAndFocusesItsEdit)
{
    const LayoutOkCase& c = GetParam();
    d.FILL(t);
    showAnd(d, [&] {
        setEdits(c.texts);
        d.OKBtnClick();
    });
    if (c.message.isEmpty()) {
        EXPECT_FALSE(d.isVisible()) << c.what;
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
        EXPECT_TRUE(prompt.boxes.empty()) << c.what;
        return;
    }
    EXPECT_TRUE(d.isVisible()) << c.what;
    ASSERT_EQ(prompt.boxes.size(), 1u) << c.what;
    EXPECT_EQ(prompt.boxes[0].text, c.message) << c.what;
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error) << c.what;
    EXPECT_EQ(prompt.boxes[0].buttons, int(Prompt::Button::Ok)) << c.what;
    if (c.focus) {
        ASSERT_TRUE(d.focusWidget()) << c.what;
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus) << c.what;
    }
}

// Against the SetUp template, 0.001 mm of left margin pushes the width to 210.001 mm, and a top of
// 9.001 mm pushes the height to 297.001 mm. The edits are checked in order and only the first bad
// one is reported. Counts and lengths are capped at 10000. A 32-bit overflow such as 2147483648,
// or 2147484 mm (2147484000 um), is reported as too large rather than unparsable.
INSTANTIATE_TEST_SUITE_P(Table, LayoutOk,
    ::testing::Values(
        LayoutOkCase { "exact fit", { "3", "8", "0", "4.5", "70", "36", "0", "0" }, {}, nullptr },
        LayoutOkCase { "a micrometre over the right edge",
            { "3", "8", "0.001", "4.5", "70", "36", "0", "0" }, "Labels do not fit on page.",
            nullptr },
        LayoutOkCase { "a micrometre over the bottom edge",
            { "3", "8", "0", "9.001", "70", "36", "0", "0" }, "Labels do not fit on page.",
            nullptr },
        LayoutOkCase {
            "zero across and down pass", { "0", "0", "0", "0", "0", "0", "0", "0" }, {}, nullptr },
        LayoutOkCase { "blanks, a bare point and a trailing point",
            { " 2 ", "1", ".5", "0.", "100", "100", "9.5", "0" }, {}, nullptr },
        LayoutOkCase { "a fractional count", { "2.5", "8", "0", "0", "70", "36", "0", "0" },
            "Labels across: '2.5' is not a valid positive integer", "EditNUMACROSS" },
        LayoutOkCase { "a negative margin", { "3", "8", "-3", "0", "70", "36", "0", "0" },
            "Left margin: '-3' is not a valid positive number", "EditLEFT" },
        LayoutOkCase { "only the first failing row is reported",
            { "3", "x", "-3", "0", "70", "36", "0", "0" },
            "Labels down: 'x' is not a valid positive integer", "EditNUMDOWN" },
        LayoutOkCase { "an empty edit", { "3", "8", "0", "0", "70", "", "0", "0" },
            "Label height: '' is not a valid positive number", "EditLABELHEIGHT" },
        LayoutOkCase { "a comma", { "3", "8", "0", "0", "70", "36", "0", "0,5" },
            "Vertical gap: '0,5' is not a valid positive number", "EditVGAP" },
        LayoutOkCase { "a count beyond 32 bits is too large",
            { "2147483648", "8", "0", "0", "70", "36", "0", "0" },
            "Labels across: '2147483648' is too large: the largest value allowed is 10000.",
            "EditNUMACROSS" },
        LayoutOkCase { "the largest count converts and then does not fit",
            { "10000", "8", "0", "0", "70", "36", "0", "0" }, "Labels do not fit on page.",
            nullptr },
        LayoutOkCase { "a length beyond 32 bits of micrometres is too large",
            { "1", "1", "0", "0", "70", "36", "2147484", "0" },
            "Horizontal gap: '2147484' is too large: the largest value allowed is 10000.",
            "EditHGAP" },
        // Layouts that fit but that the job file reader refuses: they could be saved and never
        // opened again.
        LayoutOkCase { "20,000 labels across of width 0",
            { "20000", "1", "0", "0", "0", "36", "0", "0" },
            "Labels across: '20000' is too large: the largest value allowed is 10000.",
            "EditNUMACROSS" },
        LayoutOkCase { "0 labels down with a label 20 m high",
            { "1", "0", "0", "0", "70", "20000", "0", "0" },
            "Label height: '20000' is too large: the largest value allowed is 10000.",
            "EditLABELHEIGHT" },
        LayoutOkCase { "margins of 20 m with 0 across",
            { "0", "0", "20000", "0", "0", "0", "0", "0" },
            "Left margin: '20000' is too large: the largest value allowed is 10000.", "EditLEFT" },
        LayoutOkCase { "a gap of 20 m with 0 down", { "0", "0", "0", "0", "0", "0", "0", "20000" },
            "Vertical gap: '20000' is too large: the largest value allowed is 10000.", "EditVGAP" },
        LayoutOkCase { "the bounds themselves pass with nothing across or down",
            { "0", "0", "10000", "10000", "10000", "10000", "10000", "10000" }, {}, nullptr }));

// The template's paper is Letter in landscape. The dialog stores counts and lengths only, leaving
// the paper size and the landscape flag as they were.
TEST_F(LayoutDialog, EditLayoutStoresTheValuesInInchesAndMarksTheJob)
{
    useUnit(TUnits::Inches);
    TJOB job;
    job.MAKENEWTEMPLATE(215900, 279400);
    job.TEMPLATE().SETLANDSCAPE(true);
    job.TEMPLATE().ALTERED = false;
    job.setALTERED(false);
    const bool stored = runEditLayout(d, job, scripted([&] {
        EXPECT_EQ(d.LabelPAPERWIDTH->text(), "Paper width = 8.5");
        setEdits({ "3", "10", "0.1875", "0.5", "2.625", "1", "0.125", "0" });
        d.OKBtnClick();
    }));
    ASSERT_TRUE(stored);
    const TTEMPLATE& s = job.TEMPLATE();
    EXPECT_EQ(s.NUMACROSS, 3);
    EXPECT_EQ(s.NUMDOWN, 10);
    EXPECT_EQ(s.MULEFT, 4763); // 0.1875 in. = 4762.5 um, the half away from zero
    // Converted from inches at 25400 um each: 0.5 gives 12700, 2.625 gives 66675, 1 gives 25400
    // and 0.125 gives 3175.
    EXPECT_EQ(s.MUTOP, 12700);
    EXPECT_EQ(s.MULABELWIDTH, 66675);
    EXPECT_EQ(s.MULABELHEIGHT, 25400);
    EXPECT_EQ(s.MUHGAP, 3175);
    EXPECT_EQ(s.MUVGAP, 0);
    EXPECT_EQ(s.PAPERMUWIDTH, 215900);
    EXPECT_EQ(s.PAPERMUHEIGHT, 279400);
    EXPECT_TRUE(s.LANDSCAPE);
    EXPECT_TRUE(s.ALTERED);
    EXPECT_TRUE(job.ALTERED());
}

// A length shown in inches is rounded to thousandths; an edit the user did not touch gives back the
// exact value, and only an edited one is converted from its text.
TEST_F(LayoutDialog, UntouchedLengthsKeepTheirExactValueInInches)
{
    // The left margin of 7200 um is 0.28346 in, shown as "0.283". The horizontal gap of 2500 um
    // would become 2489 if "0.098" were converted back.
    useUnit(TUnits::Inches);
    TJOB job;
    job.MAKENEWTEMPLATE(210000, 297000);
    TTEMPLATE& s = job.TEMPLATE();
    s.NUMACROSS = 3;
    s.NUMDOWN = 7;
    s.MULEFT = 7200;
    s.MUTOP = 15150;
    s.MULABELWIDTH = 63500;
    s.MULABELHEIGHT = 38100;
    s.MUHGAP = 2500;
    s.MUVGAP = 0;
    ASSERT_TRUE(runEditLayout(d, job, scripted([&] {
        EXPECT_EQ(d.EditLEFT->text(), "0.283");
        d.OKBtnClick();
    })));
    EXPECT_EQ(s.MULEFT, 7200);
    EXPECT_EQ(s.MUTOP, 15150);
    EXPECT_EQ(s.MUHGAP, 2500);
    EXPECT_EQ(s.MULABELWIDTH, 63500);

    // Typed again as shown, a text counts as typed: the user chose that value.
    ASSERT_TRUE(runEditLayout(d, job, scripted([&] {
        // "0.2830" is converted from its text: 0.283 x 25400 = 7188.2, stored as 7188. The
        // untouched gap still keeps its exact 2500.
        d.EditLEFT->setText("0.2830");
        d.EditTOP->setText("0.5");
        d.OKBtnClick();
    })));
    EXPECT_EQ(s.MULEFT, 7188);
    EXPECT_EQ(s.MUTOP, 12700);
    EXPECT_EQ(s.MUHGAP, 2500);
}

// The largest length named in inches is one the dialog takes.
TEST_F(LayoutDialog, TheLargestLengthNamedInInchesIsAccepted)
{
    // The 10 m paper height leaves the fit test no reason to refuse, so only the length limit
    // decides. That limit is 10000 mm, or 10000000 um.
    useUnit(TUnits::Inches);
    t.MUTOP = 0;
    t.PAPERMUHEIGHT = 10000000;
    d.FILL(t);
    showAnd(d, [&] {
        setEdits({ "0", "1", "0", "0", "0", "393.701", "0", "0" });
        d.OKBtnClick();
    });
    // 393.701 in is 10000005 um, just over the limit. The message names 393.7 instead of rounding
    // 393.7008 up to thousandths, and the next OK shows that the named value is taken.
    EXPECT_EQ(prompt.texts(),
        QStringList {
            "Label height: '393.701' is too large: the largest value allowed is 393.7." });
    prompt.boxes.clear();
    setEdits({ "0", "1", "0", "0", "0", "393.7", "0", "0" });
    d.OKBtnClick();
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(LayoutDialog, EditLayoutCancelledLeavesTemplateAndFlags)
{
    TJOB job;
    job.MAKENEWTEMPLATE(210000, 297000);
    job.TEMPLATE().NUMACROSS = 2;
    job.TEMPLATE().ALTERED = false;
    job.setALTERED(false);
    // First a layout that does not fit, then Cancel.
    const bool stored = runEditLayout(d, job, scripted([&] {
        setEdits({ "4", "1", "0", "0", "70", "36", "0", "0" });
        d.OKBtnClick();
        d.CancelBtnClick();
    }));
    EXPECT_FALSE(stored);
    EXPECT_EQ(prompt.texts(), QStringList { "Labels do not fit on page." });
    EXPECT_EQ(job.TEMPLATE().NUMACROSS, 2);
    // The new template's label width of 0 survives, so nothing the refused OK converted reached
    // the template.
    EXPECT_EQ(job.TEMPLATE().MULABELWIDTH, 0);
    EXPECT_FALSE(job.TEMPLATE().ALTERED);
    EXPECT_FALSE(job.ALTERED());
}

// FNNUMBERSMAKESENSE converts the edits into the dialog's own fields before it tests the fit. A
// failed fit keeps those converted values and writes its reason into the message, replacing the
// earlier text.
TEST_F(LayoutDialog, FieldsKeepWhatWasConvertedWhenTheTestFails)
{
    d.FILL(t);
    setEdits({ "4", "1", "0", "0", "70", "36", "0", "0" });
    QString message = "stale";
    EXPECT_FALSE(d.FNNUMBERSMAKESENSE(message));
    EXPECT_EQ(message, "Labels do not fit on page.");
    EXPECT_EQ(d.NUMACROSS, 4);
    EXPECT_EQ(d.MULABELWIDTH, 70000);
    setEdits({ "3", "1", "0", "0", "70", "36", "0", "0" });
    // On success the message is cleared rather than left holding the previous reason.
    EXPECT_TRUE(d.FNNUMBERSMAKESENSE(message));
    EXPECT_TRUE(message.isEmpty());
}

// --- Scale ---------------------------------------------------------------------------------

struct ScaleShowCase {
    // The zoom before the run, the percentage the edit shows, the track bar position, and the zoom
    // after OK.
    double zoom;
    QString text;
    int position;
    double afterOk;
};

class ScaleShow : public DialogTest, public ::testing::WithParamInterface<ScaleShowCase> { };

TEST_P(ScaleShow, ShowsThePercentageAndOkKeepsTheTrackBarsValue)
{
    const ScaleShowCase& c = GetParam();
    PREVIEWCONTEXT().FONTSCALE = c.zoom;
    TFormSCALE d;
    EXPECT_TRUE(runScale(d, scripted([&] {
        EXPECT_EQ(d.EditSCALE->text(), c.text) << c.zoom;
        EXPECT_EQ(d.TrackBarSCALE->value(), c.position) << c.zoom;
        d.OKBtnClick();
    })));
    // OK takes the track bar's value, not the edit's. A zoom of 2.5 shows "250", but the track bar
    // stops at 200 and OK gives 2.0. A zoom of 0.05 gives 0.1 from the position 10.
    EXPECT_DOUBLE_EQ(PREVIEWCONTEXT().FONTSCALE, c.afterOk) << c.zoom;
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleShow,
    ::testing::Values(ScaleShowCase { 1.0, "100", 100, 1.0 },
        ScaleShowCase { 2.5, "250", 200, 2.0 }, ScaleShowCase { 0.05, "5", 10, 0.1 },
        ScaleShowCase { 12.0, "120", 120, 1.2 }, ScaleShowCase { 0.37, "37", 37, 0.37 },
        // 112.5 percent: the half goes to the even neighbour.
        ScaleShowCase { 1.125, "112", 112, 1.12 }, ScaleShowCase { 1.136, "114", 114, 1.14 },
        ScaleShowCase { -0.5, "50", 50, 0.5 }, ScaleShowCase { 1e30, "214", 200, 2.0 }));

// Moving the track bar and then cancelling leaves the zoom as it was. The dialog is not placed
// from saved settings and has a fixed size.
TEST_F(DialogTest, ScaleCancelKeepsTheZoom)
{
    PREVIEWCONTEXT().FONTSCALE = 2.5;
    TFormSCALE d;
    EXPECT_FALSE(runScale(d, scripted([&] {
        d.TrackBarSCALE->setValue(50);
        d.CancelBtnClick();
    })));
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 2.5);
    EXPECT_FALSE(d.SAVEDESKTOP);
    EXPECT_EQ(d.size(), QSize(313, 214));
}

TEST_F(DialogTest, WithoutAScriptTheDialogRunsItsOwnModalLoop)
{
    TFormSCALE d;
    // A zero-delay timer fires only once an event loop runs, which here is the dialog's own modal
    // loop entered by runScale. The button is clicked for real rather than through the handler.
    QTimer::singleShot(0, &d, [&] {
        d.TrackBarSCALE->setValue(150);
        d.OKBtn->click();
    });
    EXPECT_TRUE(runScale(d));
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 1.5);
    // Esc and the close box end the dialog as Cancel does.
    QTimer::singleShot(0, &d, [&] {
        d.TrackBarSCALE->setValue(50);
        d.close();
    });
    // close() ends the dialog the way Cancel does, so runScale returns false and the 1.5 zoom from
    // the first run stays.
    EXPECT_FALSE(runScale(d));
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 1.5);
}

// A file dialog run through the modal seam in its own loop: the list of completions that its name
// field shows goes with it, after Enter on the list and after a close under the list, twice in a
// row. (The program's picture dialog is used again and again in formformat_test.cpp.)
TEST_F(DialogTest, AFileDialogsNameListGoesWithItInItsOwnModalLoop)
{
    const QString folder = tempPath("names");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : { "week1.txt", "week2.txt" })
        ASSERT_TRUE(writeFileBytes(folder + u'/' + QString::fromLatin1(name), "x"));
    // The program's file dialogs belong to a window, as these do.
    QWidget owner;
    owner.show();
    const struct {
        const char* name;
        bool enter;
        int result;
    } rows[] = { { "Enter on the list", true, QDialog::Accepted },
        { "closed under the list", false, QDialog::Rejected } };
    for (const auto& row : rows)
        for (int use = 1; use <= 2; ++use) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(use);
            QFileDialog d(&owner);
            // A Qt-drawn dialog rather than the native one, so its name field and completion list
            // are widgets the test can type into and press keys on.
            d.setOption(QFileDialog::DontUseNativeDialog);
            d.setFileMode(QFileDialog::ExistingFile);
            d.setDirectory(folder);
            bool listShown = false;
            // The script runs once the modal loop has started. It records whether the completion
            // list appeared, then either presses Return on that popup to choose the file and
            // accept, or rejects the dialog while the list is still open.
            QTimer::singleShot(0, &d, [&] {
                listShown = typeIntoNameField(d, "week1.txt") != nullptr;
                if (listShown && row.enter)
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
                else
                    d.reject();
            });
            // A dialog that stays open fails the row rather than the whole run.
            QTimer guard;
            guard.setSingleShot(true);
            // If the script fails to end the dialog, this timer rejects it after ten seconds and
            // records a failure, so showModal still returns.
            QObject::connect(&guard, &QTimer::timeout, &d, [&] {
                ADD_FAILURE() << "the dialog stayed open";
                d.reject();
            });
            guard.start(10000);
            EXPECT_EQ(showModal(d), row.result);
            EXPECT_TRUE(listShown);
            // After the dialog ends, no completion list is left showing, on either use of either
            // row.
            EXPECT_FALSE(completionsShowing());
            if (row.enter) {
                EXPECT_EQ(d.selectedFiles(), QStringList { folder + "/week1.txt" });
            }
        }
}

// The track bar and the edit update each other. Non-digits are dropped from the edit, so "1a2"
// becomes "12". A value past the track bar's 200 maximum moves the bar to its end, and the bar
// writes "200" back.
TEST_F(DialogTest, ScaleTrackBarAndEditFollowEachOther)
{
    TFormSCALE d;
    showAnd(d);
    d.TrackBarSCALE->setValue(37);
    EXPECT_EQ(d.EditSCALE->text(), "37");
    d.EditSCALE->setText("150");
    EXPECT_EQ(d.TrackBarSCALE->value(), 150);
    d.EditSCALE->setText("1a2");
    EXPECT_EQ(d.EditSCALE->text(), "12");
    EXPECT_EQ(d.TrackBarSCALE->value(), 12);
    // The track bar moving to its end writes its position back.
    d.EditSCALE->setText("999");
    EXPECT_EQ(d.EditSCALE->text(), "200");
    EXPECT_EQ(d.TrackBarSCALE->value(), 200);
    d.OKBtnClick();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 2.0);
}

TEST_F(DialogTest, ScaleEmptiedEdit)
{
    TFormSCALE d;
    showAnd(d);
    d.OKBtn->setFocus(); // the text is set whole, not typed
    ASSERT_EQ(d.TrackBarSCALE->value(), 100);
    // The first clear moves the track bar from 100 to its minimum of 10, and the bar writes "10"
    // back. The second clear leaves the bar at 10, so no write-back happens and the edit stays
    // empty. OK then gives 0.1.
    d.EditSCALE->clear();
    EXPECT_EQ(d.TrackBarSCALE->value(), 10);
    EXPECT_EQ(d.EditSCALE->text(), "10");
    d.EditSCALE->clear();
    EXPECT_EQ(d.TrackBarSCALE->value(), 10);
    EXPECT_EQ(d.EditSCALE->text(), "");
    d.OKBtnClick();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 0.1);
}

// Typed digit by digit, a number is taken as typed: its first digit is not pulled up to 10.
TEST_F(DialogTest, ScaleTakesTypedNumbersAsTyped)
{
    struct Case {
        const char* typed;
        QString shown;
        int position;
    } cases[] = { { "50", "50", 50 }, { "75", "75", 75 }, { "25", "25", 25 }, { "150", "150", 150 },
        { "5", "5", 100 }, { "", "", 100 } };
    for (const Case& c : cases) {
        TFormSCALE d;
        d.show();
        QApplication::setActiveWindow(&d);
        d.EditSCALE->setFocus();
        // Focus arrives through the window system after setActiveWindow, so the test waits for it
        // before sending keys.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.EditSCALE->hasFocus(); }, 2000));
        d.EditSCALE->selectAll();
        QTest::keyClick(d.EditSCALE, Qt::Key_Backspace);
        QTest::keyClicks(d.EditSCALE, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.EditSCALE->text(), c.shown) << c.typed;
        EXPECT_EQ(d.TrackBarSCALE->value(), c.position) << c.typed;
    }
    // Below the range when the edit loses the focus: the track bar moves to 10 and shows it.
    TFormSCALE d;
    d.show();
    QApplication::setActiveWindow(&d);
    d.EditSCALE->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.EditSCALE->hasFocus(); }, 2000));
    d.EditSCALE->selectAll();
    QTest::keyClicks(d.EditSCALE, "5");
    // Moving the focus away from the edit applies the minimum: "5" becomes 10 on the bar and "10"
    // in the edit.
    d.OKBtn->setFocus();
    EXPECT_EQ(d.TrackBarSCALE->value(), 10);
    EXPECT_EQ(d.EditSCALE->text(), "10");
    // An emptied edit still at OK: the track bar goes to 10, OK sets 0.1.
    d.EditSCALE->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.EditSCALE->hasFocus(); }, 2000));
    d.EditSCALE->selectAll();
    QTest::keyClicks(d.EditSCALE, "70");
    d.EditSCALE->selectAll();
    QTest::keyClick(d.EditSCALE, Qt::Key_Backspace);
    EXPECT_EQ(d.TrackBarSCALE->value(), 70);
    // Emptying the edit left the bar at 70. OK then moves it to 10 and stores 0.1.
    d.OKBtnClick();
    EXPECT_EQ(d.TrackBarSCALE->value(), 10);
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 0.1);
}

TEST_F(DialogTest, ScaleSpinnerStepsTheEditWithinItsOwnRange)
{
    PREVIEWCONTEXT().FONTSCALE = 2.0;
    TFormSCALE d;
    showAnd(d);
    // The spinner reaches 201 and later 500, while the track bar stays at its 200 maximum. OK
    // takes the bar, so the zoom stays 2.0.
    d.UpDownSCALE->upButton()->click();
    EXPECT_EQ(d.EditSCALE->text(), "201");
    EXPECT_EQ(d.TrackBarSCALE->value(), 200);
    for (int i = 0; i < 400; ++i)
        d.UpDownSCALE->step(1);
    EXPECT_EQ(d.EditSCALE->text(), "500");
    d.OKBtnClick();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 2.0);

    d.EditSCALE->setText("11");
    // From "11", two steps down stop at 10, the lower end that the spinner and the bar share.
    d.UpDownSCALE->downButton()->click();
    d.UpDownSCALE->downButton()->click();
    EXPECT_EQ(d.EditSCALE->text(), "10");
    EXPECT_EQ(d.TrackBarSCALE->value(), 10);
    // Below the spinner's range the first step lands on its lower end.
    d.EditSCALE->setText("5");
    d.UpDownSCALE->step(1);
    EXPECT_EQ(d.EditSCALE->text(), "10");
}

TEST_F(DialogTest, ScaleOkKeepsTheZoomWithinTheMainWindowsLimits)
{
    // The dialog is built with the main window's zoom limits of 0.5 and 1.5. A bar at 20 gives
    // 0.2, stored as 0.5, and a bar at 190 gives 1.9, stored as 1.5.
    TFormSCALE d(0.5, 1.5);
    showAnd(d);
    d.TrackBarSCALE->setValue(20);
    d.OKBtnClick();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 0.5);
    showAnd(d);
    d.TrackBarSCALE->setValue(190);
    d.OKBtnClick();
    EXPECT_EQ(PREVIEWCONTEXT().FONTSCALE, 1.5);
}

// --- Units ---------------------------------------------------------------------------------

struct UnitsCase {
    // The unit before the run, the object name of the radio button expected to be checked at show,
    // the object name of the one the script checks, and the unit expected afterwards.
    TUnits current;
    const char* selectedAtShow;
    const char* chosen;
    TUnits written;
};

class SetUnits : public DialogTest, public ::testing::WithParamInterface<UnitsCase> { };

TEST_P(SetUnits, SelectsTheCurrentUnitAndWritesTheChosenOne)
{
    const UnitsCase& c = GetParam();
    useUnit(c.current);
    TFormSETUNITS d;
    // runSetUnits returns true only when OK wrote a unit different from the one before. Choosing
    // the current unit again returns false.
    const bool changed = runSetUnits(d, scripted([&] {
        EXPECT_EQ(d.RBINCHES->text(), "inches");
        EXPECT_EQ(d.RBCENTIMETERS->text(), "centimeters");
        EXPECT_EQ(d.RBMILIMETERS->text(), "milimeters");
        // The buttons are found by object name, so the table's strings must match the dialog's
        // object names.
        auto* selected = d.findChild<QRadioButton*>(c.selectedAtShow);
        ASSERT_TRUE(selected);
        EXPECT_TRUE(selected->isChecked());
        EXPECT_EQ(d.focusWidget(), d.OKBtn);
        d.findChild<QRadioButton*>(c.chosen)->setChecked(true);
        d.OKBtnClick();
    }));
    EXPECT_EQ(globals().CURRENTUNITS, c.written);
    EXPECT_EQ(changed, c.written != c.current);
}

INSTANTIATE_TEST_SUITE_P(Table, SetUnits,
    ::testing::Values(UnitsCase { TUnits::Millimetres, "RBMILIMETERS", "RBINCHES", TUnits::Inches },
        UnitsCase { TUnits::Inches, "RBINCHES", "RBCENTIMETERS", TUnits::Centimetres },
        UnitsCase { TUnits::Centimetres, "RBCENTIMETERS", "RBMILIMETERS", TUnits::Millimetres },
        UnitsCase { TUnits::Millimetres, "RBMILIMETERS", "RBMILIMETERS", TUnits::Millimetres }));

// A unit byte outside the enumeration selects no button; OK without a choice then gives inches,
// which the next show selects.
TEST_F(DialogTest, SetUnitsWithAUnitOutsideTheEnumeration)
{
    useUnit(static_cast<TUnits>(3));
    TFormSETUNITS d;
    // OK with no button checked counts as a change, and inches is the unit written.
    EXPECT_TRUE(runSetUnits(d, scripted([&] {
        for (const QRadioButton* b : { d.RBINCHES, d.RBCENTIMETERS, d.RBMILIMETERS })
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_EQ(d.RBINCHES->text(), "inches");
        d.OKBtnClick();
    })));
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Inches);
    // The second run shows inches checked. OK keeps it unchanged, so the run returns false.
    EXPECT_FALSE(runSetUnits(d, scripted([&] {
        EXPECT_TRUE(d.RBINCHES->isChecked());
        d.OKBtnClick();
    })));
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Inches);
}

// With a unit byte outside the enumeration a dialog names no unit, shows its lengths as 0 and says
// once for each that the unit is not catered for.
TEST_F(DialogTest, LengthsInAUnitOutsideTheEnumeration)
{
    useUnit(static_cast<TUnits>(3));
    TFormLAYOUT layout;
    TTEMPLATE t;
    t.MUHGAP = 2000;
    t.MUVGAP = 3000;
    layout.FILL(t);
    EXPECT_EQ(layout.LabelUNITS->text(), "Units = ");
    EXPECT_EQ(layout.EditHGAP->text(), "0");
    EXPECT_EQ(layout.EditVGAP->text(), "0");
    ASSERT_FALSE(prompt.boxes.empty());
    // Every recorded box carries the same text, and at least one box was shown.
    for (const auto& box : prompt.boxes)
        EXPECT_EQ(box.text,
            "Current units not catered for in\n\rFUNCTION FNMUTOCURRENTUNIT in UTILSMATH");
}

// A typed length converts in each unit up to the largest that 32 bits of micrometres hold, and
// nothing beyond, so that no value the user typed becomes another. A unit outside the
// enumeration has no such limit: the conversion tells of it and gives 0.
TEST_F(DialogTest, TypedLengthsUpToThe32BitLimitInEachUnit)
{
    struct Case {
        TUnits unit;
        const char* text;
        std::optional<Micrometre> mu;
        std::size_t boxes;
    };
    // The largest values are 2147483.647 mm = 2147483647 um, 84546.6 in = 2147483640 um and
    // 214748.364 cm = 2147483640 um. One further digit goes past 2147483647 and gives no value.
    // The unit outside the enumeration gives 0 with one box.
    const Case cases[] = {
        { TUnits::Millimetres, "2147483.647", 2147483647, 0 },
        { TUnits::Millimetres, "2147483.648", std::nullopt, 0 },
        { TUnits::Millimetres, "-2147483.647", -2147483647, 0 },
        { TUnits::Inches, "84546.6", 2147483640, 0 },
        { TUnits::Inches, "84546.61", std::nullopt, 0 },
        { TUnits::Centimetres, "214748.364", 2147483640, 0 },
        { TUnits::Centimetres, "214748.3648", std::nullopt, 0 },
        { static_cast<TUnits>(3), "2147483.648", 0, 1 },
    };
    for (const Case& c : cases) {
        useUnit(c.unit);
        prompt.boxes.clear();
        EXPECT_EQ(currentUnitTextToMu(c.text), c.mu) << c.text;
        EXPECT_EQ(prompt.boxes.size(), c.boxes) << c.text;
    }
}

TEST_F(DialogTest, SetUnitsCancelKeepsTheUnitAndTheNextFillUsesANewOne)
{
    TFormSETUNITS d;
    EXPECT_FALSE(runSetUnits(d, scripted([&] {
        d.RBCENTIMETERS->setChecked(true);
        d.CancelBtnClick();
    })));
    // The cancelled choice of centimetres was not written.
    EXPECT_EQ(globals().CURRENTUNITS, TUnits::Millimetres);
    EXPECT_TRUE(runSetUnits(d, scripted([&] {
        // Nothing chosen before the Cancel survives it.
        EXPECT_TRUE(d.RBMILIMETERS->isChecked());
        d.RBINCHES->setChecked(true);
        d.OKBtnClick();
    })));
    // A layout dialog filled after the change uses inches: 2000 um is "0.079".
    TFormLAYOUT layout;
    TTEMPLATE t;
    t.MUHGAP = 2000;
    layout.FILL(t);
    EXPECT_EQ(layout.EditHGAP->text(), "0.079");
}

// --- All four ------------------------------------------------------------------------------

struct WindowCase {
    // The expected object name, a factory for the dialog, its window title, and whether it saves
    // its placement.
    const char* name;
    std::function<std::unique_ptr<TBaseFormOf<QDialog>>()> make;
    const char* title;
    bool saveDesktop;
};

class DialogWindows : public DialogTest, public ::testing::WithParamInterface<WindowCase> { };

TEST_P(DialogWindows, CentredAtFirstShowWithOkAndCancelCentredOnTheBar)
{
    const WindowCase& c = GetParam();
    std::unique_ptr<TBaseFormOf<QDialog>> d = c.make();
    EXPECT_EQ(d->objectName(), c.name);
    EXPECT_EQ(d->windowTitle(), c.title);
    EXPECT_EQ(d->SAVEDESKTOP, c.saveDesktop);
    // A restored placement does not stop the centring at the first show of a run.
    d->FIRSTTIME = false;
    d->setGeometry(5, 6, d->width(), d->height());
    d->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect g = d->geometry();
    EXPECT_EQ(g.x(), (screen.width() - g.width()) / 2) << c.name;
    EXPECT_EQ(g.y(), (screen.height() - g.height()) / 2) << c.name;
    d->hide();
    // After the first show, a later show keeps the position it is given.
    d->setGeometry(7, 8, g.width(), g.height());
    d->show();
    EXPECT_EQ(d->geometry().topLeft(), QPoint(7, 8)) << c.name;

    auto* ok = d->findChild<QPushButton*>("OKBtn");
    auto* cancel = d->findChild<QPushButton*>("CancelBtn");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_TRUE(ok->isDefault());
    auto* bar = qobject_cast<BottomBar*>(ok->parentWidget());
    ASSERT_TRUE(bar);
    // OK and Cancel sit on a BottomBar, 16 pixels apart, with the pair centred on the bar. OK's x
    // may not fall below 0 on a narrow bar.
    EXPECT_EQ(cancel->x() - (ok->x() + ok->width()), 16) << c.name;
    EXPECT_EQ(ok->x(), (bar->width() - 2 * ok->width() - 16) / 2) << c.name;
    EXPECT_GE(ok->x(), 0) << c.name;
}

// The last argument names each instance after the dialog's object name, so a failure shows which
// dialog it was. Googletest requires such names to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DialogWindows,
    ::testing::Values(WindowCase { "FormNEWPAPER", [] { return std::make_unique<TFormNEWPAPER>(); },
                          "Select paper type", false },
        WindowCase {
            "FormLAYOUT", [] { return std::make_unique<TFormLAYOUT>(); }, "Edit layout", true },
        WindowCase {
            "FormSCALE", [] { return std::make_unique<TFormSCALE>(); }, "Set page scale", false },
        WindowCase {
            "FormSETUNITS", [] { return std::make_unique<TFormSETUNITS>(); }, "Set units", false },
        WindowCase { "FormCALIBPRN", [] { return std::make_unique<TFormCALIBPRN>(); },
            "Calibrate printer", true }),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// --- Tab order ------------------------------------------------------------------------------

// The keyboard goes through each dialog in the order the user fills it.
TEST_F(DialogTest, TabGoesThroughEachDialogInItsOrder)
{
    TFormNEWPAPER paper;
    TFormLAYOUT layout;
    TFormCALIBPRN calibration;
    // The expected focus order from the first widget. In the paper dialog the preset list comes
    // after Cancel, and the layout dialog starts at its buttons.
    const std::pair<QDialog*, std::vector<QWidget*>> dialogs[] = {
        { &paper,
            { paper.EditWIDTH, paper.EditHEIGHT, paper.OKBtn, paper.CancelBtn,
                paper.ComboBoxPAPER } },
        { &layout,
            { layout.OKBtn, layout.CancelBtn, layout.EditNUMACROSS, layout.EditNUMDOWN,
                layout.EditLEFT, layout.EditTOP, layout.EditLABELWIDTH, layout.EditLABELHEIGHT,
                layout.EditHGAP, layout.EditVGAP } },
        { &calibration,
            // (its print button is off while no printer is chosen)
            { calibration.EditWIDTH, calibration.EditHEIGHT, calibration.EditLEFT,
                calibration.EditTOP, calibration.OKBtn, calibration.CancelBtn } },
    };
    for (const auto& [dialog, order] : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        QApplication::setActiveWindow(dialog);
        // Key presses go to the focus widget of the active window, so the test waits for the
        // dialog to become active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QWidget* first = order.front();
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 1000));
        std::vector<QWidget*> seen { QApplication::focusWidget() };
        // One Tab per remaining widget, recording where the focus lands each time. The whole
        // sequence is compared at once, so a skipped or repeated widget shows up in place.
        while (seen.size() < order.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(seen, order);
        dialog->hide();
    }
}
}
