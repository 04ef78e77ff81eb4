/*
 * Builds the software settings dialog and links its five boxes to softwareSwitches(). The
 * constructor creates a two-page tab widget, with three save boxes on one page and two view boxes
 * on the other, plus an OK/Cancel bar. It then connects each box's toggled signal to a handler
 * that writes the box's state into the switches at once. showSwitches copies the switches back
 * into the boxes. While it runs, m_showing makes every handler return early, so those changes made
 * by the program write nothing back. runSoftwareSettings takes a snapshot before the modal run and
 * restores it on any result but Accepted, which is how Cancel undoes edits the boxes already made
 * live.
 */
#include "formsettings.h"

#include "dialogsupport.h"
#include "programforms.h"

#include "bottombar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
// Creates a named box owned by group and appends it to the group's layout. The group must already
// have a layout, which addPage installs, or layout() would be null here. The box starts checked
// only until showSwitches gives it the switch's state.
QCheckBox* addBox(QGroupBox* group, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    group->layout()->addWidget(box);
    return box;
}

// Adds one tab holding a single group box. The new group is passed out through the reference
// parameter, so the caller's member pointer is set before any addBox call uses it.
QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption, QGroupBox*& group,
    const char* groupName, const QString& groupCaption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    group = new QGroupBox(groupCaption, page);
    group->setObjectName(QString::fromLatin1(groupName));
    // The layout installs itself on the group; addBox reaches it through group->layout().
    new QVBoxLayout(group);
    auto* column = new QVBoxLayout(page);
    column->addWidget(group);
    // The stretch below the group keeps it at its natural height at the top of the page.
    column->addStretch(1);
    pages->addTab(page, caption);
    return page;
}
}

TFormSETTINGS::TFormSETTINGS(QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
{
    setObjectName(QStringLiteral("FormSETTINGS"));
    setWindowTitle(QStringLiteral("Software settings"));
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetMAIN = addPage(PageControl1, "TabSheetMAIN", QStringLiteral("Main"), GroupBoxSAVE,
        "GroupBoxSAVE", QStringLiteral("Save"));
    TabSheetVIEW = addPage(PageControl1, "TabSheetVIEW", QStringLiteral("View"), GroupBoxVIEW,
        "GroupBoxVIEW", QStringLiteral("View options"));
    CheckBoxSAVEDESKTOP
        = addBox(GroupBoxSAVE, "CheckBoxSAVEDESKTOP", QStringLiteral("Save desktop"));
    CheckBoxSAVESETTINGS = addBox(
        GroupBoxSAVE, "CheckBoxSAVESETTINGS", QStringLiteral("Save settings (scale, units, etc.)"));
    CheckBoxSAVEFILEINFO = addBox(
        GroupBoxSAVE, "CheckBoxSAVEFILEINFO", QStringLiteral("Save file info (e.g. reopen list)"));
    CheckBoxSHOWLABEL = addBox(GroupBoxVIEW, "CheckBoxSHOWLABEL", QStringLiteral("Show labels"));
    CheckBoxSHOWTEMPLATE
        = addBox(GroupBoxVIEW, "CheckBoxSHOWTEMPLATE", QStringLiteral("Show template"));
    PageControl1->setCurrentIndex(0);

    // makeOkCancelBar sets ButtonOK and ButtonCANCEL through its reference parameters and names
    // them "OKBtn" and "CancelBtn". The two lines after the next rename them.
    PanelBOTTOMBAR = makeOkCancelBar(this, ButtonOK, ButtonCANCEL);
    PanelBOTTOMBAR->setObjectName(QStringLiteral("PanelBOTTOMBAR"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCANCEL->setObjectName(QStringLiteral("ButtonCANCEL"));

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 0);
    top->setSpacing(0);
    top->addWidget(PageControl1, 1);
    top->addWidget(PanelBOTTOMBAR);
    // Fixed size, large enough for the captions in the fonts of this system, and known before the
    // first show, so that its first centring and a snapshot of its place use the real size.
    ensurePolished();
    // For example, a sizeHint of 300x250 is expanded to 320x250 and then grows by 8 each way,
    // giving a fixed 328x258.
    setFixedSize(sizeHint().expandedTo(QSize(320, 220)) + QSize(8, 8));

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCANCEL, &QPushButton::clicked, this, [this] { ButtonCANCELClick(); });
    // toggled, not clicked: the rule holds for a change the program makes as well.
    connect(CheckBoxSHOWLABEL, &QCheckBox::toggled, this, [this] { CheckBoxSHOWLABELClick(); });
    connect(
        CheckBoxSHOWTEMPLATE, &QCheckBox::toggled, this, [this] { CheckBoxSHOWTEMPLATEClick(); });
    // The save boxes carry no rule: the member pointer picks which switch saveBoxClicked writes,
    // and the boxes are not shown again.
    connect(CheckBoxSAVEDESKTOP, &QCheckBox::toggled, this,
        [this] { saveBoxClicked(CheckBoxSAVEDESKTOP, &SoftwareSwitches::saveDeskTop); });
    connect(CheckBoxSAVESETTINGS, &QCheckBox::toggled, this,
        [this] { saveBoxClicked(CheckBoxSAVESETTINGS, &SoftwareSwitches::saveSettings); });
    connect(CheckBoxSAVEFILEINFO, &QCheckBox::toggled, this,
        [this] { saveBoxClicked(CheckBoxSAVEFILEINFO, &SoftwareSwitches::saveFileInfo); });

    // Both calls run after the connections are made; showSwitches sets m_showing, so the handlers
    // write nothing back while the boxes take their first state.
    FormCreate();
    showSwitches();
}

void TFormSETTINGS::FormCreate() { SAVEDESKTOP = false; }

void TFormSETTINGS::showSwitches()
{
    // The boxes only follow here; their handlers would set the switches they are showing.
    const bool wasShowing = std::exchange(m_showing, true);
    const SoftwareSwitches& s = softwareSwitches();
    CheckBoxSAVEDESKTOP->setChecked(s.saveDeskTop);
    CheckBoxSAVESETTINGS->setChecked(s.saveSettings);
    CheckBoxSAVEFILEINFO->setChecked(s.saveFileInfo);
    CheckBoxSHOWLABEL->setChecked(s.showLabel);
    CheckBoxSHOWTEMPLATE->setChecked(s.showTemplate);
    // Restoring the earlier value rather than false leaves the guard set for an outer showSwitches
    // if one is still running.
    m_showing = wasShowing;
}

void TFormSETTINGS::saveBoxClicked(QCheckBox* box, bool SoftwareSwitches::*field)
{
    if (m_showing)
        return;
    // For example, with field &SoftwareSwitches::saveSettings and the box unchecked, saveSettings
    // becomes false.
    softwareSwitches().*field = box->isChecked();
}

void TFormSETTINGS::CheckBoxSHOWLABELClick()
{
    if (m_showing)
        return;
    softwareSwitches().setShowLabel(CheckBoxSHOWLABEL->isChecked());
    // Shows every box again, so the boxes match what the setter stored and not only this box's
    // state. m_showing keeps these changes from re-entering the handlers.
    showSwitches();
}

void TFormSETTINGS::CheckBoxSHOWTEMPLATEClick()
{
    if (m_showing)
        return;
    softwareSwitches().setShowTemplate(CheckBoxSHOWTEMPLATE->isChecked());
    showSwitches();
}

void TFormSETTINGS::PanelBOTTOMBARResize() { PanelBOTTOMBAR->centreButtons(); }

// Accepted is the result runSoftwareSettings checks before it keeps the edits.
void TFormSETTINGS::ButtonOKClick() { done(QDialog::Accepted); }

void TFormSETTINGS::ButtonCANCELClick() { done(QDialog::Rejected); }

TFormSETTINGS::Snapshot TFormSETTINGS::snapshot() const
{
    // FIRSTTIME is taken with the geometry so that restore also puts back whether the next show
    // centres the dialog.
    return { softwareSwitches(), PageControl1->currentIndex(), geometry(), FIRSTTIME };
}

void TFormSETTINGS::restore(const Snapshot& s)
{
    // The switches are set first, so showSwitches then brings the boxes to them under its guard
    // without the handlers writing anything back.
    softwareSwitches() = s.switches;
    showSwitches();
    PageControl1->setCurrentIndex(s.page);
    setGeometry(s.geometry);
    FIRSTTIME = s.firstTime;
}

TFormSETTINGS* FormSETTINGS() { return programForms().settings; }

bool runSoftwareSettings(TFormSETTINGS& dialog)
{
    // The snapshot must come before the run, because the boxes change the switches while the
    // dialog is still open.
    const TFormSETTINGS::Snapshot before = dialog.snapshot();
    // The boxes read the switches again, which code outside the dialog may have changed since the
    // last show.
    dialog.showSwitches();
    if (showModal(dialog) == QDialog::Accepted)
        return true;
    // Any result other than Accepted, including Cancel, Esc through reject() or a test script's
    // Rejected, puts back the switches, the front page and the geometry.
    dialog.restore(before);
    return false;
}
