/*
 * Builds the label format dialog in code, then moves a job's format between its controls and the
 * job in both directions. Each show refills the controls from the current job through fillFrom. OK
 * runs CHECKVALUES, then applyTo, then marks the job changed. "Save format defaults" runs the same
 * checks and writes the controls under the registry's Format key instead. The font, colour and
 * picture dialogs are owned by the form and opened through showModal. The border colour lives in
 * m_borderColor in its stored form, and the picture path in m_picName. The path is shortened to
 * fit the status bar again each time the bar is resized.
 */
#include "formformat.h"

#include "dialogsupport.h"

#include "bottombar.h"
#include "canvas.h"
#include "dialogsupport.h"
#include "fontwrapper.h"
#include "job.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "prompt.h"
#include "registry.h"
#include "units.h"
#include "valuebounds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The largest lengths and percentages that the job file reader accepts: a format beyond them would
// be saved into a job that could not be opened again.
constexpr double maxBorder = ValueBounds::maxLength; // micrometres
constexpr double maxPercent = ValueBounds::maxPercent;

// These are tails appended after the quoted text by fail in CHECKVALUES. For example, "abc" typed
// in the Left border gives "Left: 'abc' is not a valid positive number.".
const QString notPositiveNumber = QStringLiteral("' is not a valid positive number.");
const QString notNumber = QStringLiteral("' is not a valid number.");

// The stored colour form: blue x 65536 + green x 256 + red.
qint32 toStoredColor(const QColor& c) { return qint32(c.blue() << 16 | c.green() << 8 | c.red()); }

// The number in an edit that the checks passed; false leaves value alone.
bool numberIn(const QLineEdit* edit, double& value) { return textToDouble(edit->text(), value); }

// A border edit's length in micrometres, when its text is a number whose length the job file takes
// (the exact stored length while the edit shows the text it was filled with).
bool borderIn(const QLineEdit* edit, Micrometre& mu)
{
    // Gives false, leaving mu as it was, both for a text that does not convert and for a length
    // beyond maxBorder in either sign. applyTo depends on this, because it ignores the result and
    // so keeps the job's old value on failure.
    const std::optional<Micrometre> converted = lengthIn(edit);
    if (!converted || std::abs(double(*converted)) > maxBorder)
        return false;
    mu = *converted;
    return true;
}

// Like borderIn, this leaves value untouched on failure, so callers can start from a default. A
// magnitude above maxPercent counts as a failure: 150 is refused when maxPercent is 100.
bool percentIn(const QLineEdit* edit, double& value)
{
    double v;
    if (!numberIn(edit, v) || std::abs(v) > maxPercent)
        return false;
    value = v;
    return true;
}

// The button ids are the 0, 1 and 2 given by addRadio in the constructor, so a stored 3 checks
// nothing new.
void checkValue(QButtonGroup* group, qint32 value)
{
    // A value without a button leaves the group showing what it showed last.
    if (QAbstractButton* button = group->button(value))
        button->setChecked(true);
}

// The id is what checkedId later returns and what applyTo and the saved defaults store. For
// example, "Centre" is 1 in every group.
QRadioButton* addRadio(QButtonGroup* group, QBoxLayout* layout, const QString& text, int id)
{
    auto* button = new QRadioButton(text);
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

// The box's layout must stay a QBoxLayout, because the constructor takes it back with static_cast
// to add the radio buttons.
QGroupBox* radioGroupBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    new QVBoxLayout(box);
    return box;
}

} // namespace

// Widgets created without a parent are taken over by the widget whose layout they are added to.
// The button groups are not widgets, so each is parented to the form directly.
TFormFORMAT::TFormFORMAT(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
{
    setObjectName(QStringLiteral("FormFORMAT"));
    setWindowTitle(QStringLiteral("Format labels"));
    // This is only the first size. showEvent sets the minimum size each time the dialog is shown.
    resize(489, 452);

    auto* main = new QVBoxLayout(this);
    // With zero outer margins, the scroll area and the bottom bar reach the window's edges. The
    // body keeps its own 8-pixel margins, with none at the bottom above the bar.
    main->setContentsMargins(0, 0, 0, 0);
    // The controls take more room than some screens have (a small one, or a large scale factor):
    // there they scroll, and OK and Cancel stay in sight below them.
    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(8, 8, 8, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Without this, the body would keep its size hint and not stretch with the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_body);
    // A stretch of 1 gives all extra height to the scroll area, so the bottom bar keeps its own
    // height.
    main->addWidget(scroll, 1);

    // Borders
    auto* borders = new QGroupBox(QStringLiteral("Borders"));
    auto* borderGrid = new QGridLayout(borders);
    // Adds one row per border length: caption, edit and unit label. fillFrom fills the unit label
    // with the current unit's abbreviation.
    auto addBorderRow = [&](int row, const QString& caption, QLineEdit*& edit, QLabel*& unit) {
        auto* label = new QLabel(caption);
        edit = new QLineEdit;
        edit->setMaximumWidth(70);
        label->setBuddy(edit);
        unit = new QLabel;
        borderGrid->addWidget(label, row, 0);
        borderGrid->addWidget(edit, row, 1);
        borderGrid->addWidget(unit, row, 2);
    };
    addBorderRow(0, QStringLiteral("Left"), EditBLEFT, LabelUNITS1);
    addBorderRow(1, QStringLiteral("Right"), EditBRIGHT, LabelUNITS2);
    addBorderRow(2, QStringLiteral("Top"), EditBTOP, LabelUNITS3);
    addBorderRow(3, QStringLiteral("Bottom"), EditBBOTTOM, LabelUNITS4);
    addBorderRow(4, QStringLiteral("Width"), EditBWIDTH, LabelUNITS5);
    // The swatch paints its palette's Window colour only because auto-fill is on. setBorderColor
    // relies on this to show the colour.
    PanelBCOLOR = new QFrame;
    PanelBCOLOR->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelBCOLOR->setFixedSize(25, 25);
    PanelBCOLOR->setAutoFillBackground(true);
    ButtonBORDERCOLOR = new QPushButton(QStringLiteral("Color..."));
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(PanelBCOLOR);
    colorRow->addWidget(ButtonBORDERCOLOR);
    colorRow->addStretch();
    borderGrid->addLayout(colorRow, 5, 0, 1, 3);
    CheckBoxSHOWBORDER = new QCheckBox(QStringLiteral("Show border"));
    borderGrid->addWidget(CheckBoxSHOWBORDER, 6, 0, 1, 3);

    // Text alignment and justification
    auto* alignment = new QGroupBox(QStringLiteral("Text alignment"));
    auto* alignmentRow = new QHBoxLayout(alignment);
    QGroupBox* textVert = radioGroupBox(QStringLiteral("Vertical"), alignment);
    QGroupBox* textHoriz = radioGroupBox(QStringLiteral("Horizontal"), alignment);
    alignmentRow->addWidget(textVert);
    alignmentRow->addWidget(textHoriz);
    // Each group is exclusive, so checking one button unchecks the others. Together with the
    // starting checks below, every group always has exactly one button checked.
    m_textVert = new QButtonGroup(this);
    auto* vl = static_cast<QBoxLayout*>(textVert->layout());
    RadioButtonVTOP = addRadio(m_textVert, vl, QStringLiteral("Top"), 0);
    RadioButtonVCENTRE = addRadio(m_textVert, vl, QStringLiteral("Centre"), 1);
    RadioButtonVBOTTOM = addRadio(m_textVert, vl, QStringLiteral("Bottom"), 2);
    m_textHoriz = new QButtonGroup(this);
    auto* hl = static_cast<QBoxLayout*>(textHoriz->layout());
    RadioButtonHLEFT = addRadio(m_textHoriz, hl, QStringLiteral("Left"), 0);
    RadioButtonHCENTRE = addRadio(m_textHoriz, hl, QStringLiteral("Centre"), 1);
    RadioButtonHRIGHT = addRadio(m_textHoriz, hl, QStringLiteral("Right"), 2);

    auto* justification = new QGroupBox(QStringLiteral("Text justification"));
    auto* justificationRow = new QHBoxLayout(justification);
    QGroupBox* justify = radioGroupBox(QStringLiteral("Justify"), justification);
    justificationRow->addWidget(justify);
    m_justify = new QButtonGroup(this);
    auto* jl = static_cast<QBoxLayout*>(justify->layout());
    RadioButtonJLEFT = addRadio(m_justify, jl, QStringLiteral("Left"), 0);
    RadioButtonJCENTRE = addRadio(m_justify, jl, QStringLiteral("Centre"), 1);
    RadioButtonJRIGHT = addRadio(m_justify, jl, QStringLiteral("Right"), 2);

    auto* top = new QHBoxLayout;
    top->addWidget(borders);
    top->addWidget(alignment);
    top->addWidget(justification);
    body->addLayout(top);

    // Font and save panels
    auto* fontPanel = new QFrame;
    fontPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* fontLayout = new QVBoxLayout(fontPanel);
    ButtonFONT = new QPushButton(QStringLiteral("Font settings..."));
    CheckBoxSHRINKTEXTTOFIT = new QCheckBox(QStringLiteral("Shrink text to fit in label"));
    fontLayout->addWidget(ButtonFONT, 0, Qt::AlignLeft);
    fontLayout->addWidget(CheckBoxSHRINKTEXTTOFIT);
    auto* savePanel = new QFrame;
    savePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* saveLayout = new QVBoxLayout(savePanel);
    saveLayout->addWidget(new QLabel(QStringLiteral("Save these format settings")));
    saveLayout->addWidget(new QLabel(QStringLiteral("as default for new jobs.")));
    Buttonsaveformat = new QPushButton(QStringLiteral("Save format defaults"));
    saveLayout->addWidget(Buttonsaveformat, 0, Qt::AlignLeft);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fontPanel);
    middle->addWidget(savePanel);
    body->addLayout(middle);

    // Picture
    auto* picture = new QGroupBox(QStringLiteral("Picture Controls"));
    auto* pictureLayout = new QVBoxLayout(picture);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Picture File Name:")));
    StatusBarPic = new QStatusBar;
    StatusBarPic->setSizeGripEnabled(false);
    StatusBarPicText = new QLabel;
    // The text is shortened to the bar, so it must not widen the bar itself.
    StatusBarPicText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBarPic->addWidget(StatusBarPicText, 1);
    StatusBarPic->installEventFilter(this);
    nameRow->addWidget(StatusBarPic, 1);
    ButtonPicBrowse = new QPushButton(QStringLiteral("Browse..."));
    nameRow->addWidget(ButtonPicBrowse);
    pictureLayout->addLayout(nameRow);

    auto* pictureRow = new QHBoxLayout;
    auto* switches = new QVBoxLayout;
    CheckBoxShowPic = new QCheckBox(QStringLiteral("Show Picture"));
    CheckBoxFitToLabel = new QCheckBox(QStringLiteral("Fit to label"));
    CheckBoxKeepRatio = new QCheckBox(QStringLiteral("Keep ratio"));
    switches->addWidget(CheckBoxShowPic);
    switches->addWidget(CheckBoxFitToLabel);
    switches->addWidget(CheckBoxKeepRatio);
    switches->addStretch();
    pictureRow->addLayout(switches);
    QGroupBox* picVert = radioGroupBox(QStringLiteral("Vertical"), picture);
    QGroupBox* picHoriz = radioGroupBox(QStringLiteral("Horizontal"), picture);
    pictureRow->addWidget(picVert);
    pictureRow->addWidget(picHoriz);
    m_picVert = new QButtonGroup(this);
    auto* pvl = static_cast<QBoxLayout*>(picVert->layout());
    RadioButtonPicTop = addRadio(m_picVert, pvl, QStringLiteral("Top"), 0);
    RadioButtonPicVCentre = addRadio(m_picVert, pvl, QStringLiteral("Centre"), 1);
    RadioButtonPicBottom = addRadio(m_picVert, pvl, QStringLiteral("Bottom"), 2);
    m_picHoriz = new QButtonGroup(this);
    auto* phl = static_cast<QBoxLayout*>(picHoriz->layout());
    RadioButtonPicLeft = addRadio(m_picHoriz, phl, QStringLiteral("Left"), 0);
    RadioButtonPicHCentre = addRadio(m_picHoriz, phl, QStringLiteral("Centre"), 1);
    RadioButtonPicRight = addRadio(m_picHoriz, phl, QStringLiteral("Right"), 2);

    auto* percents = new QGridLayout;
    auto addPercent = [&](int column, const QString& caption, QCheckBox*& box, QLineEdit*& edit) {
        box = new QCheckBox(caption);
        box->setLayoutDirection(Qt::RightToLeft); // caption left of the box
        edit = new QLineEdit;
        edit->setMaximumWidth(60);
        percents->addWidget(box, 0, column);
        percents->addWidget(edit, 1, column);
    };
    addPercent(0, QStringLiteral("Left %"), CheckBoxPicLeft, EditPicLeft);
    addPercent(1, QStringLiteral("Top %"), CheckBoxPicTop, EditPicTop);
    addPercent(2, QStringLiteral("Width %"), CheckBoxPicWidth, EditPicWidth);
    addPercent(3, QStringLiteral("Height %"), CheckBoxPicHeight, EditPicHeight);
    auto* note = new QLabel(QStringLiteral("To use these values check the relevent checkboxes"));
    note->setWordWrap(true);
    percents->addWidget(note, 2, 0, 1, 4);
    pictureRow->addLayout(percents);
    pictureLayout->addLayout(pictureRow);
    body->addWidget(picture);

    // The groups start as a new label format has them, so each always has a button checked.
    RadioButtonVCENTRE->setChecked(true);
    RadioButtonHCENTRE->setChecked(true);
    RadioButtonJLEFT->setChecked(true);
    RadioButtonPicVCentre->setChecked(true);
    RadioButtonPicHCentre->setChecked(true);

    PanelBOTTOMBAR = new BottomBar;
    ButtonOK = PanelBOTTOMBAR->addButton(QStringLiteral("OK"));
    ButtonCANCEL = PanelBOTTOMBAR->addButton(QStringLiteral("Cancel"));
    main->addWidget(PanelBOTTOMBAR);
    ButtonOK->setDefault(true); // once in the dialog, which then knows it as its default button

    FontDialog1 = new LabelFontDialog(this);
    ColorDialogBORDER = new QColorDialog(this);
    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // Each format the image reader supports adds a pattern and a filter. For example, "png" gives
    // "*.png" and "PNG (*.png)".
    QStringList patterns;
    QStringList filters;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        patterns << pattern;
        filters << QString::fromLatin1(format).toUpper() + QStringLiteral(" (") + pattern + u')';
    }
    // Prepended so that the entry covering every pattern, such as "All pictures (*.bmp *.png …)",
    // comes first in the list.
    filters.prepend(QStringLiteral("All pictures (") + patterns.join(u' ') + u')');
    OpenPictureDialog1->setNameFilters(filters);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormFORMAT::ButtonOKClick);
    // Cancel changes nothing in the job. The only exception is a picture already taken in through
    // Browse.
    connect(ButtonCANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonFONT, &QPushButton::clicked, this, &TFormFORMAT::ButtonFONTClick);
    connect(ButtonBORDERCOLOR, &QPushButton::clicked, this, &TFormFORMAT::ButtonBORDERCOLORClick);
    connect(ButtonPicBrowse, &QPushButton::clicked, this, &TFormFORMAT::ButtonPicBrowseClick);
    connect(Buttonsaveformat, &QPushButton::clicked, this, &TFormFORMAT::ButtonsaveformatClick);

    // Makes m_borderColor and the swatch agree before any job has filled them.
    setBorderColor(0);
}

// The dialog and the font, colour and picture dialogs it opens all run through the program's
// one modal seam, so that tests answer each of them.
int TFormFORMAT::ShowModal() { return showModal(*this); }

// Worked example: a body hint of 480x700, spacing 6 and a 40-pixel bar need 480x746. On an
// available area of 1366x728 with a 16x39 frame, this is bounded to 480x689, so the body scrolls.
void TFormFORMAT::showEvent(QShowEvent* event)
{
    // As small as the controls allow, unless the screen is smaller still: then the controls
    // scroll, and the placement fits the window into the screen.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QSize needed = m_body->minimumSizeHint();
    // layout() is the outer layout, whose margins are zero, so only the gap between the scroll
    // area and the bar is added. The larger of the bar's minimum and hinted heights is taken so
    // that neither is cut.
    needed.rheight() += layout()->spacing()
        + std::max(PanelBOTTOMBAR->minimumHeight(), PanelBOTTOMBAR->sizeHint().height());
    if (screen) {
        // The frame's size is known once the window has been shown; before, a usual one.
        QSize frame = frameGeometry().size() - geometry().size();
        // Before the first show, frame and client geometry are the same, so the difference is 0x0.
        // QSize::isEmpty is true for it, and the style's usual frame is used instead.
        if (frame.isEmpty()) {
            const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            frame = QSize(2 * edge, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * edge);
        }
        needed = needed.boundedTo(screen->availableGeometry().size() - frame);
    }
    setMinimumSize(needed);
    // Called after the minimum is set, so the base class's show handling already sees the new
    // size.
    TBaseFormOf<QDialog>::showEvent(event);
}

// Without a current job, the controls keep whatever they showed last.
void TFormFORMAT::FormShow()
{
    if (CURRENTJOB())
        fillFrom(*CURRENTJOB());
}

void TFormFORMAT::fillFrom(const TJOB& job)
{
    const TJOBINFO& info = job.JOBINFO();
    // CURRENTUNITS indexes the abbreviation table, and every unit label gets the same text.
    const QString unit = UNITABBREVS[globals().CURRENTUNITS];
    for (QLabel* label : { LabelUNITS1, LabelUNITS2, LabelUNITS3, LabelUNITS4, LabelUNITS5 })
        label->setText(unit);
    // showLength is given both the exact micrometres and the rounded text. An edit left as filled
    // then gives back the exact length through borderIn, so an OK without edits does not drift the
    // borders by rounding.
    for (const auto& [edit, mu] : { std::pair { EditBLEFT, info.MUBORDERLEFT },
             std::pair { EditBRIGHT, info.MUBORDERRIGHT }, std::pair { EditBTOP, info.MUBORDERTOP },
             std::pair { EditBBOTTOM, info.MUBORDERBOTTOM },
             std::pair { EditBWIDTH, info.MUBORDERWIDTH } })
        showLength(edit, mu, realToText(FNMUTOCURRENTUNIT(mu)));
    EditPicLeft->setText(realToText(info.PicPCLeft));
    EditPicTop->setText(realToText(info.PicPCTop));
    EditPicWidth->setText(realToText(info.PicPCWidth));
    EditPicHeight->setText(realToText(info.PicPCHeight));
    CheckBoxPicLeft->setChecked(info.UsePicPCLeft);
    CheckBoxPicTop->setChecked(info.UsePicPCTop);
    CheckBoxPicWidth->setChecked(info.UsePicPCWidth);
    CheckBoxPicHeight->setChecked(info.UsePicPCHeight);
    checkValue(m_picVert, info.PicAlignVert);
    checkValue(m_picHoriz, info.PicAlignHoriz);
    setBorderColor(info.BORDERCOLOR);
    checkValue(m_textVert, info.TEXTALIGNVERT);
    checkValue(m_textHoriz, info.TEXTALIGNHORIZ);
    checkValue(m_justify, info.TEXTJUSTIFY);
    // This sets the working label font that applyTo and the saved defaults read back.
    FontDialog1->setLabelFont(info.FONT);
    CheckBoxSHRINKTEXTTOFIT->setChecked(info.TEXTSHRINKTOFIT);
    CheckBoxSHOWBORDER->setChecked(info.SHOWBORDER);
    CheckBoxShowPic->setChecked(info.ShowPic);
    CheckBoxFitToLabel->setChecked(info.FitToLabel);
    CheckBoxKeepRatio->setChecked(info.KeepRatio);
    // The picture path comes from the job's DATAINFO, not from its JOBINFO like the rest.
    showPictureName(job.DATAINFO().PicFileName);
}

// The checks stop at the first bad field, in this order: the five borders, then Left, Top, Width
// and Height %, then Height and Width for zero. Only that field is focused and reported.
bool TFormFORMAT::CHECKVALUES()
{
    struct Field {
        QLineEdit* edit;
        const char* caption;
    };
    // Builds caption, quoted text, then tail. For example: "Width %: '1,5x' is not a valid
    // number.".
    auto fail = [](const Field& f, const QString& what) {
        f.edit->setFocus();
        prompt().error(
            QString::fromLatin1(f.caption) + QStringLiteral(": '") + f.edit->text() + what);
        return false;
    };

    const Field borders[] = {
        { EditBLEFT, "Left" },
        { EditBRIGHT, "Right" },
        { EditBTOP, "Top" },
        { EditBBOTTOM, "Bottom" },
        { EditBWIDTH, "Width" },
    };
    // Used for range errors, where the message already quotes the text. Only the caption is put in
    // front of it.
    auto failBeyond = [](const Field& f, const QString& message) {
        f.edit->setFocus();
        prompt().error(QString::fromLatin1(f.caption) + QStringLiteral(": ") + message);
        return false;
    };
    for (const Field& f : borders) {
        Micrometre mu;
        // The text test comes first. "abc" is reported as not a positive number, while "99999999"
        // passes it and then fails the length limit in borderIn.
        if (!FNISPOSITIVENUMBER(f.edit->text()))
            return fail(f, notPositiveNumber);
        if (!borderIn(f.edit, mu))
            return failBeyond(
                f, tooLargeMessage(f.edit->text(), largestLengthText(ValueBounds::maxLength)));
    }

    const Field left { EditPicLeft, "Left %" };
    const Field top { EditPicTop, "Top %" };
    const Field width { EditPicWidth, "Width %" };
    const Field height { EditPicHeight, "Height %" };
    for (const Field& f : { left, top, width, height }) {
        double value;
        // Both the text test and the conversion must pass. A failure in either gives the same "not
        // a valid number" message.
        if (!FNISNUMBER(f.edit->text()) || !numberIn(f.edit, value))
            return fail(f, notNumber);
        const QString limit = formatNumber(maxPercent);
        if (value > maxPercent)
            return failBeyond(f, tooLargeMessage(f.edit->text(), limit));
        // The lower bound mirrors the upper one. With maxPercent 100, "-150" is reported against
        // "-100".
        if (value < -maxPercent)
            return failBeyond(f, tooSmallMessage(f.edit->text(), u'-' + limit));
    }
    // The picture is scaled by these; the check holds whether the percentages are in use or not.
    for (const Field& f : { height, width }) {
        // Height and Width already passed the range checks, so percentIn succeeds here. The 0
        // start matters only as a fallback. A text of "0" is reported as "Height %: '0' is not a
        // valid number.", and Height is tested first when both are 0.
        double value = 0;
        percentIn(f.edit, value);
        if (value == 0)
            return fail(f, notNumber);
    }
    return true;
}

// Return values are ignored. After CHECKVALUES every read succeeds, and any read that did fail
// would leave the job's previous value. checkedId is always 0 to 2, because each group keeps one
// button checked.
void TFormFORMAT::applyTo(TJOB& job) const
{
    TJOBINFO& info = job.JOBINFO();
    borderIn(EditBLEFT, info.MUBORDERLEFT);
    borderIn(EditBRIGHT, info.MUBORDERRIGHT);
    borderIn(EditBTOP, info.MUBORDERTOP);
    borderIn(EditBBOTTOM, info.MUBORDERBOTTOM);
    borderIn(EditBWIDTH, info.MUBORDERWIDTH);
    // Stored form, blue x 65536 + green x 256 + red, exactly as setBorderColor last received it.
    info.BORDERCOLOR = m_borderColor;
    info.TEXTALIGNVERT = m_textVert->checkedId();
    info.TEXTALIGNHORIZ = m_textHoriz->checkedId();
    info.TEXTJUSTIFY = m_justify->checkedId();
    info.FONT = FontDialog1->labelFont();
    info.TEXTSHRINKTOFIT = CheckBoxSHRINKTEXTTOFIT->isChecked();
    info.SHOWBORDER = CheckBoxSHOWBORDER->isChecked();
    info.ShowPic = CheckBoxShowPic->isChecked();
    info.FitToLabel = CheckBoxFitToLabel->isChecked();
    info.KeepRatio = CheckBoxKeepRatio->isChecked();
    percentIn(EditPicLeft, info.PicPCLeft);
    percentIn(EditPicTop, info.PicPCTop);
    percentIn(EditPicWidth, info.PicPCWidth);
    percentIn(EditPicHeight, info.PicPCHeight);
    info.UsePicPCLeft = CheckBoxPicLeft->isChecked();
    info.UsePicPCTop = CheckBoxPicTop->isChecked();
    info.UsePicPCWidth = CheckBoxPicWidth->isChecked();
    info.UsePicPCHeight = CheckBoxPicHeight->isChecked();
    info.PicAlignVert = m_picVert->checkedId();
    info.PicAlignHoriz = m_picHoriz->checkedId();
}

// The dialog accepts even without a current job. In that case nothing is written.
void TFormFORMAT::ButtonOKClick()
{
    if (!CHECKVALUES())
        return;
    if (CURRENTJOB()) {
        applyTo(*CURRENTJOB());
        CURRENTJOB()->setALTERED(true); // on every OK, changed or not
    }
    accept();
}

void TFormFORMAT::ButtonFONTClick()
{
    // The dialog starts from the working font, not from a choice cancelled earlier.
    FontDialog1->setLabelFont(FontDialog1->labelFont());
    // Only an accepted choice becomes the working font. Cancel leaves the font set just above, so
    // the next open starts from it again.
    if (showModal(*FontDialog1) == QDialog::Accepted)
        FontDialog1->takeChoice();
}

void TFormFORMAT::ButtonBORDERCOLORClick()
{
    // Both sides of the comparison below are QColors built from the stored form. Pure blue is
    // stored as 16711680 and pure red as 255.
    const QColor shown = storedColorToQColor(m_borderColor);
    ColorDialogBORDER->setCurrentColor(shown);
    if (showModal(*ColorDialogBORDER) != QDialog::Accepted)
        return;
    const QColor chosen = ColorDialogBORDER->currentColor();
    // The same colour keeps its stored form (a system colour stays one).
    if (chosen.isValid() && chosen != shown)
        setBorderColor(toStoredColor(chosen));
}

// Only the first browse sets the start folder. Later browses open where the same dialog object was
// left.
void TFormFORMAT::ButtonPicBrowseClick()
{
    if (!m_picFolderGiven) {
        m_picFolderGiven = true;
        const QString folder = globals().programFolder + globals().PICFOLDERNAME;
        QDir().mkpath(folder); // when this fails the dialog is sent there all the same
        OpenPictureDialog1->setDirectory(folder);
    }
    if (showModal(*OpenPictureDialog1) != QDialog::Accepted)
        return;
    // value(0) gives an empty string when nothing was selected, and that ends the browse without
    // change.
    const QString path = OpenPictureDialog1->selectedFiles().value(0);
    if (path.isEmpty() || !CURRENTJOB())
        return;
    // In the job at once, whatever the dialog then ends with; only OK marks the job changed.
    CURRENTJOB()->DATAINFO().PicFileName = path;
    showPictureName(path);
    CURRENTJOB()->DATAINFO().LoadMainPic(); // a picture that does not load is simply not drawn
}

// The same checks as OK run first, so only values that pass them become defaults. The job is not
// changed and the dialog stays open.
void TFormFORMAT::ButtonsaveformatClick()
{
    if (!CHECKVALUES())
        return;
    using namespace RegKeys;
    // mu starts at 0 as a fallback. After CHECKVALUES, borderIn succeeds, so the exact micrometres
    // are written as a whole number.
    auto writeBorder = [](const QString& name, const QLineEdit* edit) {
        Micrometre mu = 0;
        borderIn(edit, mu);
        WRITEREGSTRING(Format, name, QString::number(mu));
    };
    auto writeBool = [](const QString& name, const QAbstractButton* box) {
        WRITEREGSTRING(Format, name, BOOLTOTEXT(box->isChecked()));
    };
    writeBorder(BorderLeft, EditBLEFT);
    writeBorder(BorderTop, EditBTOP);
    writeBorder(BorderRight, EditBRIGHT);
    writeBorder(BorderBottom, EditBBOTTOM);
    writeBorder(BorderWidth, EditBWIDTH);
    // The colour is written as the decimal of its stored form. For example, pure red is written as
    // "255".
    WRITEREGSTRING(Format, BorderColor, QString::number(m_borderColor));
    // The alignment and justification ids are written as 0, 1 or 2, the same values applyTo stores
    // in the job.
    WRITEREGSTRING(Format, TextAlignVert, QString::number(m_textVert->checkedId()));
    WRITEREGSTRING(Format, TextAlignHoriz, QString::number(m_textHoriz->checkedId()));
    WRITEREGSTRING(Format, TextJustify, QString::number(m_justify->checkedId()));
    writeBool(ShrinkToFit, CheckBoxSHRINKTEXTTOFIT);
    writeBool(ShowBorder, CheckBoxSHOWBORDER);
    writeBool(ShowPic, CheckBoxShowPic);
    writeBool(FitToLabel, CheckBoxFitToLabel);
    writeBool(KeepRatio, CheckBoxKeepRatio);
    // The percentages go in as typed; the reader of the defaults takes blanks around them.
    WRITEREGSTRING(Format, PicPCLeft, EditPicLeft->text());
    WRITEREGSTRING(Format, PicPCTop, EditPicTop->text());
    WRITEREGSTRING(Format, PicPCWidth, EditPicWidth->text());
    WRITEREGSTRING(Format, PicPCHeight, EditPicHeight->text());
    writeBool(UsePicPCLeft, CheckBoxPicLeft);
    writeBool(UsePicPCTop, CheckBoxPicTop);
    writeBool(UsePicPCWidth, CheckBoxPicWidth);
    writeBool(UsePicPCHeight, CheckBoxPicHeight);
    WRITEREGSTRING(Format, Font, FONTTOTEXT(FontDialog1->labelFont()));
    prompt().information(QStringLiteral("Defaults saved."));
}

// Shortening depends on the bar's width, so the name is laid out again on every resize of the bar.
// The filter was installed on the bar in the constructor.
bool TFormFORMAT::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBarPic && event->type() == QEvent::Resize)
        layOutPictureName();
    return TBaseFormOf<QDialog>::eventFilter(watched, event);
}

// Every change of the border colour in this form goes through here, so the field and the swatch
// stay in step.
void TFormFORMAT::setBorderColor(qint32 color)
{
    m_borderColor = color;
    QPalette palette = PanelBCOLOR->palette();
    palette.setColor(QPalette::Window, storedColorToQColor(color));
    PanelBCOLOR->setPalette(palette);
}

void TFormFORMAT::showPictureName(const QString& path)
{
    m_picName = path;
    layOutPictureName();
}

// Shortening in the middle keeps both the start of the path and the file name in view. The width
// is clamped to 0 for a bar narrower than the allowance. The tooltip carries the full path only
// when the shown text is shortened.
void TFormFORMAT::layOutPictureName()
{
    const QFontMetrics metrics(StatusBarPic->font());
    const QString shown
        = metrics.elidedText(m_picName, Qt::ElideMiddle, std::max(0, StatusBarPic->width() - 8));
    StatusBarPicText->setText(shown);
    StatusBarPic->setToolTip(shown == m_picName ? QString() : m_picName);
}
