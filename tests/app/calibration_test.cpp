/*
 * Tests the printer calibration dialog and its helpers against a fake printer whose pages are
 * drawn onto a recording canvas. The fixture wires the dialog's printer callbacks to its own
 * fields, so a test can change the printer name, mark a print as running, count pages, or read the
 * last page. type() sets an edit's text and runs that edit's exit test. calibrate() runs the modal
 * command with scripted typing and then presses a button. The tests cover: the reference values
 * shown in each unit; the shift, scale and stamp stored under the printer's section; refused and
 * bounded input; the stored values that printing picks up; the test page geometry; the arrowheads;
 * and the day-number stamp.
 */
#include "calibrationpage.h"
#include "formcalibprn.h"
#include "recordingcanvas.h"
#include "scripteddialog.h"
#include "testsupport.h"
#include "windowtest.h"

#include "drawcontext.h"
#include "job.h"
#include "jobinfo.h"
#include "labeltemplate.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "registry.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
using Kind = RecordingCanvas::Kind;

// The printer of the tests: a name with both key separators in it, 600 dots per inch with the
// printable area 100 dots in from the paper's left and top edges, and every page drawn onto a
// recording canvas.
class CalibrationTest : public ProgramTest {
protected:
    // Each callback captures this, so a test can change printerName, printing or the page callback
    // after SetUp and the dialog sees the new values when it calls them.
    void SetUp() override
    {
        ProgramTest::SetUp();
        dialog = std::make_unique<TFormCALIBPRN>();
        dialog->printer.name = [this] { return printerName; };
        dialog->printer.isPrinting = [this] { return printing; };
        dialog->printer.printPage
            = [this](const std::function<void(const PrinterDescription&)>& draw) {
                  ++pages;
                  // Cleared on every page, so page holds only the latest one.
                  page.clear();
                  // The description handed to the drawing: name, 600 x 600 dots per inch,
                  // printable area 100 dots in on both axes, and the recording canvas.
                  draw({ printerName, 600, 600, 100, 100, &page });
                  return true;
              };
    }
    void TearDown() override
    {
        dialog.reset();
        ProgramTest::TearDown();
    }

    // A later test shows that this section is a single key step, even with the slash and backslash
    // in the name.
    QString section() const { return RegKeys::printer(printerName); }
    void stored(const QString& name, const QString& text) { WRITEREGSTRING(section(), name, text); }
    // "(none)" stands for a missing value, so a test can tell it apart from an empty stored text.
    QString storedText(const QString& name) { return readRegString(section(), name, "(none)"); }

    // Shows the dialog as the command does and leaves it open.
    void show() { dialog->show(); }
    // Types a text into an edit and leaves it (the edit's exit test).
    bool type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        // Each edit has its own exit test. Any edit other than the first three is treated as the
        // top edit.
        if (edit == dialog->EditWIDTH)
            return dialog->EditWIDTHExit();
        if (edit == dialog->EditHEIGHT)
            return dialog->EditHEIGHTExit();
        if (edit == dialog->EditLEFT)
            return dialog->EditLEFTExit();
        return dialog->EditTOPExit();
    }
    QStringList edits() const
    {
        return { dialog->EditWIDTH->text(), dialog->EditHEIGHT->text(), dialog->EditLEFT->text(),
            dialog->EditTOP->text() };
    }
    // The calibration command with the user's typing and the button pressed last.
    bool calibrate(
        std::function<void()> typing, QPushButton* TFormCALIBPRN::*button = &TFormCALIBPRN::OKBtn)
    {
        // The script types and then clicks the chosen button, OK unless another member is given.
        // The command returns true after OK and false after Cancel.
        ScopedModalRun run(scripted([&] {
            typing();
            (dialog.get()->*button)->click();
        }));
        return runCalibratePrinter(*dialog);
    }
    std::vector<QString> pageTexts() const
    {
        std::vector<QString> list;
        // Only text drawn into rectangles is listed; boxes, lines and arrowheads are other kinds.
        for (const auto& c : page.only({ Kind::TextRect }))
            list.push_back(c.text);
        return list;
    }

    std::unique_ptr<TFormCALIBPRN> dialog;
    QString printerName = "Office/Laser\\2";
    bool printing = false;
    int pages = 0;
    RecordingCanvas page;
};

TEST_F(CalibrationTest, NeverCalibratedPrinterShowsTheReferenceValuesInEachUnit)
{
    struct Case {
        TUnits unit;
        QStringList edits; // width, height, left, top
        QString desiredSize, desiredOffset;
    };
    // The reference is a 100 mm size and 50 mm offsets. In inches these are 100 / 25.4 = 3.937 and
    // 50 / 25.4 = 1.969, rounded to thousandths.
    const Case cases[] = {
        { TUnits::Millimetres, { "100", "100", "50", "50" }, "100 mm.", "50 mm." },
        { TUnits::Centimetres, { "10", "10", "5", "5" }, "10 cm.", "5 cm." },
        // The inch conversion works in whole thousandths.
        { TUnits::Inches, { "3.937", "3.937", "1.969", "1.969" }, "3.937 in.", "1.969 in." },
    };
    for (const Case& c : cases) {
        // The unit is global and is set before each show, because the show formats the edits from
        // it.
        globals().CURRENTUNITS = c.unit;
        show();
        EXPECT_EQ(edits(), c.edits);
        EXPECT_EQ(dialog->EditPRINTERNAME->text(), printerName);
        EXPECT_EQ(dialog->LabelCALIBRATED->text(), "Has not been calibrated yet.");
        EXPECT_EQ(dialog->CALIBRATEDTEXT, "Has not been calibrated yet.");
        EXPECT_EQ(dialog->DESIREDWIDTHTEXT, c.desiredSize);
        EXPECT_EQ(dialog->DESIREDHEIGHTTEXT, c.desiredSize);
        EXPECT_EQ(dialog->DESIREDLEFTTEXT, c.desiredOffset);
        EXPECT_EQ(dialog->DESIREDTOPTEXT, c.desiredOffset);
        EXPECT_EQ(dialog->LASTWIDTHTEXT, c.desiredSize);
        EXPECT_EQ(dialog->LabelLEFTUNITS->text(), UNITABBREVS[c.unit]);
        EXPECT_EQ(globals().PRNLEFTSHIFT, 0);
        EXPECT_EQ(globals().PRNSCALEY, 1.0);
        // Prints one page per unit, which is why three pages are counted at the end.
        dialog->ButtonPRINTCALIBPAGEClick();
        const auto texts = pageTexts();
        EXPECT_NE(
            std::find(texts.begin(), texts.end(), "Last calibrated: Has not been calibrated yet."),
            texts.end());
        dialog->hide();
    }
    EXPECT_EQ(pages, 3);
}

TEST_F(CalibrationTest, InstructionsBeginWithTheBriefStepsAndWrap)
{
    show();
    // Split at the text's own newlines only, so the long instruction lines stay whole here however
    // the widget wraps them.
    const QStringList lines = dialog->Memo1->toPlainText().split(u'\n');
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 6),
        QStringList({ "The BRIEF instructions:", "1. Print a test page.",
            "2. Measure width and height and enter measurements.", "3. Print another test page.",
            "4. Measure left and top (from edge of paper) and enter measurements.",
            "5. Press OK." }));
    EXPECT_TRUE(dialog->Memo1->isReadOnly());
    EXPECT_EQ(dialog->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_GE(dialog->width(), 459);
    EXPECT_GE(dialog->height(), 308);
    // A picture is saved only when the environment variable names a folder.
    const QString shots = qEnvironmentVariable("VINTOR_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        dialog->grab().save(shots + "/calibration_dialog.png");
}

TEST_F(CalibrationTest, MeasurementsBecomeShiftAndScaleAndComeBackAtTheNextShow)
{
    EXPECT_TRUE(calibrate([&] {
        EXPECT_TRUE(type(dialog->EditWIDTH, "101"));
        EXPECT_TRUE(type(dialog->EditHEIGHT, "99"));
        EXPECT_TRUE(type(dialog->EditLEFT, "51"));
        EXPECT_TRUE(type(dialog->EditTOP, "48"));
    }));
    EXPECT_TRUE(prompt.boxes.empty());
    // A shift is the reference minus the measurement, in micrometres: 50 - 51 mm gives -1000 and
    // 50 - 48 mm gives 2000. A scale is the reference over the measurement: 100/101 across and
    // 100/99 down.
    EXPECT_EQ(storedText("LeftShift"), "-1000");
    EXPECT_EQ(storedText("TopShift"), "2000");
    EXPECT_EQ(storedText("ScaleX"), "0.99009900990099");
    EXPECT_EQ(storedText("ScaleY"), "1.01010101010101");
    // 2026-03-14 15:09:26 local: 46095 days after 30 December 1899 and 54566 of 86400 seconds.
    EXPECT_EQ(storedText("DateTimeStamp"), "46095.6315509259");
    // The key is one step however the name is spelt.
    EXPECT_EQ(store().subkeys(globals().REGROOT + "\\Printers"),
        QStringList { escapeKeyStep(printerName) });
    // The globals that printing reads change at once, not only the stored texts.
    EXPECT_EQ(globals().PRNLEFTSHIFT, -1000);
    EXPECT_EQ(globals().PRNTOPSHIFT, 2000);
    EXPECT_DOUBLE_EQ(globals().PRNSCALEX, 100.0 / 101.0);
    EXPECT_DOUBLE_EQ(globals().PRNSCALEY, 100.0 / 99.0);

    // Printing picks the new values up.
    TDRAWCONTEXT c;
    // No offsets and no canvas here. The left shift goes straight into MUOFFSETX, and SCALEY is
    // the paper height in dots (297 mm at 600 dpi is 7016) over 297000 micrometres, times the
    // calibrated scale.
    ASSERT_TRUE(SETUPPRINTERPAGE(c, { printerName, 600, 600, 0, 0, nullptr }, 210000, 297000));
    EXPECT_EQ(c.MUOFFSETX, -1000);
    EXPECT_DOUBLE_EQ(c.SCALEY, 7016.0 / 297000.0 * (100.0 / 99.0));

    // Reset so that the check after show proves the show reloads the global from the settings.
    globals().PRNLEFTSHIFT = 0;
    show();
    // The measurements come back from the stored values: a shift of -1000 shows as 50 + 1 = 51 mm,
    // and a scale of 100/101 shows as a width of 101.
    EXPECT_EQ(edits(), QStringList({ "101", "99", "51", "48" }));
    EXPECT_EQ(globals().PRNLEFTSHIFT, -1000);
    // The stamp is shown as the locale's short date followed by the time. The hour may or may not
    // have a leading zero, so both forms are accepted.
    const QString date = QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat);
    EXPECT_TRUE(dialog->CALIBRATEDTEXT.startsWith(date + " "))
        << qPrintable(dialog->CALIBRATEDTEXT);
    EXPECT_TRUE(dialog->CALIBRATEDTEXT.contains("09:26") || dialog->CALIBRATEDTEXT.contains("9:26"))
        << qPrintable(dialog->CALIBRATEDTEXT);
    EXPECT_EQ(dialog->LabelCALIBRATED->text(), "Last calibrated: " + dialog->CALIBRATEDTEXT);
    EXPECT_EQ(dialog->LASTWIDTHTEXT, "101 mm.");
    EXPECT_EQ(dialog->LASTTOPTEXT, "48 mm.");
}

// Measurements that the settings file cannot take now are not lost: the user is told why at the
// OK, and they are written once the file can be.
TEST_F(CalibrationTest, AMeasuredCalibrationTheFileCannotTakeIsKeptAndReported)
{
    // A plain file where the settings folder must go makes the write fail with ENOTDIR.
    ASSERT_TRUE(writeFileBytes(tempPath("config"), "a file where the folder should be"));
    useIniStore();
    EXPECT_TRUE(calibrate([&] { EXPECT_TRUE(type(dialog->EditLEFT, "51")); }));
    EXPECT_EQ(prompt.texts(),
        QStringList { "The settings could not be saved.\n"
            + QString::fromLocal8Bit(std::strerror(ENOTDIR)) });
    // The store still holds the new value after the failed write.
    EXPECT_EQ(storedText("LeftShift"), "-1000");
    ASSERT_TRUE(QFile::remove(tempPath("config")));
    // With the blocking file gone, a flush writes the kept value into the file.
    EXPECT_TRUE(settingsStore().flush());
    EXPECT_TRUE(readFileBytes(tempPath("config/Vintor.ini")).contains("LeftShift=-1000"));
}

TEST_F(CalibrationTest, CancelAndRefusedTextsLeaveTheStoredCalibrationAlone)
{
    stored("LeftShift", "-1000");
    // Cancel makes the command return false and writes nothing, not even a stamp.
    EXPECT_FALSE(calibrate([&] { type(dialog->EditLEFT, "40"); }, &TFormCALIBPRN::CancelBtn));
    EXPECT_EQ(storedText("LeftShift"), "-1000");
    EXPECT_EQ(storedText("DateTimeStamp"), "(none)");
    // The next show starts again from what is stored.
    show();
    // The stored -1000 shows as 50 + 1 = 51 mm.
    EXPECT_EQ(dialog->EditLEFT->text(), "51");
    dialog->hide();

    // A refused text keeps the dialog open on OK; the last accepted text is what counts.
    ScopedModalRun run(scripted([&] {
        // A refused text at OK shows one error, puts back the last accepted text (the reference
        // 100) and keeps the dialog open.
        dialog->EditWIDTH->setText("abc");
        dialog->OKBtn->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->EditWIDTH->text(), "100");
        type(dialog->EditTOP, "45");
        dialog->OKBtn->click();
    }));
    EXPECT_TRUE(runCalibratePrinter(*dialog));
    EXPECT_EQ(prompt.texts(), QStringList { "abc is not a valid value." });
    // All four values are written at OK. ScaleX stays 1 because the refused width never reached
    // it, and TopShift is 50 - 45 mm = 5000 micrometres.
    EXPECT_EQ(storedText("ScaleX"), "1");
    EXPECT_EQ(storedText("TopShift"), "5000");
}

TEST_F(CalibrationTest, ExitTestsAcceptAndRefuseAtTheBounds)
{
    struct Case {
        TUnits unit;
        QLineEdit* TFormCALIBPRN::*edit;
        const char* text;
        const char* message; // empty: accepted
    };
    // In millimetres the offsets may lie 100 mm either side of 50, so -50 to 150, and the sizes
    // 100 mm either side of 100, so 0 to 200. Only plain decimals with a point pass. 0.0004 is
    // refused as no size at all, while -0.001 is refused as below the range. In centimetres the
    // top may go down to -5. In inches the width may go up to 7.874, the 200 mm bound.
    const Case cases[] = {
        { TUnits::Millimetres, &TFormCALIBPRN::EditLEFT, "-10", "" },
        { TUnits::Millimetres, &TFormCALIBPRN::EditLEFT, "-50", "" },
        { TUnits::Millimetres, &TFormCALIBPRN::EditLEFT, "-60",
            "Only 100 mm. LEFT adjustment allowed." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditTOP, "150", "" },
        { TUnits::Millimetres, &TFormCALIBPRN::EditTOP, "150.001",
            "Only 100 mm. TOP adjustment allowed." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "200", "" },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "200.001",
            "Only 100 mm. WIDTH adjustment allowed." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditHEIGHT, "-0.001",
            "Only 100 mm. HEIGHT adjustment allowed." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditHEIGHT, "0.001", "" },
        // A size of 0 gives no scale, however it is written.
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "0", "0 is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditHEIGHT, "0.0004",
            "0.0004 is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditHEIGHT, "-0", "-0 is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditLEFT, "0", "" },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "abc", "abc is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "", " is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "1e2", "1e2 is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditWIDTH, "1,5", "1,5 is not a valid value." },
        { TUnits::Millimetres, &TFormCALIBPRN::EditLEFT, "99999999999999",
            "Only 100 mm. LEFT adjustment allowed." },
        { TUnits::Centimetres, &TFormCALIBPRN::EditTOP, "-5", "" },
        { TUnits::Centimetres, &TFormCALIBPRN::EditTOP, "-5.01",
            "Only 10 cm. TOP adjustment allowed." },
        { TUnits::Inches, &TFormCALIBPRN::EditWIDTH, "7.874", "" },
        { TUnits::Inches, &TFormCALIBPRN::EditWIDTH, "7.875",
            "Only 3.937 in. WIDTH adjustment allowed." },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        globals().CURRENTUNITS = c.unit;
        show();
        // The member pointer picks the edit under test.
        QLineEdit* edit = dialog.get()->*c.edit;
        const QString before = edit->text();
        prompt.boxes.clear();
        const bool accepted = type(edit, c.text);
        // An empty message marks a case that must be accepted.
        EXPECT_EQ(accepted, *c.message == 0);
        if (accepted) {
            EXPECT_TRUE(prompt.boxes.empty());
            EXPECT_EQ(edit->text(), c.text);
        } else {
            ASSERT_EQ(prompt.boxes.size(), 1u);
            EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
            EXPECT_EQ(prompt.boxes[0].text, c.message);
            EXPECT_EQ(prompt.boxes[0].buttons, int(Prompt::Button::Ok));
            // A refusal puts back the previous text and returns focus to the edit.
            EXPECT_EQ(edit->text(), before);
            EXPECT_EQ(dialog->focusWidget(), edit);
        }
        // The accepted text stands until another passes: it comes back after the next refusal.
        prompt.boxes.clear();
        // "x" is always refused, so the last accepted text comes back: the case's own text if it
        // passed, the earlier one if not.
        EXPECT_FALSE(type(edit, "x"));
        EXPECT_EQ(edit->text(), accepted ? QString(c.text) : before);
        dialog->hide();
    }
}

TEST_F(CalibrationTest, TheSameTextTypedBackIsNotTested)
{
    show();
    EXPECT_TRUE(type(dialog->EditLEFT, "51"));
    // With no adjustment allowed any more, only a new text meets the test, and the comparison
    // is of texts, not of values.
    dialog->LEFTLIMIT = 0;
    EXPECT_TRUE(type(dialog->EditLEFT, "51"));
    EXPECT_TRUE(prompt.boxes.empty());
    // 51.0 has the same value as 51 but is a new text, so it meets the zero limit and 51 is put
    // back.
    EXPECT_FALSE(type(dialog->EditLEFT, "51.0"));
    EXPECT_EQ(prompt.texts(), QStringList { "Only 0 mm. LEFT adjustment allowed." });
    EXPECT_EQ(dialog->EditLEFT->text(), "51");
}

TEST_F(CalibrationTest, LeavingAnEditForAnotherRunsItsTest)
{
    show();
    // The window must be active for focus changes to reach it and run the exit test on leaving the
    // edit.
    QApplication::setActiveWindow(dialog.get());
    dialog->EditWIDTH->setFocus(Qt::TabFocusReason);
    dialog->EditWIDTH->setText("abc");
    dialog->EditHEIGHT->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(prompt.texts(), QStringList { "abc is not a valid value." });
    EXPECT_EQ(dialog->EditWIDTH->text(), "100");
    // Focus is pulled back to the refused edit.
    EXPECT_EQ(dialog->focusWidget(), dialog->EditWIDTH);
    dialog->EditWIDTH->setText("101");
    dialog->EditHEIGHT->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialog->WIDTHTEXT, "101");
    // Still only the first message: the valid 101 passed without one.
    EXPECT_EQ(prompt.boxes.size(), 1u);
}

TEST_F(CalibrationTest, StoredValuesThatDoNotConvertShowAsNoCalibration)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList edits;
    };
    // Each row spoils one stored value. Only that value falls back to no calibration: a shift of 0
    // shows 50, a scale of 1 shows 100. The other values keep showing: -1000 shows a left of 51,
    // 1000 a top of 49, 1.0101… a width of 99, and 100/98 a height of 98.
    const Case cases[] = {
        { "LeftShift", "abc", { "99", "98", "50", "49" } },
        { "LeftShift", "1.5", { "99", "98", "50", "49" } },
        { "TopShift", "", { "99", "98", "51", "50" } },
        { "TopShift", "99999999999", { "99", "98", "51", "50" } },
        { "ScaleX", "x", { "100", "98", "51", "49" } },
        { "ScaleX", "0", { "100", "98", "51", "49" } },
        { "ScaleX", "-1", { "100", "98", "51", "49" } },
        { "ScaleX", "1e9", { "100", "98", "51", "49" } },
        { "ScaleY", "inf", { "99", "100", "51", "49" } },
        { "ScaleY", "nan", { "99", "100", "51", "49" } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        stored("LeftShift", "-1000");
        stored("TopShift", "1000");
        stored("ScaleX", "1.01010101010101");
        stored("ScaleY", realToText(100.0 / 98.0));
        stored(c.name, c.text);
        show();
        EXPECT_EQ(edits(), c.edits);
        // What the dialog shows is what printing uses.
        const PrinterCalibration shown = dialog->storedCalibration();
        TDRAWCONTEXT context;
        ASSERT_TRUE(
            SETUPPRINTERPAGE(context, { printerName, 600, 600, 0, 0, nullptr }, 210000, 297000));
        EXPECT_EQ(globals().PRNLEFTSHIFT, shown.leftShift);
        EXPECT_EQ(globals().PRNTOPSHIFT, shown.topShift);
        EXPECT_EQ(globals().PRNSCALEX, shown.scaleX);
        EXPECT_EQ(globals().PRNSCALEY, shown.scaleY);
        dialog->hide();
    }

    // A stamp that is no date shows as never calibrated.
    for (const char* stamp : { "abc", "1e300", "-1e300", "nan" }) {
        // Text, infinities out of range and NaN all count as no stamp.
        stored("DateTimeStamp", stamp);
        show();
        EXPECT_EQ(dialog->CALIBRATEDTEXT, "Has not been calibrated yet.") << stamp;
        dialog->hide();
    }
}

TEST_F(CalibrationTest, UntouchedMeasurementsKeepTheStoredValuesExactly)
{
    // 100 / 1.01 mm shows as 99.01, which gives back 1.0099989899, not 1.01; in inches a
    // shift of -1000 micrometres shows as 2.008 inches, which gives back -1003.
    globals().CURRENTUNITS = TUnits::Inches;
    stored("LeftShift", "-1000");
    stored("ScaleX", "1.01");
    stored("ScaleY", "0.98");
    EXPECT_TRUE(calibrate([&] { EXPECT_TRUE(type(dialog->EditTOP, "2")); }));
    // Untouched edits write back the stored texts, not values worked out again from the rounded
    // display.
    EXPECT_EQ(storedText("LeftShift"), "-1000");
    EXPECT_EQ(storedText("ScaleX"), "1.01");
    EXPECT_EQ(storedText("ScaleY"), "0.98");
    // 50000 - 2 inches (50800 micrometres).
    EXPECT_EQ(storedText("TopShift"), "-800");
    // A text typed back to what the show put there counts as untouched.
    EXPECT_TRUE(calibrate([&] {
        type(dialog->EditWIDTH, "3.8");
        // LASTWIDTHTEXT ends in " in.", four characters. Chopping them leaves the shown number, so
        // the edit goes back to its shown text.
        type(dialog->EditWIDTH, dialog->LASTWIDTHTEXT.chopped(4));
    }));
    EXPECT_EQ(storedText("ScaleX"), "1.01");
}

TEST_F(CalibrationTest, WithoutAPrinterNothingIsPrintedOrStored)
{
    // An empty name means there is no printer. The page button is disabled, clicking it directly
    // or typing prints nothing and stores nothing, and the command returns false.
    printerName.clear();
    EXPECT_FALSE(calibrate([&] {
        EXPECT_EQ(dialog->EditPRINTERNAME->text(), "No printer installed");
        EXPECT_EQ(dialog->LabelCALIBRATED->text(),
            "No printer is installed: there is nothing to calibrate.");
        EXPECT_FALSE(dialog->ButtonPRINTCALIBPAGE->isEnabled());
        EXPECT_EQ(edits(), QStringList({ "100", "100", "50", "50" }));
        dialog->ButtonPRINTCALIBPAGEClick();
        type(dialog->EditWIDTH, "101");
    }));
    EXPECT_EQ(pages, 0);
    // Not even the Printers key is created.
    EXPECT_FALSE(store().keyExists(globals().REGROOT + "\\Printers"));
    EXPECT_EQ(globals().PRNSCALEX, 1.0);
}

TEST_F(CalibrationTest, TestPageWaitsForAPrintToEndAndForTheEditsToPass)
{
    show();
    // While a print runs, the page button does nothing and shows no message.
    printing = true;
    dialog->ButtonPRINTCALIBPAGEClick();
    EXPECT_EQ(pages, 0);
    EXPECT_TRUE(prompt.boxes.empty());
    printing = false;
    // Set without leaving the edit, the text is still tested when a page is asked for: 250 is
    // beyond the 200 mm height limit.
    dialog->EditHEIGHT->setText("250");
    dialog->ButtonPRINTCALIBPAGEClick();
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(prompt.texts(), QStringList { "Only 100 mm. HEIGHT adjustment allowed." });
}

TEST(CalibrationArrowhead, PointsAndBrushForEachDirection)
{
    struct Case {
        qint32 direction;
        QList<QPoint> points;
    };
    // Size 9 puts the base 9 from the apex and 4 to each side (9 / 2). Direction 0 points up, 1
    // down, 2 left and 3 right. Any other value, such as 7, is drawn like 3.
    const Case cases[] = {
        { 0, { { 100, 200 }, { 96, 209 }, { 104, 209 } } },
        { 1, { { 100, 200 }, { 96, 191 }, { 104, 191 } } },
        { 2, { { 100, 200 }, { 109, 196 }, { 109, 204 } } },
        { 3, { { 100, 200 }, { 91, 196 }, { 91, 204 } } },
        { 7, { { 100, 200 }, { 91, 196 }, { 91, 204 } } },
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        // A white brush and a dashed pen are set first. The head is filled black with the pen left
        // alone, and the canvas brush is white again afterwards.
        canvas.setBrush({ BrushStyle::Solid, 0x00FFFFFF });
        canvas.setPen({ PenStyle::Dash, 1, clBlack });
        DRAWARROWHEAD(canvas, 100, 200, 9, c.direction);
        const auto polygons = canvas.only({ Kind::Polygon });
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0].points, c.points) << c.direction;
        EXPECT_EQ(polygons[0].brush.color, clBlack);
        EXPECT_EQ(polygons[0].pen.style, PenStyle::Dash);
        EXPECT_EQ(canvas.brush().color, 0x00FFFFFF);
    }
}

// Right and bottom are exclusive, so the corners sit at right - 1 and bottom - 1, and the first
// point is repeated to close the outline.
QList<QPoint> outline(const PixelRect& r)
{
    return { { r.left, r.top }, { r.right - 1, r.top }, { r.right - 1, r.bottom - 1 },
        { r.left, r.bottom - 1 }, { r.left, r.top } };
}

// The page for 101, 99, 51 and 48 mm at 600 dots per inch, printable area 100 dots in: every
// figure where the steps put it.
TEST_F(CalibrationTest, TestPageGeometryOnTheRecordingCanvas)
{
    show();
    type(dialog->EditWIDTH, "101");
    type(dialog->EditHEIGHT, "99");
    type(dialog->EditLEFT, "51");
    type(dialog->EditTOP, "48");
    dialog->ButtonPRINTCALIBPAGEClick();
    ASSERT_EQ(pages, 1);

    // The solid box spans 50 to 150 mm: R(50000 x 600 / 25400) = 1181 less the 100-dot offset
    // gives 1081, and 3543 - 100 gives 3443.
    const PixelRect solid { 1081, 1081, 3443, 3443 };
    const PixelRect dashed { 1070, 1092, 3409, 3478 };
    const PixelRect dotted { 1047, 1140, 3386, 3526 };
    // The boxes are drawn dotted first, then dashed, then solid.
    const auto boxes = page.only({ Kind::Polyline });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].points, outline(dotted));
    EXPECT_EQ(boxes[0].pen, (CanvasPen { PenStyle::Dot, 1, clBlack }));
    EXPECT_EQ(boxes[1].points, outline(dashed));
    EXPECT_EQ(boxes[1].pen, (CanvasPen { PenStyle::Dash, 1, clBlack }));
    EXPECT_EQ(boxes[2].points, outline(solid));
    EXPECT_EQ(boxes[2].pen, (CanvasPen { PenStyle::Solid, 1, clBlack }));

    const auto lines = page.only({ Kind::Line });
    ASSERT_EQ(lines.size(), 4u);
    // The left and top markers run from the printable area's edge (0) to the dashed box. The width
    // and height markers span the solid box in a 2-dot solid pen.
    EXPECT_EQ(lines[0].points, QList<QPoint>({ { 0, 1210 }, { 1070, 1210 } }));
    EXPECT_EQ(lines[1].points, QList<QPoint>({ { 1188, 0 }, { 1188, 1092 } }));
    EXPECT_EQ(lines[2].points, QList<QPoint>({ { 1081, 2853 }, { 3443, 2853 } }));
    EXPECT_EQ(lines[3].points, QList<QPoint>({ { 2853, 1081 }, { 2853, 3443 } }));
    EXPECT_EQ(lines[0].pen.style, PenStyle::Dash);
    EXPECT_EQ(lines[1].pen.width, 1);
    EXPECT_EQ(lines[2].pen, (CanvasPen { PenStyle::Solid, 2, clBlack }));

    // Six arrowheads of 2 mm (47 dots), apexes at the marker ends.
    const auto heads = page.only({ Kind::Polygon });
    ASSERT_EQ(heads.size(), 6u);
    const QPoint apexes[] = { { 1070, 1210 }, { 1188, 1092 }, { 1081, 2853 }, { 3443, 2853 },
        { 2853, 1081 }, { 2853, 3443 } };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(heads[i].points[0], apexes[i]) << i;
        EXPECT_EQ(heads[i].brush.color, clBlack);
    }
    // 2 mm is R(2000 x 600 / 25400) = 47 dots, with half-width 23. The left marker's head points
    // right, so its base lies 47 dots to the left.
    EXPECT_EQ(heads[0].points[1], QPoint(1070 - 47, 1210 - 23));
    EXPECT_EQ(heads[5].points[2], QPoint(2853 + 23, 3443 - 47));

    // The labels, centred on their lines with the white brush behind them; the recording
    // canvas makes a text 10 dots a character wide and 20 high.
    const auto texts = page.only({ Kind::TextRect });
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Left");
    // "Left" is 4 characters, 40 dots wide, centred between 0 and 1070: (1070 - 40) / 2 = 515. Its
    // y is 10 above the line, centring the 20-dot height.
    EXPECT_EQ(texts[0].at, QPoint((1070 - 40) / 2, 1210 - 10));
    EXPECT_EQ(texts[0].rect, (PixelRect { 515, 1200, 555, 1220 }));
    EXPECT_EQ(texts[0].brush, (CanvasBrush { BrushStyle::Solid, 0x00FFFFFF }));
    EXPECT_EQ(texts[0].font.name, "Arial");
    EXPECT_EQ(texts[0].font.size, 10);
    EXPECT_EQ(texts[1].text, "Top");
    // "Top" is 30 dots wide, so it is shifted 15 left of the line.
    EXPECT_EQ(texts[1].at, QPoint(1188 - 15, (1092 - 20) / 2));
    EXPECT_EQ(texts[2].text, "Width");
    EXPECT_EQ(texts[2].at, QPoint((1081 + 3443 - 50) / 2, 2853 - 10));
    EXPECT_EQ(texts[3].text, "Height");
    EXPECT_EQ(texts[3].at, QPoint(2853 - 30, (1081 + 3443 - 20) / 2));

    // The block of 23 lines 5 mm below the lowest box, 20 dots apart.
    const std::vector<QString> all = pageTexts();
    // The first four texts are the marker labels; the rest is the block.
    const std::vector<QString> block(all.begin() + 4, all.end());
    const std::vector<QString> expected = {
        "Desired measurements:",
        "Width=100 mm. Height=100 mm. Left=50 mm. Top=50 mm.",
        "Instructions:",
        "Measure the Width and Height of solid box as accurately as",
        "possible and enter your measurements on the calibration form.",
        "Print another test page and measure Left and Top of dashed box.",
        "Note: For Left and Top measure from the edge of the paper even",
        "if your printer does not print to the edge.",
        "Print another test page and the dotted box should have the desired",
        "measurements as a result of the calculation based on the entered",
        "measurements of the solid and dashed boxes which are:",
        "Width: 101 mm.",
        "Height: 99 mm.",
        "Left: 51 mm.",
        "Top: 48 mm.",
        "",
        "Last calibration data:",
        "Printer name: Office/Laser\\2",
        "Last calibrated: Has not been calibrated yet.",
        "Last calibration:",
        "Width: 100 mm.",
        "Height: 100 mm.",
        "Left: 50 mm.",
        "Top: 50 mm.",
    };
    EXPECT_EQ(block, expected);
    // The second line is followed by 5 mm (118 dots) more; the indented part of the last
    // calibration starts on the line of its caption.
    const qint32 top = 3526 + 118;
    // The first two lines are 20 dots apart; every line after them is pushed a further 118 dots
    // down.
    auto lineY = [&](int k) { return k < 2 ? top + 20 * k : top + 118 + 20 * k; };
    for (int k = 0; k <= 19; ++k)
        EXPECT_EQ(texts[4 + k].at, QPoint(1081, lineY(k))) << k;
    // "Last calibration:     " is 22 characters.
    for (int k = 20; k <= 23; ++k)
        EXPECT_EQ(texts[4 + k].at, QPoint(1081 + 220, lineY(k - 1))) << k;
    // The typed width is kept, formatted with its unit.
    EXPECT_EQ(dialog->NEWWIDTHTEXT, "101 mm.");
}

// A measured height below 100 mm or a top above 50 mm pushes a box below the solid one, and
// the text block with it.
TEST_F(CalibrationTest, TextBlockStartsBelowTheLowestBox)
{
    struct Case {
        const char* height;
        const char* top;
        qint32 lowest;
    };
    // Without offsets: the solid box ends at R(150000 x 600 / 25400) = 3543.
    const Case cases[] = {
        { "100", "50", 3543 },
        { "100", "60", 3543 },
        // Scale 100/90: the dashed box ends at R((55556 + 111111) x 600 / 25400) = 3937.
        { "90", "50", 3937 },
        // 10 mm less top pushes the dotted box down by 10 mm: 160000 micrometres.
        { "100", "40", 3780 },
    };
    for (const Case& c : cases) {
        show();
        type(dialog->EditHEIGHT, c.height);
        type(dialog->EditTOP, c.top);
        dialog->printer.printPage = [&](const auto& draw) {
            page.clear();
            // With no offsets, positions are paper dots and the block starts at the solid box's
            // left, 1181.
            draw({ printerName, 600, 600, 0, 0, &page });
            return true;
        };
        dialog->ButtonPRINTCALIBPAGEClick();
        const auto texts = page.only({ Kind::TextRect });
        ASSERT_GT(texts.size(), 4u);
        // The first block line is at the lowest box's bottom plus 118 dots (5 mm).
        EXPECT_EQ(texts[4].at, QPoint(1181, c.lowest + 118)) << c.height << " " << c.top;
        dialog->hide();
    }
}

TEST(CalibrationStamp, DayNumbersAndTheirText)
{
    // Days are counted from the first date here, with the time of day as a fraction of a day. Two
    // days later at 18:00 gives 2.75, and one day earlier at 06:00 gives -1 + 0.25.
    EXPECT_EQ(dateTimeToStamp(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(dateTimeToStamp(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_EQ(dateTimeToStamp(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1 + 0.25);
    const QLocale locale;
    const QString day = locale.toString(QDate(2026, 3, 14), QLocale::ShortFormat);
    // Exactly midnight shows the date alone; any other time is shown with it.
    EXPECT_EQ(stampToText(46095.0), day);
    const QString withTime = stampToText(46095.5);
    EXPECT_TRUE(withTime.startsWith(day + " ")) << qPrintable(withTime);
    EXPECT_TRUE(withTime.contains("12:00:00")) << qPrintable(withTime);
    EXPECT_FALSE(withTime.contains("UTC") || withTime.contains("GMT")) << qPrintable(withTime);
    const QString evening = stampToText(2.75);
    EXPECT_TRUE(evening.startsWith(locale.toString(QDate(1900, 1, 1), QLocale::ShortFormat) + " "))
        << qPrintable(evening);
    EXPECT_TRUE(evening.contains("18:00:00") || evening.contains("6:00:00")) << qPrintable(evening);
    // NaN and values too far from day zero give an empty text.
    for (double bad : { std::nan(""), 1e300, -1e300, 3e6 })
        EXPECT_EQ(stampToText(bad), QString()) << bad;
}
}
