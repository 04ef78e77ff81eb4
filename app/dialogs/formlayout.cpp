/*
 * Edits a template's label layout as eight rows, two counts and six lengths. Each row is described
 * once in a table that the constructor, FILL, STORE and both tests walk through member pointers,
 * so the rows share one order for the grid, the tab order, the display and the checks. FILL shows
 * the template's values and saves its paper size. On OK each edit must first read as a positive
 * number; then FNNUMBERSMAKESENSE converts the edits into the value fields and runs the fit test
 * against that paper. Only when both pass does the dialog close as Accepted, and runEditLayout
 * then copies the fields into the template with STORE.
 */
#include "formlayout.h"

#include "bottombar.h"
#include "job.h"
#include "labeltemplate.h"
#include "programvalues.h"
#include "prompt.h"
#include "valuebounds.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {
// One row of the dialog: its caption, whether it takes a count or a length, its controls, the
// field it is converted into and the template property that field is stored into. The rows are
// in the order of the edits' tab order and of the tests.
struct Row {
    const char* name;
    const char* caption;
    // True for a count typed as a whole number; false for a length typed in the current unit and
    // held in micrometres.
    bool integer;
    // Member pointers into the dialog: the constructor writes the label and edit it creates
    // through them, and FNNUMBERSMAKESENSE writes the converted number through value.
    QLabel* TFormLAYOUT::*label;
    QLineEdit* TFormLAYOUT::*edit;
    qint32 TFormLAYOUT::*value;
    qint32 TTEMPLATE::*property;
};

const std::array<Row, 8> rows = { {
    { "NUMACROSS", "Labels across", true, &TFormLAYOUT::LabelNUMACROSS, &TFormLAYOUT::EditNUMACROSS,
        &TFormLAYOUT::NUMACROSS, &TTEMPLATE::NUMACROSS },
    { "NUMDOWN", "Labels down", true, &TFormLAYOUT::LabelNUMDOWN, &TFormLAYOUT::EditNUMDOWN,
        &TFormLAYOUT::NUMDOWN, &TTEMPLATE::NUMDOWN },
    { "LEFT", "Left margin", false, &TFormLAYOUT::LabelLEFT, &TFormLAYOUT::EditLEFT,
        &TFormLAYOUT::MULEFT, &TTEMPLATE::MULEFT },
    { "TOP", "Top margin", false, &TFormLAYOUT::LabelTOP, &TFormLAYOUT::EditTOP,
        &TFormLAYOUT::MUTOP, &TTEMPLATE::MUTOP },
    { "LABELWIDTH", "Label width", false, &TFormLAYOUT::LabelLABELWIDTH,
        &TFormLAYOUT::EditLABELWIDTH, &TFormLAYOUT::MULABELWIDTH, &TTEMPLATE::MULABELWIDTH },
    { "LABELHEIGHT", "Label height", false, &TFormLAYOUT::LabelLABELHEIGHT,
        &TFormLAYOUT::EditLABELHEIGHT, &TFormLAYOUT::MULABELHEIGHT, &TTEMPLATE::MULABELHEIGHT },
    { "HGAP", "Horizontal gap", false, &TFormLAYOUT::LabelHGAP, &TFormLAYOUT::EditHGAP,
        &TFormLAYOUT::MUHGAP, &TTEMPLATE::MUHGAP },
    { "VGAP", "Vertical gap", false, &TFormLAYOUT::LabelVGAP, &TFormLAYOUT::EditVGAP,
        &TFormLAYOUT::MUVGAP, &TTEMPLATE::MUVGAP },
} };

// Room above the rows of the panel for the units label, which is placed by hand.
constexpr int panelMargin = 8;
}

TFormLAYOUT::TFormLAYOUT(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
{
    setObjectName(QStringLiteral("FormLAYOUT"));
    setWindowTitle(QStringLiteral("Edit layout"));

    PanelBASE = new QFrame(this);
    PanelBASE->setObjectName(QStringLiteral("PanelBASE"));
    PanelBASE->setFrameShape(QFrame::StyledPanel);
    PanelBASE->installEventFilter(this);

    LabelUNITS = new QLabel(QStringLiteral("Units = "), PanelBASE);
    LabelUNITS->setObjectName(QStringLiteral("LabelUNITS"));
    QFont bold = LabelUNITS->font();
    bold.setBold(true);
    LabelUNITS->setFont(bold);
    LabelUNITS->adjustSize();
    // The label stays out of the grid and starts at the left; centreUnitsLabel moves it to the
    // middle once FILL runs or the panel is resized.
    LabelUNITS->move(panelMargin, panelMargin);

    LabelPAPERWIDTH = new QLabel(PanelBASE);
    LabelPAPERWIDTH->setObjectName(QStringLiteral("LabelPAPERWIDTH"));
    LabelPAPERHEIGHT = new QLabel(PanelBASE);
    LabelPAPERHEIGHT->setObjectName(QStringLiteral("LabelPAPERHEIGHT"));

    auto* grid = new QGridLayout(PanelBASE);
    // The grid's top margin keeps the label's height plus a margin above and below free: with a
    // label 16 pixels high, the paper rows start 32 pixels down.
    grid->setContentsMargins(panelMargin,
        panelMargin + LabelUNITS->sizeHint().height() + panelMargin, panelMargin, panelMargin);
    grid->addWidget(LabelPAPERWIDTH, 0, 0, 1, 2);
    grid->addWidget(LabelPAPERHEIGHT, 1, 0, 1, 2);
    int line = 2;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), PanelBASE);
        label->setObjectName(QStringLiteral("Label") + QLatin1String(r.name));
        auto* edit = new QLineEdit(PanelBASE);
        edit->setObjectName(QStringLiteral("Edit") + QLatin1String(r.name));
        label->setBuddy(edit);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        ++line;
        this->*r.label = label;
        this->*r.edit = edit;
    }
    grid->setRowStretch(line, 1);

    BottomBar* bar = makeOkCancelBar(this, OKBtn, CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(PanelBASE, 1);
    top->addWidget(bar);

    // OK and Cancel come before the panel's edits.
    setTabOrder(OKBtn, CancelBtn);
    QWidget* previous = CancelBtn;
    for (const Row& r : rows) {
        setTabOrder(previous, this->*r.edit);
        previous = this->*r.edit;
    }

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    resize(300, 400);
}

void TFormLAYOUT::FILL(const TTEMPLATE& t)
{
    // The unit can change between shows, so the caption is rebuilt, resized to its new text and
    // centred again each time.
    LabelUNITS->setText(QStringLiteral("Units = ") + UNITABBREVS[globals().CURRENTUNITS]);
    LabelUNITS->adjustSize();
    centreUnitsLabel();
    LabelPAPERWIDTH->setText(
        QStringLiteral("Paper width = ") + muToCurrentUnitText(t.PAPERMUWIDTH));
    LabelPAPERHEIGHT->setText(
        QStringLiteral("Paper height = ") + muToCurrentUnitText(t.PAPERMUHEIGHT));
    MUPAPERWIDTH = t.PAPERMUWIDTH;
    MUPAPERHEIGHT = t.PAPERMUHEIGHT;
    for (const Row& r : rows) {
        const qint32 v = t.*r.property;
        if (r.integer)
            (this->*r.edit)->setText(QString::number(v));
        else
            showLength(this->*r.edit, v);
    }
}

void TFormLAYOUT::STORE(TTEMPLATE& t) const
{
    // Copies the value fields, not the edits, so the template gets what the last passing
    // FNNUMBERSMAKESENSE converted.
    for (const Row& r : rows)
        t.*r.property = this->*r.value;
}

// The panel is laid out only when the window is shown or resized, so the label is centred again
// whenever the panel's width changes.
void TFormLAYOUT::centreUnitsLabel()
{
    // Centres horizontally and keeps the top set in the constructor: a 300-pixel panel and an
    // 80-pixel label put the label at x 110.
    LabelUNITS->move((PanelBASE->width() - LabelUNITS->width()) / 2, LabelUNITS->y());
}

bool TFormLAYOUT::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelBASE && event->type() == QEvent::Resize)
        centreUnitsLabel();
    return TBaseFormOf<QDialog>::eventFilter(watched, event);
}

void TFormLAYOUT::FormShow() { centreAtFirstShow(*this); }

bool TFormLAYOUT::labelsFit(
    qint32 count, Micrometre margin, Micrometre size, Micrometre gap, Micrometre paperLength)
{
    // 128 bits: (size + gap) x count alone can reach 2^63 for 32-bit inputs.
    using Wide = __int128;
    // The margin is counted once and the gap count - 1 times: 3 labels of 50000 with gaps of 2000
    // and a margin of 10000 need 52000 x 3 + 10000 - 2000 = 164000, which fits a paper of 210000.
    // Only the leading margin is counted, none on the far side.
    const Wide needed = (Wide(size) + gap) * count + margin - gap;
    return needed <= paperLength;
}

bool TFormLAYOUT::FNNUMBERSMAKESENSE(QString& message, QLineEdit** failedEdit)
{
    for (const Row& r : rows) {
        QLineEdit* edit = this->*r.edit;
        const QString text = edit->text();
        qint32 value = 0;
        bool converted = false;
        // Counts must convert as 32-bit integers; for lengths, lengthIn yields micrometres or
        // nothing, and nothing counts as a failed conversion.
        if (r.integer) {
            converted = textToInt32(text, value);
        } else if (const std::optional<Micrometre> mu = lengthIn(edit)) {
            value = *mu;
            converted = true;
        }
        // The job file reader refuses a template beyond these bounds, so a layout beyond them
        // could be saved but never opened again. A positive number that does not convert into 32
        // bits lies beyond them too.
        const qint32 largest = r.integer ? ValueBounds::maxCount : ValueBounds::maxLength;
        // A text that did not convert is still reported as too large, not as malformed, when it
        // reads as a positive number, such as a count of 99999999999.
        const bool tooLarge = converted ? value > largest : FNISPOSITIVENUMBER(text);
        if (!converted || tooLarge) {
            if (tooLarge)
                message = (this->*r.label)->text() + QStringLiteral(": ")
                    + tooLargeMessage(
                        text, r.integer ? QString::number(largest) : largestLengthText(largest));
            else
                message = r.integer ? notAnIntegerMessage(text) : notAFloatMessage(text);
            if (failedEdit)
                *failedEdit = edit;
            return false;
        }
        // Written as each row passes, so after a later failure the earlier fields already hold new
        // values while the template is untouched.
        this->*r.value = value;
    }
    // Runs only once all eight rows have converted: across against the paper width, down against
    // the paper height.
    if (labelsFit(NUMACROSS, MULEFT, MULABELWIDTH, MUHGAP, MUPAPERWIDTH)
        && labelsFit(NUMDOWN, MUTOP, MULABELHEIGHT, MUVGAP, MUPAPERHEIGHT)) {
        message.clear();
        return true;
    }
    message = QStringLiteral("Labels do not fit on page.");
    return false;
}

void TFormLAYOUT::OKBtnClick()
{
    for (const Row& r : rows) {
        QLineEdit* edit = this->*r.edit;
        const QString text = edit->text();
        // This first pass rejects zero, negative and non-numeric texts with the row's caption
        // before any conversion; FNNUMBERSMAKESENSE then handles the size limits and the fit.
        const bool valid = r.integer ? FNISPOSITIVEINTEGER(text) : FNISPOSITIVENUMBER(text);
        if (!valid) {
            edit->setFocus();
            prompt().error((this->*r.label)->text() + QStringLiteral(": '") + text
                + QStringLiteral("' is not a valid positive ")
                + (r.integer ? QStringLiteral("integer") : QStringLiteral("number")));
            return;
        }
    }
    QString message;
    QLineEdit* failed = nullptr;
    if (!FNNUMBERSMAKESENSE(message, &failed)) {
        // The fit failure names no edit, so the focus stays where it was.
        if (failed)
            failed->setFocus();
        prompt().error(message);
        return;
    }
    done(QDialog::Accepted);
}

void TFormLAYOUT::CancelBtnClick() { done(QDialog::Rejected); }

bool runEditLayout(TFormLAYOUT& dialog, TJOB& job)
{
    // Refilled from the template before every show, which replaces whatever the edits held when
    // the dialog last closed.
    dialog.FILL(job.TEMPLATE());
    // Cancel or closing the window returns false with nothing stored and no changed flag set.
    if (showModal(dialog) != QDialog::Accepted)
        return false;
    TTEMPLATE& t = job.TEMPLATE();
    dialog.STORE(t);
    t.ALTERED = true;
    job.setALTERED(true);
    return true;
}
