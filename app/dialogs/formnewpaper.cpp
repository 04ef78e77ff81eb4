/*
 * Picks the paper for a new template, either from four presets or as a width and height typed in
 * the current unit. The last accepted size stays in MUWIDTH and MUHEIGHT across shows. FormShow
 * pulls that kept size into range, rebuilds the preset list in the current unit and writes the
 * size into the edits. OKBtnClick converts both edits to micrometres, checks them against the
 * limits and only then keeps them, and runNewTemplate hands that size to the job.
 */
#include "formnewpaper.h"

#include "bottombar.h"
#include "job.h"
#include "programvalues.h"
#include "prompt.h"
#include "valuebounds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

// Every paper the dialog takes is one that the job file reader takes back.
static_assert(TFormNEWPAPER::maxPaperWidth <= ValueBounds::maxLength
    && TFormNEWPAPER::maxPaperHeight <= ValueBounds::maxLength);

namespace {
struct Preset {
    const char* name;
    Micrometre width;
    Micrometre height;
};

// Sizes in micrometres; the captions convert them to the current unit at each show.
constexpr std::array<Preset, 4> presets = { {
    { "A4 Portrait ", 210000, 297000 },
    { "A4 Landscape ", 297000, 210000 },
    { "Letter Portrait ", 215900, 279400 },
    { "Letter Landscape ", 279400, 215900 },
} };

QString presetCaption(const Preset& p)
{
    return QString::fromLatin1(p.name) + muToCurrentUnitText(p.width) + QStringLiteral(" x ")
        + muToCurrentUnitText(p.height) + u' ' + UNITABBREVS[globals().CURRENTUNITS];
}
}

TFormNEWPAPER::TFormNEWPAPER(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
{
    setObjectName(QStringLiteral("FormNEWPAPER"));
    setWindowTitle(QStringLiteral("Select paper type"));
    SAVEDESKTOP = false;
    // The kept size starts as the program default and afterwards changes only through a preset
    // choice or an accepted OK.
    MUWIDTH = globals().DEFAULTPAPERWIDTH;
    MUHEIGHT = globals().DEFAULTPAPERHEIGHT;

    ComboBoxPAPER = new QComboBox(this);
    ComboBoxPAPER->setObjectName(QStringLiteral("ComboBoxPAPER"));
    ComboBoxPAPER->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EditWIDTH = new QLineEdit(this);
    EditWIDTH->setObjectName(QStringLiteral("EditWIDTH"));
    EditHEIGHT = new QLineEdit(this);
    EditHEIGHT->setObjectName(QStringLiteral("EditHEIGHT"));
    Label1UNITS = new QLabel(this);
    Label2UNITS = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 0);
    grid->addWidget(EditWIDTH, 0, 1);
    grid->addWidget(Label1UNITS, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    grid->addWidget(EditHEIGHT, 1, 1);
    grid->addWidget(Label2UNITS, 1, 2);

    BottomBar* bar = makeOkCancelBar(this, OKBtn, CancelBtn);

    auto* top = new QVBoxLayout(this);
    top->addWidget(ComboBoxPAPER);
    top->addLayout(grid);
    top->addWidget(bar);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EditWIDTH, EditHEIGHT);
    setTabOrder(EditHEIGHT, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    // Tab runs from the edits through the buttons to the list last.
    setTabOrder(CancelBtn, ComboBoxPAPER);

    // activated, not currentIndexChanged: choosing the entry already shown still counts, and
    // refilling the list at a show does not.
    connect(ComboBoxPAPER, &QComboBox::activated, this, [this](int i) { ComboBoxPAPERChange(i); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TFormNEWPAPER::FormShow()
{
    const QString unitName = UNITNAMES[globals().CURRENTUNITS];
    Label1UNITS->setText(unitName);
    Label2UNITS->setText(unitName);

    // A kept size out of range is brought back before it is shown: a negative side falls back to
    // the default and a too-large one is cut to the largest accepted paper.
    if (MUWIDTH < 0)
        MUWIDTH = globals().DEFAULTPAPERWIDTH;
    if (MUWIDTH > maxPaperWidth)
        MUWIDTH = maxPaperWidth;
    if (MUHEIGHT < 0)
        MUHEIGHT = globals().DEFAULTPAPERHEIGHT;
    if (MUHEIGHT > maxPaperHeight)
        MUHEIGHT = maxPaperHeight;

    // Cleared and refilled at each show because the captions depend on the current unit.
    ComboBoxPAPER->clear();
    for (const Preset& p : presets)
        ComboBoxPAPER->addItem(presetCaption(p));
    ComboBoxPAPER->addItem(QStringLiteral("Custom"));
    // The list shows empty until the user picks an entry.
    ComboBoxPAPER->setCurrentIndex(-1);

    showKeptSize();
    EditWIDTH->setFocus();
    // The list's new captions may widen the window: take the final size before centring it.
    layout()->activate();
    centreAtFirstShow(*this);
}

// Within the kept range every size shows exactly in the plain decimals of the unit.
void TFormNEWPAPER::showKeptSize()
{
    showLength(EditWIDTH, MUWIDTH);
    showLength(EditHEIGHT, MUHEIGHT);
}

void TFormNEWPAPER::ComboBoxPAPERChange(int index)
{
    // Only the four presets change the kept size; Custom, index 4, keeps it. Either way the edits
    // are rewritten from the kept size, dropping anything typed but not accepted.
    if (index >= 0 && index < int(presets.size())) {
        MUWIDTH = presets[index].width;
        MUHEIGHT = presets[index].height;
    }
    showKeptSize();
}

void TFormNEWPAPER::OKBtnClick()
{
    struct Side {
        const QLineEdit* edit;
        const char* caption;
        Micrometre largest;
        Micrometre mu = 0;
    };
    Side sides[]
        = { { EditWIDTH, "Width", maxPaperWidth }, { EditHEIGHT, "Height", maxPaperHeight } };
    for (Side& side : sides) {
        const QString text = side.edit->text();
        double typed = 0.0;
        if (!textToDouble(text, typed)) {
            prompt().error(notAFloatMessage(text));
            return;
        }
        // Beyond 32 bits of micrometres is too large as well.
        side.mu = lengthIn(side.edit).value_or(typed > 0 ? ValueBounds::maxLength : 0);
    }
    // Runs only after both edits hold numbers; width is checked before height, and for each side
    // the too-large report comes before the non-positive one.
    for (const Side& side : sides) {
        if (side.mu > side.largest) {
            prompt().information(QLatin1String(side.caption) + QStringLiteral(": ")
                + tooLargeMessage(side.edit->text(), largestLengthText(side.largest)));
            return;
        }
        if (side.mu <= 0) {
            prompt().information(QStringLiteral("Invalid dimensions."));
            return;
        }
    }
    const Micrometre w = sides[0].mu;
    const Micrometre h = sides[1].mu;
    MUWIDTH = w;
    MUHEIGHT = h;
    done(QDialog::Accepted);
}

void TFormNEWPAPER::CancelBtnClick() { done(QDialog::Rejected); }

bool runNewTemplate(TFormNEWPAPER& dialog, TJOB& job)
{
    // No refill before the show: the dialog starts from the size kept since its last use.
    if (showModal(dialog) != QDialog::Accepted)
        return false;
    job.MAKENEWTEMPLATE(dialog.MUWIDTH, dialog.MUHEIGHT);
    return true;
}
