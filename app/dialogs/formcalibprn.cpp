/*
 * Runs the dialog that calibrates the current printer. It shows the stored shift and scale as the
 * lengths a user would measure on the test page, and tests each typed measurement when the focus
 * leaves its edit. It prints test pages drawn with the entered values, and on OK stores them in
 * the global print values and in the printer's settings section. A measured width W stands for the
 * scale 100 mm / W, and a measured left L stands for the shift 50 mm − L. Each edit keeps its last
 * accepted text beside the text first shown, so FormShow must fill them before any edit is tested
 * or read.
 */
#include "formcalibprn.h"

#include "bottombar.h"
#include "calibrationpage.h"
#include "programvalues.h"
#include "prompt.h"
#include "registry.h"
#include "softwaresettings.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {
// Where the reference square's left and top edges lie on the paper; an offset measurement L stores
// the shift 50000 − L micrometres.
constexpr Micrometre referenceOffset = 50000;
// Side of the reference square; a measured width or height W stores the scale 100000 / W.
constexpr Micrometre referenceSize = 100000;

// Joined one entry per line into the read-only memo; an empty entry makes a blank line.
const char* const instructions[] = {
    "The BRIEF instructions:",
    "1. Print a test page.",
    "2. Measure width and height and enter measurements.",
    "3. Print another test page.",
    "4. Measure left and top (from edge of paper) and enter measurements.",
    "5. Press OK.",
    "",
    "What the test page shows:",
    "The page carries three boxes. The solid box is the reference square, 100 mm wide and high "
    "with its left edge 50 mm from the left edge of the paper and its top edge 50 mm from the top "
    "edge, drawn without any correction. The dashed box is the same square scaled by the width "
    "and height you entered. The dotted box is scaled and shifted by all four values you "
    "entered: it is where every later print puts the square once you press OK.",
    "",
    "Scale first, then offset:",
    "Measure the width and height of the solid box with a good ruler, as accurately as you can, "
    "enter them and print another test page. Then measure the left and top of the dashed box "
    "from the edges of the paper itself, even where your printer does not print to the edge, "
    "enter them and print once more. The dotted box should now measure exactly the desired "
    "values printed on the page. Press OK to store the correction for this printer.",
    "",
    "Removing a calibration:",
    "Enter the desired values (50, 50, 100 and 100 mm) and press OK: the printer then prints "
    "without any correction.",
    "",
    "Paper stock:",
    "Different paper, label sheets included, can feed through a printer differently. Calibrate on "
    "the stock you print labels on, and calibrate again when you change it.",
    "",
    "What changes:",
    "The measurements change only what this program sends to the printer. The preview, your "
    "templates and jobs, and other programs stay as they are; fonts keep their size.",
    "",
    "The calibration belongs to the current printer, chosen with File > Set up printer. Each "
    "printer keeps its own.",
};

// The current unit's abbreviation, shown beside each edit and appended to the texts printed on the
// page.
QString unitAbbrev() { return UNITABBREVS[globals().CURRENTUNITS]; }

QString withUnit(const QString& text) { return text + u' ' + unitAbbrev(); }

// The general real-to-text form of a length in the current unit.
QString lengthText(qint64 mu) { return realToText(FNMUTOCURRENTUNIT(saturate32(mu))); }

// R(100000 / scale): the measured length that a scale stands for.
qint64 measuredFor(double scale)
{
    // A stored scale of 1.0 gives 100000, and a scale of 1.02 gives 98039 (98039.2 rounded).
    return roundHalfEven((long double)referenceSize / (long double)scale);
}

// The long time of the locale without its time zone: the stamp is a local time.
QString longTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes the time-zone field (a run of "t" standing as a word) with the spaces before it, so
    // "HH:mm:ss t" becomes "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    format.remove(zone);
    return format.trimmed();
}
}

// One row of the exit tests: the edit, its accepted text, reference value, limit and message.
struct TFormCALIBPRN::Measurement {
    // Member pointers, so that one table describes all four rows and exitTest can work on any of
    // them.
    QLineEdit* TFormCALIBPRN::*edit;
    // The last text that passed the test; a refused text is replaced by it.
    QString TFormCALIBPRN::*accepted;
    Micrometre reference;
    // Largest distance allowed between the converted text and the reference, in micrometres.
    Micrometre TFormCALIBPRN::*limit;
    // Completes the refusal message after the limit, including its leading space.
    const char* tail;
    // A width or height of 0 gives no scale.
    bool size;
};

namespace {
using M = TFormCALIBPRN;
}

// Builds the widgets only; the printer name, the stored values and the edit texts are filled in by
// FormShow.
TFormCALIBPRN::TFormCALIBPRN(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
    , printer(currentCalibrationPrinter())
{
    setObjectName(QStringLiteral("FormCALIBPRN"));
    setWindowTitle(QStringLiteral("Calibrate printer"));

    PanelINSTRUCTIONS = new QFrame(this);
    PanelINSTRUCTIONS->setObjectName(QStringLiteral("PanelINSTRUCTIONS"));
    PanelINSTRUCTIONS->setFrameShape(QFrame::StyledPanel);
    LabelINSTRUCTIONS = new QLabel(QStringLiteral("INSTRUCTIONS"), PanelINSTRUCTIONS);
    LabelINSTRUCTIONS->setObjectName(QStringLiteral("LabelINSTRUCTIONS"));
    LabelINSTRUCTIONS->setAlignment(Qt::AlignCenter);
    QFont bold = LabelINSTRUCTIONS->font();
    bold.setBold(true);
    LabelINSTRUCTIONS->setFont(bold);
    Memo1 = new QPlainTextEdit(PanelINSTRUCTIONS);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No wrapping while the widgets are built; FormShow switches to wrapping at the widget width.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const char* line : instructions)
        lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join(u'\n'));
    auto* instructionsLayout = new QVBoxLayout(PanelINSTRUCTIONS);
    instructionsLayout->setContentsMargins(4, 4, 4, 4);
    instructionsLayout->addWidget(LabelINSTRUCTIONS);
    instructionsLayout->addWidget(Memo1, 1);

    ButtonPRINTCALIBPAGE = new QPushButton(QStringLiteral("Print calibration page"), this);
    ButtonPRINTCALIBPAGE->setObjectName(QStringLiteral("ButtonPRINTCALIBPAGE"));

    PanelPRINTER = new QFrame(this);
    PanelPRINTER->setObjectName(QStringLiteral("PanelPRINTER"));
    PanelPRINTER->setFrameShape(QFrame::StyledPanel);
    EditPRINTERNAME = new QLineEdit(PanelPRINTER);
    EditPRINTERNAME->setObjectName(QStringLiteral("EditPRINTERNAME"));
    EditPRINTERNAME->setReadOnly(true);
    EditPRINTERNAME->setEnabled(false);
    LabelCALIBRATED = new QLabel(PanelPRINTER);
    LabelCALIBRATED->setObjectName(QStringLiteral("LabelCALIBRATED"));
    LabelCALIBRATED->setWordWrap(true);
    auto* printerLayout = new QVBoxLayout(PanelPRINTER);
    printerLayout->setContentsMargins(6, 6, 6, 6);
    printerLayout->addWidget(new QLabel(QStringLiteral("Current printer:"), PanelPRINTER));
    printerLayout->addWidget(EditPRINTERNAME);
    printerLayout->addWidget(LabelCALIBRATED);

    PanelMEASUREMENTS = new QFrame(this);
    PanelMEASUREMENTS->setObjectName(QStringLiteral("PanelMEASUREMENTS"));
    PanelMEASUREMENTS->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(PanelMEASUREMENTS);
    grid->setContentsMargins(6, 6, 6, 6);
    struct Row {
        const char* name;
        const char* caption;
        QLineEdit* TFormCALIBPRN::*edit;
        QLabel* TFormCALIBPRN::*units;
    };
    // Member pointers let one loop build the four rows and store each edit and unit label in its
    // field.
    const Row rows[] = {
        { "WIDTH", "Width:", &M::EditWIDTH, &M::LabelWIDTHUNITS },
        { "HEIGHT", "Height:", &M::EditHEIGHT, &M::LabelHEIGHTUNITS },
        { "LEFT", "Left:", &M::EditLEFT, &M::LabelLEFTUNITS },
        { "TOP", "Top:", &M::EditTOP, &M::LabelTOPUNITS },
    };
    int line = 0;
    for (const Row& r : rows) {
        auto* caption = new QLabel(QString::fromLatin1(r.caption), PanelMEASUREMENTS);
        auto* edit = new QLineEdit(PanelMEASUREMENTS);
        edit->setObjectName(QStringLiteral("Edit") + QLatin1String(r.name));
        edit->setFixedWidth(60);
        // The dialog watches each edit so that eventFilter can run that edit's exit test when it
        // loses the focus.
        edit->installEventFilter(this);
        caption->setBuddy(edit);
        auto* units = new QLabel(PanelMEASUREMENTS);
        units->setObjectName(
            QStringLiteral("Label") + QLatin1String(r.name) + QStringLiteral("UNITS"));
        grid->addWidget(caption, line, 0);
        grid->addWidget(edit, line, 1);
        grid->addWidget(units, line, 2);
        ++line;
        // Stores the created widgets in the dialog's fields through the member pointers.
        this->*r.edit = edit;
        this->*r.units = units;
    }
    grid->setColumnStretch(2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(ButtonPRINTCALIBPAGE);
    right->addWidget(PanelPRINTER);
    right->addWidget(PanelMEASUREMENTS);
    right->addStretch(1);
    auto* rightColumn = new QWidget(this);
    rightColumn->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    rightColumn->setFixedWidth(225);

    auto* body = new QHBoxLayout;
    body->addWidget(PanelINSTRUCTIONS, 1);
    body->addWidget(rightColumn);

    BottomBar* bar = makeOkCancelBar(this, OKBtn, CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addWidget(bar);

    // Clicking a button leaves the focus in the edit: the button's handler runs the edit's test
    // itself, so a refused text is reported once and the dialog stays open.
    for (QPushButton* b : { ButtonPRINTCALIBPAGE, OKBtn, CancelBtn })
        b->setFocusPolicy(Qt::TabFocus);
    // Tab order follows the visual order: the print button, the four edits top to bottom, then OK
    // and Cancel.
    setTabOrder(ButtonPRINTCALIBPAGE, EditWIDTH);
    setTabOrder(EditWIDTH, EditHEIGHT);
    setTabOrder(EditHEIGHT, EditLEFT);
    setTabOrder(EditLEFT, EditTOP);
    setTabOrder(EditTOP, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(
        ButtonPRINTCALIBPAGE, &QPushButton::clicked, this, [this] { ButtonPRINTCALIBPAGEClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    resize(459, 308);
}

// Built once on first call; the EditXExit methods index it 0 to 3 in this order.
const std::array<TFormCALIBPRN::Measurement, 4>& TFormCALIBPRN::measurements()
{
    // In the order of the edits on the dialog.
    static const std::array<TFormCALIBPRN::Measurement, 4> list = { {
        { &M::EditWIDTH, &M::WIDTHTEXT, referenceSize, &M::WIDTHLIMIT, " WIDTH adjustment allowed.",
            true },
        { &M::EditHEIGHT, &M::HEIGHTTEXT, referenceSize, &M::HEIGHTLIMIT,
            " HEIGHT adjustment allowed.", true },
        { &M::EditLEFT, &M::LEFTTEXT, referenceOffset, &M::LEFTLIMIT, " LEFT adjustment allowed.",
            false },
        { &M::EditTOP, &M::TOPTEXT, referenceOffset, &M::TOPLIMIT, " TOP adjustment allowed.",
            false },
    } };
    return list;
}

// Reads the current printer's stored calibration, puts it into the global print values and fills
// the edits with the lengths a user would measure for it. A stored left shift of 1000 µm shows as
// 49 mm, and a scale of 1.0 shows as 100 mm.
void TFormCALIBPRN::FormShow()
{
    ButtonPRINTCALIBPAGE->setFocus();
    // PRINTERNAME keys the stored calibration here and is the settings section that
    // runCalibratePrinter writes to.
    PRINTERNAME = printer.name ? printer.name() : QString();
    ProgramValues& g = globals();
    m_stored = readPrinterCalibration(PRINTERNAME);
    g.PRNLEFTSHIFT = m_stored.leftShift;
    g.PRNTOPSHIFT = m_stored.topShift;
    g.PRNSCALEX = m_stored.scaleX;
    g.PRNSCALEY = m_stored.scaleY;
    double stamp = 0.0;
    // With no printer there is no section to read a stamp from; a stamp of 0.0 is taken as never
    // calibrated.
    if (hasPrinter())
        stamp = readRegReal(RegKeys::printer(PRINTERNAME), RegKeys::DateTimeStamp, 0.0);

    EditLEFT->setText(lengthText(qint64(referenceOffset) - m_stored.leftShift));
    EditTOP->setText(lengthText(qint64(referenceOffset) - m_stored.topShift));
    EditWIDTH->setText(lengthText(measuredFor(m_stored.scaleX)));
    EditHEIGHT->setText(lengthText(measuredFor(m_stored.scaleY)));
    // Each measurement may lie at most 100 mm from its reference value.
    LEFTLIMIT = TOPLIMIT = WIDTHLIMIT = HEIGHTLIMIT = 100000;
    // The texts as first shown, printed on the page as the last values.
    LASTLEFTTEXT = withUnit(EditLEFT->text());
    LASTTOPTEXT = withUnit(EditTOP->text());
    LASTWIDTHTEXT = withUnit(EditWIDTH->text());
    LASTHEIGHTTEXT = withUnit(EditHEIGHT->text());
    DESIREDLEFTTEXT = DESIREDTOPTEXT = withUnit(lengthText(referenceOffset));
    DESIREDWIDTHTEXT = DESIREDHEIGHTTEXT = withUnit(lengthText(referenceSize));
    for (QLabel* l : { LabelWIDTHUNITS, LabelHEIGHTUNITS, LabelLEFTUNITS, LabelTOPUNITS })
        l->setText(unitAbbrev());
    // Two copies of each shown text. The accepted text moves with each passed test, while the
    // shown text stays, so acceptedCalibration can tell an untouched value and keep the stored one
    // instead of its rounded text.
    LEFTTEXT = m_shownLeft = EditLEFT->text();
    TOPTEXT = m_shownTop = EditTOP->text();
    WIDTHTEXT = m_shownWidth = EditWIDTH->text();
    HEIGHTTEXT = m_shownHeight = EditHEIGHT->text();

    ButtonPRINTCALIBPAGE->setEnabled(hasPrinter());
    if (!hasPrinter()) {
        EditPRINTERNAME->setText(QStringLiteral("No printer installed"));
        LabelCALIBRATED->setText(
            QStringLiteral("No printer is installed: there is nothing to calibrate."));
        CALIBRATEDTEXT.clear();
    } else {
        EditPRINTERNAME->setText(PRINTERNAME);
        // A stamp that stampToText cannot render also reads as not calibrated.
        const QString date = stamp == 0.0 ? QString() : stampToText(stamp);
        if (date.isEmpty()) {
            CALIBRATEDTEXT = QStringLiteral("Has not been calibrated yet.");
            LabelCALIBRATED->setText(CALIBRATEDTEXT);
        } else {
            CALIBRATEDTEXT = date;
            LabelCALIBRATED->setText(QStringLiteral("Last calibrated: ") + date);
        }
    }
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    centreAtFirstShow(*this);
}

bool TFormCALIBPRN::eventFilter(QObject* watched, QEvent* event)
{
    // m_testing is set while exitTest shows its error, so focus moving to the message box does not
    // start a second test of the same edit.
    if (event->type() == QEvent::FocusOut && isVisible() && !m_testing) {
        // Only a move of the focus within the dialog: a message box or another program taking
        // the window's focus is no exit from the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (const Measurement& m : measurements())
                if (watched == this->*m.edit)
                    exitTest(m);
    }
    return TBaseFormOf<QDialog>::eventFilter(watched, event);
}

// Returns true and records the text as accepted when it is unchanged or passes. Otherwise it
// reports the error, puts back the last accepted text, returns the focus to the edit and returns
// false. With reference and limit both 100000, a width of 250 mm converts to 250000, which is
// 150000 away, so it is refused.
bool TFormCALIBPRN::exitTest(const Measurement& m)
{
    QLineEdit* edit = this->*m.edit;
    QString& accepted = this->*m.accepted;
    const QString text = edit->text();
    // An untouched text needs no test, so a stored value beyond the limit is not refused on
    // leaving its edit.
    if (text == accepted)
        return true;
    QString message;
    const bool isNumber = FNISNUMBER(text);
    const std::optional<Micrometre> converted
        = isNumber ? currentUnitTextToMu(text) : std::optional<Micrometre>();
    // A number beyond 32 bits of micrometres is beyond every limit.
    const bool inRange = converted.has_value();
    const qint64 mu = converted.value_or(0);
    // A size of 0 would give no scale, so it is refused as invalid. A negative size is always more
    // than 100 mm from 100 mm, so it falls to the limit test below.
    if (!isNumber || (m.size && inRange && mu == 0)) {
        message = text + QStringLiteral(" is not a valid value.");
    } else {
        const Micrometre limit = this->*m.limit;
        // A LEFT of 49.5 mm gives 49500, which is 500 from the 50000 reference and well within the
        // limit.
        if (!inRange || std::llabs(mu - m.reference) > limit)
            message = QStringLiteral("Only ") + withUnit(lengthText(limit))
                + QString::fromLatin1(m.tail);
    }
    if (message.isEmpty()) {
        accepted = text;
        return true;
    }
    m_testing = true;
    prompt().error(message);
    // The edit holds the last accepted text again, so a refused text never stays behind once the
    // focus moves on.
    edit->setText(accepted);
    edit->setFocus();
    m_testing = false;
    return false;
}

bool TFormCALIBPRN::EditWIDTHExit() { return exitTest(measurements()[0]); }
bool TFormCALIBPRN::EditHEIGHTExit() { return exitTest(measurements()[1]); }
bool TFormCALIBPRN::EditLEFTExit() { return exitTest(measurements()[2]); }
bool TFormCALIBPRN::EditTOPExit() { return exitTest(measurements()[3]); }

// Stops at the first refused edit, so only one error shows; the edits are tested in dialog order.
bool TFormCALIBPRN::testAll()
{
    for (const Measurement& m : measurements())
        if (!exitTest(m))
            return false;
    return true;
}

// Starts from the stored values and replaces only those whose accepted text differs from the text
// first shown. A LEFT of 48 mm gives leftShift 50000 − 48000 = 2000, and a WIDTH of 98 mm gives
// scaleX 100000 / 98000 ≈ 1.0204.
PrinterCalibration TFormCALIBPRN::acceptedCalibration() const
{
    PrinterCalibration c = m_stored;
    auto shift = [](const QString& text, const QString& shown, Micrometre& value) {
        if (text == shown)
            return;
        if (const std::optional<Micrometre> mu = currentUnitTextToMu(text))
            value = saturate32(qint64(referenceOffset) - *mu);
    };
    auto scale = [](const QString& text, const QString& shown, double& value) {
        if (text == shown)
            return;
        // A text that does not convert, or is not positive, keeps the stored scale.
        if (const std::optional<Micrometre> mu = currentUnitTextToMu(text); mu && *mu > 0)
            value = double(referenceSize) / double(*mu);
    };
    shift(LEFTTEXT, m_shownLeft, c.leftShift);
    shift(TOPTEXT, m_shownTop, c.topShift);
    scale(WIDTHTEXT, m_shownWidth, c.scaleX);
    scale(HEIGHTTEXT, m_shownHeight, c.scaleY);
    return c;
}

// Prints a test page drawn with the entered values; nothing is stored here.
void TFormCALIBPRN::ButtonPRINTCALIBPAGEClick()
{
    // Does nothing without a printer or a page printer, or while the printer reports it is busy.
    if (!hasPrinter() || !printer.printPage || (printer.isPrinting && printer.isPrinting()))
        return;
    // The page is drawn from the edits; a text that has not passed its test is not printed.
    if (!testAll())
        return;
    // Read after testAll, so it reflects the texts just accepted; the draw callback below captures
    // it by reference.
    const PrinterCalibration entered = acceptedCalibration();
    PRINTHOOK();
    // The current edit texts, which testAll has just accepted, printed on the page as the new
    // values.
    NEWWIDTHTEXT = withUnit(EditWIDTH->text());
    NEWHEIGHTTEXT = withUnit(EditHEIGHT->text());
    NEWLEFTTEXT = withUnit(EditLEFT->text());
    NEWTOPTEXT = withUnit(EditTOP->text());
    CalibrationPageTexts t;
    t.desiredWidth = DESIREDWIDTHTEXT;
    t.desiredHeight = DESIREDHEIGHTTEXT;
    t.desiredLeft = DESIREDLEFTTEXT;
    t.desiredTop = DESIREDTOPTEXT;
    t.newWidth = NEWWIDTHTEXT;
    t.newHeight = NEWHEIGHTTEXT;
    t.newLeft = NEWLEFTTEXT;
    t.newTop = NEWTOPTEXT;
    t.lastWidth = LASTWIDTHTEXT;
    t.lastHeight = LASTHEIGHTTEXT;
    t.lastLeft = LASTLEFTTEXT;
    t.lastTop = LASTTOPTEXT;
    t.printerName = PRINTERNAME;
    t.calibrated = CALIBRATEDTEXT;
    printer.printPage([&](const PrinterDescription& device) {
        // A device without a resolution has no pixels to place the boxes in.
        if (device.canvas && device.resolutionX > 0 && device.resolutionY > 0)
            drawCalibrationPage(device, entered, t);
    });
}

// The dialog closes only when all four edits pass their tests.
void TFormCALIBPRN::OKBtnClick()
{
    if (testAll())
        done(QDialog::Accepted);
}

void TFormCALIBPRN::CancelBtnClick() { done(QDialog::Rejected); }

// Stores nothing unless the dialog was accepted with a printer. Otherwise it puts the calibration
// into the global print values and writes it, with a time stamp, to the printer's settings
// section.
bool runCalibratePrinter(TFormCALIBPRN& dialog)
{
    if (showModal(dialog) != QDialog::Accepted || !dialog.hasPrinter())
        return false;
    const PrinterCalibration c = dialog.acceptedCalibration();
    ProgramValues& g = globals();
    g.PRNLEFTSHIFT = c.leftShift;
    g.PRNTOPSHIFT = c.topShift;
    g.PRNSCALEX = c.scaleX;
    g.PRNSCALEY = c.scaleY;
    const QString section = RegKeys::printer(dialog.PRINTERNAME);
    WRITEREGSTRING(section, RegKeys::LeftShift, QString::number(c.leftShift));
    WRITEREGSTRING(section, RegKeys::TopShift, QString::number(c.topShift));
    WRITEREGSTRING(section, RegKeys::ScaleX, realToText(c.scaleX));
    WRITEREGSTRING(section, RegKeys::ScaleY, realToText(c.scaleY));
    // FormShow reads this stamp back for the "Last calibrated" text.
    WRITEREGSTRING(section, RegKeys::DateTimeStamp, realToText(dateTimeToStamp(g.now())));
    // A measured calibration is worth keeping even if the program does not end normally.
    flushSettings();
    return true;
}

namespace {
// Day 0 of the stored stamps; a stamp of 1.5 is 31 Dec 1899 at 12:00.
const QDate stampOrigin(1899, 12, 30);
constexpr qint64 msecsPerDay = 86400000;
}

// Whole days from the origin plus the time of day as a fraction; 2 Jan 1900 at 06:00 gives 3 +
// 0.25 = 3.25.
double dateTimeToStamp(const QDateTime& dateTime)
{
    const qint64 days = stampOrigin.daysTo(dateTime.date());
    return double(days) + double(dateTime.time().msecsSinceStartOfDay()) / double(msecsPerDay);
}

// Empty when the stamp is not finite, lies outside the range, or gives an invalid date; the time
// is left out at exact midnight.
QString stampToText(double stamp)
{
    // Years 100 to 9999, the calendar's range of the stored form.
    if (!std::isfinite(stamp) || stamp < -657434.0 || stamp >= 2958466.0)
        return QString();
    // The whole part counts the days and the fraction is the time of day, also before 1900.
    const double whole = std::trunc(stamp);
    // The fraction is taken as a magnitude, so −1.25 reads as 29 Dec 1899 at 06:00.
    qint64 msecs = std::llround(std::fabs(stamp - whole) * double(msecsPerDay));
    qint64 days = qint64(whole);
    // A fraction that rounds up to a whole day moves to midnight one day further from the origin,
    // in the stamp's own direction.
    if (msecs >= msecsPerDay) {
        msecs = 0;
        days += stamp < 0 ? -1 : 1;
    }
    const QDate date = stampOrigin.addDays(days);
    if (!date.isValid())
        return QString();
    const QLocale locale;
    QString text = locale.toString(date, QLocale::ShortFormat);
    if (msecs != 0)
        text += u' '
            + locale.toString(QTime::fromMSecsSinceStartOfDay(int(msecs)), longTimeFormat(locale));
    return text;
}
