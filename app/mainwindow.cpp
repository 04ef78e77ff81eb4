/*
 * Builds and runs the program's main window: a menu bar whose items call click handlers through
 * runCommand, a top panel that shows the job, template and data file names beside page and
 * label-count edits, and a scrolled preview that draws one page of the current job onto a bitmap.
 * The constructor builds the menus, then the top panel, then the preview, because the preview is
 * added to the layout that the top panel installs as the central widget. The global CURRENTJOB and
 * PREVIEWCONTEXT are shared by all of it: SIZEPAPER and MAKEPAPERIMAGE set the scales and bounds
 * that redrawPreview and ImagePAPERMouseUp read, and the edits write PAGEINDEX or the job's
 * DATAINFO fields before a redraw. Start-up runs once, as the first event of the loop after the
 * window shows, and closing asks to save, may abort printing, and writes the settings before the
 * program quits.
 */
#include "mainwindow.h"

#include "command.h"
#include "commandline.h"
#include "filecommands.h"
#include "filenamebar.h"
#include "formcalibprn.h"
#include "formformat.h"
#include "formlayout.h"
#include "formnewpaper.h"
#include "formscale.h"
#include "formsettings.h"
#include "formsetunits.h"
#include "helpwindows.h"
#include "pageedits.h"
#include "paperimage.h"
#include "previewsize.h"
#include "printjob.h"
#include "shellopen.h"
#include "softwaresettings.h"
#include "windows.h"

#include "drawcontext.h"
#include "errorreport.h"
#include "job.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "registry.h"
#include "settingsstore.h"

#include "filenames.h"
#include "links.h"
#include "prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// TimerCLOSESPLASH fires after this many milliseconds; its handler stops it, so it fires once.
constexpr int splashTimerMs = 500;
// Delay after the first keystroke in a count edit before the edit is committed as if focus had
// left it.
constexpr int countEditTimerMs = 1000;

// Micrometres of a bitmap pixel position: Round(pixels / scale), saturated.
Micrometre pixelToMu(int pixels, double scale)
{
    // Scale is in pixels per micrometre, so dividing gives micrometres: 150 pixels at 0.003 gives
    // 50000.
    const long double mu = static_cast<long double>(pixels) / scale;
    // A zero or non-finite scale would give an infinite or NaN quotient; such a position maps to
    // 0.
    if (!std::isfinite(static_cast<double>(mu)))
        return 0;
    // Clamped into the 32-bit range before rounding, so a huge quotient saturates: 1000 pixels at
    // 1e-7 gives 1e10, which becomes 2147483647.
    return roundHalfEven(std::clamp<long double>(mu, -2147483648.0L, 2147483647.0L));
}

// The "built" property marks an item that has a command connected; enableItem reads it later, so
// an item built as false can never be enabled by a menu's rule.
void setItemBuilt(QAction* item, bool built)
{
    item->setProperty("built", built);
    item->setEnabled(built);
}

// An item of a later command stays disabled whatever its rule says.
void enableItem(QAction* item, bool rule)
{
    // Both must hold: the item is built and the menu's current rule allows it.
    item->setEnabled(item->property("built").toBool() && rule);
}

// One of the program's windows by its name and class; null when it was not made.
template <class Form> Form* programWindow(const char* name)
{
    // dynamic_cast yields null both when no window has that name and when the found window is of
    // another class, so callers need only one null check.
    return dynamic_cast<Form*>(findWindow(QString::fromLatin1(name)));
}
}

TFormMAIN::TFormMAIN()
{
    // Set first, so that free functions such as UPDATEPREVIEW, which go through FormMAIN, reach
    // this window during the construction steps below.
    FormMAIN = this;
    setObjectName(QStringLiteral("FormMAIN"));
    setWindowTitle(QStringLiteral("Vintor"));
    // The popup and the shell opening are held as function members; ImagePAPERMouseUp and
    // Opentextfile1Click call through them and not through the menu or the desktop services
    // directly.
    openPopup = [this](QPoint p) { PopupMenu1->popup(p); };
    openInShell = [](const QString& path) {
        return openDataFileInShell(
            path, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    };
    // Must exist before isPrinting is called, since the lambda forwards to this object.
    m_printCommands = std::make_unique<PrintCommands>(*this);
    isPrinting = [this] { return m_printCommands->isPrinting(); };
    // Order matters: buildPreview adds the scroll area to the vertical layout that buildTopPanel
    // sets as the central widget.
    buildMenus();
    buildTopPanel();
    buildPreview();
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    // Both dialogs use Qt's own dialog instead of the platform's.
    for (QFileDialog* d : { OpenDialog1, SaveDialog1 })
        d->setOption(QFileDialog::DontUseNativeDialog);
    resize(880, 760);

    TimerCLOSESPLASH = new QTimer(this);
    TimerCLOSESPLASH->setObjectName(QStringLiteral("TimerCLOSESPLASH"));
    TimerCLOSESPLASH->setInterval(splashTimerMs);
    // Each timer or signal handler here is wrapped in runCommand, as is every menu command.
    connect(TimerCLOSESPLASH, &QTimer::timeout, this,
        [this] { runCommand([this] { TimerCLOSESPLASHTimer(); }); });
    TimerCLOSESPLASH->start();

    // The job and the settings root are set up now; the rest of the start waits for the first show
    // (FormShow).
    runCommand([this] { FormCreate(); });
}

TFormMAIN::~TFormMAIN()
{
    // Deletes the job and resets the default font.
    FormDestroy();
    // Cleared only if it still points here, so UPDATEPREVIEW and FNMAKENEWTEMPLATE stop reaching a
    // destroyed window.
    if (FormMAIN == this)
        FormMAIN = nullptr;
}

QAction* TFormMAIN::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // A new item starts unbuilt and disabled; addCommand, addPrintCommand and the hand-made
    // connections mark it built.
    setItemBuilt(item, false);
    return item;
}

QAction* TFormMAIN::addCommand(
    QMenu* menu, const char* name, const QString& caption, void (TFormMAIN::*handler)())
{
    QAction* item = addItem(menu, name, caption);
    setItemBuilt(item, true);
    // The handler is a member-function pointer called on this window, so one helper serves every
    // plain command.
    connect(item, &QAction::triggered, this,
        [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    return item;
}

void TFormMAIN::addPrintCommand(QAction* item)
{
    setItemBuilt(item, true);
    // The item itself is passed on, so PRINTJOBClick can serve both the job and the template print
    // items.
    connect(item, &QAction::triggered, this,
        [this, item] { runCommand([this, item] { PRINTJOBClick(item); }); });
}

QMenu* TFormMAIN::addReopenList(
    QMenu* menu, const char* name, const QString& caption, ReopenList& list)
{
    QMenu* listItem = menu->addMenu(caption);
    listItem->setObjectName(QString::fromLatin1(name));
    // The name is set on both the submenu and its action: the menu's aboutToShow handlers match
    // actions by objectName, while REOPENCLICK matches the entry's parent menu by objectName.
    listItem->menuAction()->setObjectName(QString::fromLatin1(name));
    setItemBuilt(listItem->menuAction(), true);
    // The list is captured by reference, so it must live as long as this window; each change to it
    // rebuilds the submenu.
    list.changed = [this, listItem, &list] { showReopenList(listItem, list); };
    showReopenList(listItem, list);
    return listItem;
}

void TFormMAIN::showReopenList(QMenu* listItem, const ReopenList& list)
{
    // The entries are made again from the list; the one that was clicked may be freed here while
    // its click still runs, so it goes later.
    for (QAction* a : listItem->actions()) {
        listItem->removeAction(a);
        a->deleteLater();
    }
    for (const ReopenEntry& e : list.entries()) {
        // The submenu is the entry's parent; REOPENCLICK finds its list through that parent, and
        // the path rides in the action's data.
        auto* entry = new QAction(e.caption, listItem);
        entry->setData(e.path);
        listItem->addAction(entry);
        connect(entry, &QAction::triggered, this,
            [this, entry] { runCommand([this, entry] { REOPENCLICK(entry); }); });
    }
}

void TFormMAIN::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Every item of the menu tree is here; items whose command is not part of the program yet are
    // disabled and run nothing.
    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    // Never marked built, so it stays disabled whatever File1Click decides.
    addItem(File1, "Newjobwizard1", QStringLiteral("New job &wizard..."));
    File1->addSeparator();
    addCommand(File1, "Openjob", QStringLiteral("&Open job"), &TFormMAIN::OpenjobClick);
    REOPENJOB = addReopenList(File1, "REOPENJOB", QStringLiteral("&Reopen job"), reopenJobs);
    addCommand(File1, "Savejob", QStringLiteral("&Save job"), &TFormMAIN::SavejobClick);
    addCommand(File1, "SAVEJOBAS", QStringLiteral("Save job &as..."), &TFormMAIN::SAVEJOBASClick);
    addCommand(File1, "CLOSEJOB", QStringLiteral("&Close job"), &TFormMAIN::CLOSEJOBClick);
    File1->addSeparator();
    addCommand(
        File1, "FORMATLABELS", QStringLiteral("&Format labels..."), &TFormMAIN::FORMATLABELSClick);
    File1->addSeparator();
    addCommand(File1, "Calibrateprinter1", QStringLiteral("Cali&brate printer..."),
        &TFormMAIN::Calibrateprinter1Click);
    addCommand(File1, "Setupprinter1", QStringLiteral("Set &up printer..."),
        &TFormMAIN::Setupprinter1Click);
    // Made with addItem and then marked built by addPrintCommand, which connects it to
    // PRINTJOBClick.
    addPrintCommand(addItem(File1, "PRINTJOB", QStringLiteral("&Print...")));
    File1->addSeparator();
    Exit1 = addItem(File1, "Exit1", QStringLiteral("E&xit"));
    // Exit has its own connection, so it is marked built by hand.
    setItemBuilt(Exit1, true);
    connect(Exit1, &QAction::triggered, this, [this] { runCommand([this] { Exit1Click(); }); });
    // Enablement is refreshed each time the menu is about to open, not when the job changes.
    connect(File1, &QMenu::aboutToShow, this, [this] { runCommand([this] { File1Click(); }); });

    Template1 = bar->addMenu(QStringLiteral("&Template"));
    Template1->setObjectName(QStringLiteral("Template1"));
    addCommand(Template1, "NEWTEMPLATE", QStringLiteral("&New..."), &TFormMAIN::NEWTEMPLATEClick);
    addCommand(
        Template1, "Editlayout1", QStringLiteral("&Edit layout..."), &TFormMAIN::Editlayout1Click);
    addCommand(Template1, "OPENTEMPLATE", QStringLiteral("&Open"), &TFormMAIN::OPENTEMPLATEClick);
    REOPENTEMPLATE
        = addReopenList(Template1, "REOPENTEMPLATE", QStringLiteral("&Reopen"), reopenTemplates);
    addCommand(Template1, "SAVETEMPLATE", QStringLiteral("&Save"), &TFormMAIN::SAVETEMPLATEClick);
    addCommand(Template1, "SAVETEMPLATEAS", QStringLiteral("Save &as..."),
        &TFormMAIN::SAVETEMPLATEASClick);
    Template1->addSeparator();
    addPrintCommand(addItem(Template1, "PRINTTEMPLATE", QStringLiteral("&Print")));
    connect(
        Template1, &QMenu::aboutToShow, this, [this] { runCommand([this] { Template1Click(); }); });

    Data1 = bar->addMenu(QStringLiteral("&Data"));
    Data1->setObjectName(QStringLiteral("Data1"));
    addCommand(Data1, "OPENDATA", QStringLiteral("&Open"), &TFormMAIN::OPENDATAClick);
    REOPENDATA = addReopenList(Data1, "REOPENDATA", QStringLiteral("&Reopen"), reopenData);
    addCommand(Data1, "CLOSEDATA", QStringLiteral("&Close"), &TFormMAIN::CLOSEDATAClick);
    // Hidden and unbuilt, so it never shows nor runs.
    addItem(Data1, "Createsequence1", QStringLiteral("Create &sequence..."))->setVisible(false);
    connect(Data1, &QMenu::aboutToShow, this, [this] { runCommand([this] { Data1Click(); }); });

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    addCommand(Options1, "Scale1", QStringLiteral("&Scale..."), &TFormMAIN::Scale1Click);
    addCommand(Options1, "Setunits1", QStringLiteral("Set &units..."), &TFormMAIN::Setunits1Click);
    addCommand(Options1, "Softwaresettings1", QStringLiteral("Software settings..."),
        &TFormMAIN::Softwaresettings1Click);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    QAction* instructions = addItem(Help1, "Instructions1", QStringLiteral("&Instructions"));
    QAction* website = addItem(Help1, "Gotowebsite1", QStringLiteral("Go to web site..."));
    QAction* mail = addItem(Help1, "emailus1", QStringLiteral("Email us..."));
    for (QAction* a : { instructions, website, mail })
        setItemBuilt(a, true);
    connect(instructions, &QAction::triggered, this,
        [] { runCommand([] { showProgramInstructions(); }); });
    connect(website, &QAction::triggered, this, [] { runCommand([] { openMakerWebPage(); }); });
    connect(
        mail, &QAction::triggered, this, [] { runCommand([] { emailMaker(Program::Vintor); }); });
    About1 = addItem(Help1, "About1", QStringLiteral("&About"));
    // Built, but off until the splash has closed.
    About1->setProperty("built", true);
    About1->setEnabled(false);
    // splashClosed is what enables About.
    connect(About1, &QAction::triggered, this, [this] { runCommand([this] { About1Click(); }); });
}

void TFormMAIN::buildTopPanel()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    PanelJOBNAME = new QFrame(client);
    PanelJOBNAME->setObjectName(QStringLiteral("PanelJOBNAME"));
    PanelJOBNAME->setFrameShape(QFrame::Panel);
    PanelJOBNAME->setFrameShadow(QFrame::Sunken);
    PanelJOBNAME->setFixedHeight(64);
    // The panel's resizes reach eventFilter, which re-lays it out through PanelJOBNAMEResize.
    PanelJOBNAME->installEventFilter(this);
    layout->addWidget(PanelJOBNAME);

    // The panel's captions in the design's font size, so that they fit the design's places.
    QFont panelFont(QStringLiteral("Liberation Sans"));
    panelFont.setPixelSize(10);
    PanelJOBNAME->setFont(panelFont);
    // A label at its design place, wider where the font needs room.
    auto label = [this](const char* name, const QString& caption, QRect place) {
        auto* l = new QLabel(caption, PanelJOBNAME);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(place);
        // The width only grows: it becomes the larger of the design width and the font's needed
        // width, while the height stays at the design's.
        l->resize(std::max(place.width(), l->sizeHint().width()), place.height());
        return l;
    };
    LabelJOBFILENAME = label("LabelJOBFILENAME", QStringLiteral("Job file:"), { 8, 9, 36, 13 });
    LabelTEMPLATEFILENAME
        = label("LabelTEMPLATEFILENAME", QStringLiteral("Template:"), { 8, 37, 47, 13 });
    LabelDATAFILENAME = label("LabelDATAFILENAME", QStringLiteral("Data:"), { 328, 37, 26, 13 });
    // The upper line of each two-line caption ends where the lower begins (the design's 13
    // pixels would overlap it by two).
    LabelRepeat = label("LabelRepeat", QStringLiteral("Repeat"), { 316, 3, 38, 12 });
    LabelLabel = label("LabelLabel", QStringLiteral("label"), { 316, 15, 38, 13 });
    LabelStart = label("LabelStart", QStringLiteral("Start"), { 392, 3, 34, 12 });
    LabelAtLab = label("LabelAtLab", QStringLiteral("at Lab"), { 392, 15, 34, 13 });
    // A file-name bar: a sunken one-line panel; its tool tip holds the full path when the text
    // is shortened.
    auto bar = [this](const char* name, QRect place) {
        auto* b = new QLabel(PanelJOBNAME);
        b->setObjectName(QString::fromLatin1(name));
        b->setTextFormat(Qt::PlainText);
        b->setFrameShape(QFrame::Panel);
        b->setFrameShadow(QFrame::Sunken);
        b->setIndent(3);
        b->setGeometry(place);
        return b;
    };
    StatusBarJOBFILENAME = bar("StatusBarJOBFILENAME", { 64, 4, 249, 22 });
    StatusBarTEMPLATEFILENAME = bar("StatusBarTEMPLATEFILENAME", { 64, 32, 250, 22 });
    StatusBarDATAFILENAME = bar("StatusBarDATAFILENAME", { 361, 32, 250, 22 });
    // Linux fonts may need more room than the design's captions: the bars start after the wider
    // caption.
    const int barLeft = std::max(64,
        std::max(LabelJOBFILENAME->geometry().right(), LabelTEMPLATEFILENAME->geometry().right())
            + 5);
    StatusBarJOBFILENAME->move(barLeft, 4);
    // The data bar is not moved here; PanelJOBNAMEResize places it.
    StatusBarTEMPLATEFILENAME->move(barLeft, 32);

    // Both count edits start at "1"; startUp commits them into the job through their exit
    // handlers.
    EditRepeatLabelNum = new QLineEdit(QStringLiteral("1"), PanelJOBNAME);
    EditRepeatLabelNum->setObjectName(QStringLiteral("EditRepeatLabelNum"));
    EditRepeatLabelNum->setGeometry(354, 5, 33, 21);
    EditStartLabNum = new QLineEdit(QStringLiteral("1"), PanelJOBNAME);
    EditStartLabNum->setObjectName(QStringLiteral("EditStartLabNum"));
    EditStartLabNum->setGeometry(426, 5, 33, 21);

    PanelPAGESPINBASE = new QFrame(PanelJOBNAME);
    PanelPAGESPINBASE->setObjectName(QStringLiteral("PanelPAGESPINBASE"));
    PanelPAGESPINBASE->setGeometry(495, 1, 192, 62);
    auto* pageLabel = new QLabel(QStringLiteral("Page:"), PanelPAGESPINBASE);
    pageLabel->move(8, 8);
    EditPAGENUM = new QLineEdit(QStringLiteral("1"), PanelPAGESPINBASE);
    EditPAGENUM->setObjectName(QStringLiteral("EditPAGENUM"));
    EditPAGENUM->setGeometry(44, 4, 41, 21);
    // A bare container holding the two arrow buttons that step the page number.
    UpDownPAGENUM = new QWidget(PanelPAGESPINBASE);
    UpDownPAGENUM->setObjectName(QStringLiteral("UpDownPAGENUM"));
    UpDownPAGENUM->setGeometry(86, 3, 16, 24);
    UpDownPAGENUMUp = new QToolButton(UpDownPAGENUM);
    UpDownPAGENUMUp->setArrowType(Qt::UpArrow);
    UpDownPAGENUMUp->setGeometry(0, 0, 16, 12);
    UpDownPAGENUMDown = new QToolButton(UpDownPAGENUM);
    UpDownPAGENUMDown->setArrowType(Qt::DownArrow);
    UpDownPAGENUMDown->setGeometry(0, 12, 16, 12);
    ButtonFIRSTPAGE = new QPushButton(QStringLiteral("First"), PanelPAGESPINBASE);
    ButtonFIRSTPAGE->setObjectName(QStringLiteral("ButtonFIRSTPAGE"));
    ButtonFIRSTPAGE->setGeometry(108, 3, 38, 25);
    ButtonLASTPAGE = new QPushButton(QStringLiteral("Last"), PanelPAGESPINBASE);
    ButtonLASTPAGE->setObjectName(QStringLiteral("ButtonLASTPAGE"));
    ButtonLASTPAGE->setGeometry(148, 3, 38, 25);
    ButtonRELOADDATA = new QPushButton(QStringLiteral("Reload data"), PanelJOBNAME);
    ButtonRELOADDATA->setObjectName(QStringLiteral("ButtonRELOADDATA"));
    ButtonRELOADDATA->setGeometry(616, 32, 65, 25);
    // Called last, because the minimum is worked out from the geometry set above.
    setMinimumWidth(minimumPanelWidth());

    // Not started here; countEditChange starts each on the first keystroke and countEditExit stops
    // it, so it fires at most once per run of typing.
    TimerStartAt = new QTimer(this);
    TimerStartAt->setInterval(countEditTimerMs);
    TimerRepeatLabel = new QTimer(this);
    TimerRepeatLabel->setInterval(countEditTimerMs);

    // Only what the user types reaches the change handlers; text the program sets does not.
    connect(EditPAGENUM, &QLineEdit::textEdited, this,
        [this] { runCommand([this] { EditPAGENUMChange(); }); });
    connect(EditStartLabNum, &QLineEdit::textEdited, this,
        [this] { runCommand([this] { EditStartLabNumChange(); }); });
    connect(EditRepeatLabelNum, &QLineEdit::textEdited, this,
        [this] { runCommand([this] { EditRepeatLabelNumChange(); }); });
    for (QLineEdit* edit : { EditPAGENUM, EditStartLabNum, EditRepeatLabelNum })
        edit->installEventFilter(this);
    connect(TimerStartAt, &QTimer::timeout, this,
        [this] { runCommand([this] { TimerStartAtTimer(); }); });
    connect(TimerRepeatLabel, &QTimer::timeout, this,
        [this] { runCommand([this] { TimerRepeatLabelTimer(); }); });
    // Pressing steps the page without a redraw; releasing redraws once, so a press is drawn once.
    for (auto [button, upper] :
        { std::pair { UpDownPAGENUMUp, true }, { UpDownPAGENUMDown, false } }) {
        connect(button, &QToolButton::pressed, this,
            [this, upper = upper] { runCommand([this, upper] { UpDownPAGENUMClick(upper); }); });
        connect(button, &QToolButton::released, this,
            [this] { runCommand([this] { UpDownPAGENUMMouseUp(); }); });
    }
    connect(ButtonFIRSTPAGE, &QPushButton::clicked, this,
        [this] { runCommand([this] { ButtonFIRSTPAGEClick(); }); });
    connect(ButtonLASTPAGE, &QPushButton::clicked, this,
        [this] { runCommand([this] { ButtonLASTPAGEClick(); }); });
    connect(ButtonRELOADDATA, &QPushButton::clicked, this,
        [this] { runCommand([this] { ButtonRELOADDATAClick(); }); });
}

void TFormMAIN::buildPreview()
{
    ScrollBoxMAIN = new QScrollArea(centralWidget());
    ScrollBoxMAIN->setObjectName(QStringLiteral("ScrollBoxMAIN"));
    // Not resizable, so the paper panel keeps the size SIZEPAPER gives it and the scroll area
    // shows scroll bars when it is larger than the view.
    ScrollBoxMAIN->setWidgetResizable(false);
    ScrollBoxMAIN->setBackgroundRole(QPalette::Dark);
    // Assumes the central widget's layout is the QVBoxLayout made in buildTopPanel; stretch 1
    // gives the preview all the height left under the fixed 64-pixel panel.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(ScrollBoxMAIN, 1);

    // Made without a parent; setWidget below takes ownership.
    PanelMAINBASE = new QFrame;
    PanelMAINBASE->setObjectName(QStringLiteral("PanelMAINBASE"));
    PanelPAPER = new QFrame(PanelMAINBASE);
    PanelPAPER->setObjectName(QStringLiteral("PanelPAPER"));
    ScrollBoxMAIN->setWidget(PanelMAINBASE);
    // Hidden until SIZEPAPER has sized it and shows it.
    PanelMAINBASE->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& caption : { QStringLiteral("Insert..."), QStringLiteral("Delete..."),
             QStringLiteral("Repeat..."), QStringLiteral("Edit...") })
        PopupMenu1->addAction(caption)->setVisible(false);
    PopupMenu1->addSeparator()->setVisible(false);
    Opentextfile1 = PopupMenu1->addAction(QStringLiteral("Open text file"));
    Opentextfile1->setObjectName(QStringLiteral("Opentextfile1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this,
        [this] { runCommand([this] { PopupMenu1Popup(); }); });
    connect(Opentextfile1, &QAction::triggered, this,
        [this] { runCommand([this] { Opentextfile1Click(); }); });
}

// --- Life cycle -----------------------------------------------------------------------------

void TFormMAIN::FormCreate()
{
    UPDOWNBUSY = false;
    // The settings root follows the application's title, which is always Vintor.
    setStartupValues(QStringLiteral("Vintor"));
    // Returns at once when the job name is already empty, so nothing reaches the reopen list.
    SETJOBFILENAME(QString());
    PREVIEWCONTEXT.FONTSCALE = 1.0;
    // Deleting a null pointer does nothing, so this also holds for the first job.
    delete CURRENTJOB;
    CURRENTJOB = FNCREATEJOB(this);
}

void TFormMAIN::FormShow()
{
    // Only the first show schedules the start; later shows do nothing.
    if (m_started)
        return;
    m_started = true;
    // The start-up work runs as the first event of the loop: a box it shows has a running loop
    // behind it, and the splash timers tick only once it is done.
    QTimer::singleShot(0, this, [this] { startUp(); });
}

void TFormMAIN::startUp()
{
    // Set again here so that a direct call also blocks a later FormShow from starting twice.
    m_started = true;
    // Each step on its own: a failure is shown and the start goes on, so that the program
    // always comes up with its current job and page 1.
    runCommand([this] { SIZEPAPER(); });
    runCommand([] { FNLOADDESKTOP(); });
    runCommand([] { FNLOADFILEINFO(); });
    runCommand([] { FNLOADSETTINGS(); });
    // The last job opens before the command line is applied, so a job or template named there
    // takes its place.
    if (!LASTJOBFILENAME.isEmpty())
        runCommand([this] { OPENJOBFILE(LASTJOBFILENAME); });
    runCommand([this] { applyCommandLine(); });
    // The exit handlers write the count edits' text into the job's DATAINFO and redraw, so the
    // loaded job gets the counts shown.
    runCommand([this] { EditStartLabNumExit(); });
    runCommand([this] { EditRepeatLabelNumExit(); });
    runCommand([this] { SHOWFIRSTPAGE(true); });
    runCommand([this] { PanelJOBNAMEResize(); });
}

void TFormMAIN::applyCommandLine()
{
    // Nothing happens without parameters or when the first one is empty.
    if (parameters.isEmpty() || parameters.first().isEmpty())
        return;
    const CommandLine cl = parseCommandLine(parameters, isExistingFile);
    // A job path wins; a template with its data is opened only when no job path was given.
    if (!cl.jobPath.isEmpty()) {
        OPENJOBFILE(cl.jobPath);
    } else if (cl.opensTemplateAndData()) {
        CLOSEJOBClick();
        // The data file is opened only when the template opened.
        if (OPENTEMPLATEFILE(cl.templatePath))
            OPENDATAFILE(cl.dataPath);
    }
}

void TFormMAIN::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // A command that fails keeps the window open, just like a refused query.
    if (!runCommand([&] { FormCloseQuery(canClose); }))
        canClose = false;
    if (canClose) {
        event->accept();
        // Closing the main window ends the program, whatever other window is still showing.
        QCoreApplication::quit();
    } else
        event->ignore();
}

void TFormMAIN::FormCloseQuery(bool& canClose)
{
    // A refused or failed save question stops the close.
    if (!QUERYSAVEJOB())
        canClose = false;
    if (canClose && isPrinting()) {
        const Prompt::Button answer = prompt().ask(Prompt::Kind::Warning,
            QStringLiteral("Printing in operation.\n\rDo you wish to abort print job?"),
            int(Prompt::Button::Yes) | int(Prompt::Button::No));
        if (answer != Prompt::Button::Yes) {
            canClose = false;
        } else if (isPrinting()) {
            globals().PRINTABORT = true;
            canClose = false;
        }
    }
    if (!canClose)
        return;
    // The program's folder is stored with a trailing slash before the settings, file info and
    // desktop state are saved, then the store is flushed so all of it reaches storage before the
    // quit.
    WRITEREGSTRING(
        RegKeys::Files, RegKeys::AppLocation, QCoreApplication::applicationDirPath() + u'/');
    FNSAVESETTINGS();
    FNSAVEFILEINFO();
    FNSAVEDESKTOP();
    settingsStore().flush();
}

void TFormMAIN::FormDestroy()
{
    delete CURRENTJOB;
    CURRENTJOB = nullptr;
    globals().DEFAULTFONT.reset();
}

void TFormMAIN::Exit1Click() { close(); }

void TFormMAIN::About1Click() { showAboutModal(); }

void TFormMAIN::TimerCLOSESPLASHTimer()
{
    // Stopped first, so the interval timer fires once.
    TimerCLOSESPLASH->stop();
    splashTimerFired();
}

void TFormMAIN::splashClosed() { About1->setEnabled(true); }

// --- Preview ----------------------------------------------------------------------------------

TJOB* FNCREATEJOB(TFormMAIN*) { return new TJOB(); }

// Always returns true; the paper is resized after the template is made so the preview bitmap
// matches the new paper.
bool FNMAKENEWTEMPLATE(qint32 paperWidth, qint32 paperHeight)
{
    if (CURRENTJOB)
        CURRENTJOB->MAKENEWTEMPLATE(paperWidth, paperHeight);
    if (FormMAIN)
        FormMAIN->SIZEPAPER();
    return true;
}

// Lets code without the window ask for a redraw; does nothing when there is no main window.
void UPDATEPREVIEW()
{
    if (FormMAIN)
        FormMAIN->redrawPreview();
}

void TFormMAIN::redrawPreview()
{
    if (!ImagePAPER || !CURRENTJOB)
        return;
    QImage& bitmap = ImagePAPER->bitmap();
    // Cleared first so a page with less on it leaves no trace of the previous one.
    if (!bitmap.isNull())
        bitmap.fill(Qt::white);
    TJOB& job = *CURRENTJOB;
    const qint32 pages = job.PAGECOUNT();
    const qint32 lastIndex = pages > 0 ? pages - 1 : 0;
    // An index outside the pages falls back to 0: with 3 pages an index of 5 becomes 0, and with
    // no pages only index 0 is allowed.
    if (PREVIEWCONTEXT.PAGEINDEX < 0 || PREVIEWCONTEXT.PAGEINDEX > lastIndex)
        PREVIEWCONTEXT.PAGEINDEX = 0;
    const SoftwareSwitches& s = softwareSwitches();
    PREVIEWCONTEXT.SHOWTEMPLATE = s.showTemplate;
    PREVIEWCONTEXT.SHOWLABELS = s.showLabel;
    // Worked in 64 bits and then saturated: a STARTLABNUM of 1 gives index 0, and the lowest
    // 32-bit value cannot underflow.
    PREVIEWCONTEXT.STARTINDEX = saturate32(qint64(job.DATAINFO().STARTLABNUM) - 1);
    PREVIEWCONTEXT.REPEATCOUNT = job.DATAINFO().RepeatLabelNum;
    // Asks for a repaint; the drawing below happens at once, before the loop repaints.
    ImagePAPER->update();
    if (bitmap.isNull())
        return;
    // The canvas lives for one drawing: a painter must not stay open on the bitmap that the
    // image shows.
    QString error;
    {
        QPainter painter(&bitmap);
        PainterCanvas canvas(painter, globals().screenPixelsPerInch);
        PREVIEWCONTEXT.CANVAS = &canvas;
        PREVIEWCONTEXT.errorText.clear();
        job.PRINT(PREVIEWCONTEXT);
        PREVIEWCONTEXT.CANVAS = nullptr;
        error = PREVIEWCONTEXT.errorText;
    }
    if (!error.isEmpty()) {
        // A drawing error blanks the page so no partial page stays, and the error is shown only
        // after the painter has closed.
        bitmap.fill(Qt::white);
        prompt().error(error);
    }
}

void TFormMAIN::SIZEPAPER()
{
    // Scrolled back to the origin, since the paper's size and zoom are about to change.
    ScrollBoxMAIN->horizontalScrollBar()->setValue(0);
    ScrollBoxMAIN->verticalScrollBar()->setValue(0);
    const Micrometre w = CURRENTJOB ? CURRENTJOB->TEMPLATE().PAPERMUWIDTH : 0;
    const Micrometre h = CURRENTJOB ? CURRENTJOB->TEMPLATE().PAPERMUHEIGHT : 0;
    // The bitmap size comes from the paper in micrometres and the zoom held in FONTSCALE.
    const QSize size = previewBitmapSize(w, h, PREVIEWCONTEXT.FONTSCALE);
    PanelPAPER->setGeometry(0, 0, size.width(), size.height());
    // The base panel takes the paper's size, so the scroll area scrolls exactly over the paper.
    PanelMAINBASE->setGeometry(0, 0, PanelPAPER->width(), PanelPAPER->height());
    MAKEPAPERIMAGE(PanelPAPER);
    PanelMAINBASE->show();
}

void TFormMAIN::MAKEPAPERIMAGE(QFrame* panel)
{
    // The old image is deleted before the new one is made; deleting null does nothing.
    delete ImagePAPER;
    ImagePAPER = new PaperImage(panel->size(), panel);
    ImagePAPER->setObjectName(QStringLiteral("ImagePAPER"));
    ImagePAPER->move(0, 0);
    ImagePAPER->onMouseUp = [this](Qt::MouseButton b, QPoint p) {
        runCommand([this, b, p] { ImagePAPERMouseUp(b, p); });
    };
    ImagePAPER->show();
    const Micrometre w = CURRENTJOB ? CURRENTJOB->TEMPLATE().PAPERMUWIDTH : 0;
    const Micrometre h = CURRENTJOB ? CURRENTJOB->TEMPLATE().PAPERMUHEIGHT : 0;
    const QImage& bitmap = ImagePAPER->bitmap();
    // Zero scales mark "no paper shown"; ImagePAPERMouseUp then ignores every click.
    if (w <= 0 || h <= 0 || bitmap.isNull()) {
        PREVIEWCONTEXT.SCALEX = 0.0;
        PREVIEWCONTEXT.SCALEY = 0.0;
    } else {
        // Pixels per micrometre: an 800-pixel bitmap over 210000 micrometres gives about 0.00381.
        PREVIEWCONTEXT.SCALEX = double(bitmap.width()) / double(w);
        PREVIEWCONTEXT.SCALEY = double(bitmap.height()) / double(h);
    }
    // The context is set back to screen drawing of the whole paper with no offset; redrawPreview
    // gives it a canvas only while it draws.
    PREVIEWCONTEXT.CANVAS = nullptr;
    PREVIEWCONTEXT.TOPRINTER = false;
    PREVIEWCONTEXT.MUOFFSETX = 0;
    PREVIEWCONTEXT.MUOFFSETY = 0;
    PREVIEWCONTEXT.MURIGHT = w;
    PREVIEWCONTEXT.MUBOTTOM = h;
}

void TFormMAIN::SHOWFIRSTPAGE(bool redraw)
{
    // setText does not emit textEdited, so no change handler runs.
    EditPAGENUM->setText(QStringLiteral("1"));
    PREVIEWCONTEXT.PAGEINDEX = 0;
    if (redraw)
        redrawPreview();
}

void TFormMAIN::SHOWLASTPAGE(bool redraw)
{
    const qint32 pages = CURRENTJOB ? CURRENTJOB->PAGECOUNT() : 0;
    // With no pages the index is 0 and the edit shows 1; the +1 is done in 64 bits so it cannot
    // overflow.
    PREVIEWCONTEXT.PAGEINDEX = pages > 0 ? pages - 1 : 0;
    EditPAGENUM->setText(QString::number(qint64(PREVIEWCONTEXT.PAGEINDEX) + 1));
    if (redraw)
        redrawPreview();
}

void TFormMAIN::ButtonFIRSTPAGEClick() { SHOWFIRSTPAGE(true); }

void TFormMAIN::ButtonLASTPAGEClick() { SHOWLASTPAGE(true); }

void TFormMAIN::EditPAGENUMChange()
{
    const qint32 pages = CURRENTJOB ? CURRENTJOB->PAGECOUNT() : 0;
    // pageEditChanged works out the new index and text; an error is shown, but its result is still
    // applied and drawn.
    const PageEditChange r = pageEditChanged(EditPAGENUM->text(), PREVIEWCONTEXT.PAGEINDEX, pages);
    if (!r.error.isEmpty())
        prompt().error(r.error);
    PREVIEWCONTEXT.PAGEINDEX = r.pageIndex;
    EditPAGENUM->setText(r.text);
    redrawPreview();
}

void TFormMAIN::EditPAGENUMExit()
{
    // Leaving the edit only sets text and index back in step; it draws nothing.
    const PageEditExit r = pageEditLeft(EditPAGENUM->text(), PREVIEWCONTEXT.PAGEINDEX);
    EditPAGENUM->setText(r.text);
    PREVIEWCONTEXT.PAGEINDEX = r.pageIndex;
}

void TFormMAIN::UpDownPAGENUMClick(bool upperArrow)
{
    const qint32 pages = CURRENTJOB ? CURRENTJOB->PAGECOUNT() : 0;
    // pageSpun returns a 1-based page number; the index is one less, and the redraw waits for the
    // button's release.
    const qint32 n = pageSpun(EditPAGENUM->text(), PREVIEWCONTEXT.PAGEINDEX, upperArrow, pages);
    EditPAGENUM->setText(QString::number(n));
    PREVIEWCONTEXT.PAGEINDEX = n - 1;
}

void TFormMAIN::UpDownPAGENUMMouseUp() { redrawPreview(); }

void TFormMAIN::countEditChange(QLineEdit* edit, QTimer* timer, qint32& field)
{
    const qint64 perSheet = CURRENTJOB ? CURRENTJOB->labelsPerSheet() : 0;
    // The job field changes only when the text yields a number; text that does not leaves the
    // field as it was.
    if (const std::optional<qint32> n = countEditChanged(edit->text(), perSheet)) {
        field = *n;
        redrawPreview();
    }
    // Starting a running timer would restart it: it fires a second after the first keystroke.
    if (!timer->isActive())
        timer->start();
}

void TFormMAIN::countEditExit(QLineEdit* edit, QTimer* timer, qint32& field)
{
    // Stopped so a commit by focus-out is not repeated when the timer fires.
    timer->stop();
    const bool exists = CURRENTJOB && CURRENTJOB->TEMPLATEEXISTS();
    const qint64 perSheet = CURRENTJOB ? CURRENTJOB->labelsPerSheet() : 0;
    // countEditLeft always yields a number; it is written back to the edit as well as the field,
    // so the shown text and the job agree.
    const qint32 n = countEditLeft(edit->text(), exists, perSheet);
    edit->setText(QString::number(n));
    field = n;
    redrawPreview();
}

void TFormMAIN::EditStartLabNumChange()
{
    // Without a job there is no field to write, so typing does nothing.
    if (CURRENTJOB)
        countEditChange(EditStartLabNum, TimerStartAt, CURRENTJOB->DATAINFO().STARTLABNUM);
}

void TFormMAIN::EditStartLabNumExit()
{
    if (CURRENTJOB)
        countEditExit(EditStartLabNum, TimerStartAt, CURRENTJOB->DATAINFO().STARTLABNUM);
}

void TFormMAIN::EditRepeatLabelNumChange()
{
    if (CURRENTJOB)
        countEditChange(
            EditRepeatLabelNum, TimerRepeatLabel, CURRENTJOB->DATAINFO().RepeatLabelNum);
}

void TFormMAIN::EditRepeatLabelNumExit()
{
    if (CURRENTJOB)
        countEditExit(EditRepeatLabelNum, TimerRepeatLabel, CURRENTJOB->DATAINFO().RepeatLabelNum);
}

void TFormMAIN::TimerStartAtTimer() { EditStartLabNumExit(); }

void TFormMAIN::TimerRepeatLabelTimer() { EditRepeatLabelNumExit(); }

void TFormMAIN::ButtonRELOADDATAClick()
{
    // The data file is read again only when one is named; either way the preview goes to page 1
    // and is drawn once.
    if (CURRENTJOB && !CURRENTJOB->DATAINFO().FULLFILENAME.isEmpty())
        OPENDATAFILE(CURRENTJOB->DATAINFO().FULLFILENAME);
    SHOWFIRSTPAGE(false);
    redrawPreview();
}

void TFormMAIN::ImagePAPERMouseUp(Qt::MouseButton button, QPoint position)
{
    // Only a right-button release over an existing job and image can open the popup.
    if (button != Qt::RightButton || !CURRENTJOB || !ImagePAPER)
        return;
    // Taken before the checks, as the popup needs screen coordinates while the label search needs
    // bitmap ones.
    const QPoint screenPoint = ImagePAPER->mapToGlobal(position);
    // No scale (no paper, or a zoom that gave an empty bitmap): no point of the paper is shown.
    if (!(PREVIEWCONTEXT.SCALEX > 0.0) || !(PREVIEWCONTEXT.SCALEY > 0.0))
        return;
    const Micrometre x = pixelToMu(position.x(), PREVIEWCONTEXT.SCALEX);
    const Micrometre y = pixelToMu(position.y(), PREVIEWCONTEXT.SCALEY);
    const TJOB& job = *CURRENTJOB;
    // A negative template number means the click fell outside every label place.
    if (job.TEMPLATE().GetTemplateNumFromMuXY(x, y) < 0)
        return;
    // Position on the sheet plus whole sheets before this page, in 64 bits: label 3 on page index
    // 2 with 10 per sheet gives 23; the popup opens only when that label has data.
    const qint64 n = qint64(job.GetLabelNumFromMuXY(x, y))
        + job.labelsPerSheet() * qint64(PREVIEWCONTEXT.PAGEINDEX);
    if (n >= 0 && n <= qint64(job.DATAINFO().LABELCOUNT()) - 1)
        openPopup(screenPoint);
}

void TFormMAIN::PopupMenu1Popup()
{
    // Open text file is offered only when the job names a data file.
    Opentextfile1->setEnabled(CURRENTJOB && !CURRENTJOB->DATAINFO().FULLFILENAME.isEmpty());
}

void TFormMAIN::Opentextfile1Click()
{
    if (CURRENTJOB)
        openInShell(CURRENTJOB->DATAINFO().FULLFILENAME);
}

// --- File names and menus ---------------------------------------------------------------------

void TFormMAIN::SETJOBFILENAME(const QString& path)
{
    // Exact: on Linux a name in other letter case is another file.
    if (path == JOBFILENAME)
        return;
    // A path with a folder also sets the folder the job dialogs start in.
    const QString folder = fileFolderPart(path);
    if (!folder.isEmpty())
        globals().JOBFOLDER = folder;
    // The new path leaves the list first so the current job is never offered; the old one is added
    // only if its file still exists.
    REMOVEFROMREOPEN(REOPENJOB, path);
    if (!JOBFILENAME.isEmpty() && isExistingFile(JOBFILENAME))
        ADDTOREOPEN(REOPENJOB, JOBFILENAME);
    JOBFILENAME = path;
}

// Maps one of the three reopen submenus to its list; any other menu or null gives null, and then
// the add and remove calls below do nothing.
ReopenList* TFormMAIN::reopenListOf(const QMenu* listItem)
{
    if (!listItem)
        return nullptr;
    if (listItem == REOPENJOB)
        return &reopenJobs;
    if (listItem == REOPENTEMPLATE)
        return &reopenTemplates;
    if (listItem == REOPENDATA)
        return &reopenData;
    return nullptr;
}

void TFormMAIN::REMOVEFROMREOPEN(QMenu* listItem, const QString& path)
{
    if (ReopenList* list = reopenListOf(listItem))
        list->remove(path);
}

void TFormMAIN::ADDTOREOPEN(QMenu* listItem, const QString& path)
{
    if (ReopenList* list = reopenListOf(listItem))
        list->add(path);
}

void TFormMAIN::REOPENCLICK(QObject* sender)
{
    auto* entry = qobject_cast<QAction*>(sender);
    // A submenu's own action carries no path, so it is ignored.
    if (!entry || entry->menu())
        return;
    auto* listItem = qobject_cast<QMenu*>(entry->parent());
    if (!listItem)
        return;
    // Read before the open: the entry leaves its list once its file is current.
    const QString path = entry->data().toString();
    const QString name = listItem->objectName();
    // The submenu's object name picks which kind of file to open; opening a template or data file
    // marks the job altered, while opening a job does not.
    if (name == QStringLiteral("REOPENJOB")) {
        if (OPENJOBFILE(path))
            UPDATEPREVIEW();
    } else if (name == QStringLiteral("REOPENTEMPLATE")) {
        if (OPENTEMPLATEFILE(path)) {
            UPDATEPREVIEW();
            CURRENTJOB->setALTERED(true);
        }
    } else if (name == QStringLiteral("REOPENDATA")) {
        if (OPENDATAFILE(path)) {
            UPDATEPREVIEW();
            CURRENTJOB->setALTERED(true);
        }
    }
}

int TFormMAIN::minimumPanelWidth() const
{
    // The job bar and the template and data bars keep room for their padding; the count edits
    // then end before the page box, and the data bar before the Reload data button.
    const int pageBox = PanelPAGESPINBASE->width();
    const int jobBar = StatusBarJOBFILENAME->x() - 64 + LabelJOBFILENAME->x()
        + LabelJOBFILENAME->width() + pageBox + 176 + 8;
    const int labels
        = std::max(LabelTEMPLATEFILENAME->width() + StatusBarTEMPLATEFILENAME->x() - 64 + 16 + 8,
            LabelDATAFILENAME->width() + 8 + 16 + 8);
    const int lower = 2 * labels + ButtonRELOADDATA->width() + 10 + 1;
    return std::max(jobBar, lower);
}

void TFormMAIN::PanelJOBNAMEResize()
{
    // The whole panel width is the room; CW is the same value under the name the lower rows use.
    const int W = PanelJOBNAME->width();
    const int CW = W;
    // Text room inside a bar: its frame and indent.
    constexpr int barPadding = 8;
    // The page box is pinned to the right edge and kept 31 pixels high.
    PanelPAGESPINBASE->setGeometry(
        W - PanelPAGESPINBASE->width() - 1, PanelPAGESPINBASE->y(), PanelPAGESPINBASE->width(), 31);

    QLabel& job = *StatusBarJOBFILENAME;
    // The job bar takes what is left beside the count edits and the page box: at width 880 it gets
    // 880 - 8 - 36 - 192 - 176 - 0 = 468 pixels.
    job.resize(CW - LabelJOBFILENAME->x() - LabelJOBFILENAME->width() - PanelPAGESPINBASE->width()
            - 176 - (job.x() - 64),
        job.height());
    showFileName(job, JOBFILENAME, job.width() - barPadding);

    // The count captions and edits follow the job bar's right edge: at R 532 the Repeat caption
    // sits at 538 and the Start edit ends at 683, before the page box at 687.
    const int R = job.x() + job.width();
    LabelRepeat->move(R + 6, LabelRepeat->y());
    LabelLabel->move(R + 6, LabelLabel->y());
    EditRepeatLabelNum->move(R + 44, EditRepeatLabelNum->y());
    LabelStart->move(R + 84, LabelStart->y());
    LabelAtLab->move(R + 84, LabelAtLab->y());
    EditStartLabNum->move(R + 118, EditStartLabNum->y());

    // The lower row is halved between template and data after the Reload button: at 880, H is (880
    // - 75) / 2 = 402.
    const int H = (CW - (ButtonRELOADDATA->width() + 10)) / 2;
    QLabel& templ = *StatusBarTEMPLATEFILENAME;
    templ.resize(H - LabelTEMPLATEFILENAME->width() - 16 - (templ.x() - 64), templ.height());

    const QString dataName = CURRENTJOB ? CURRENTJOB->DATAINFO().FULLFILENAME : QString();
    QLabel& data = *StatusBarDATAFILENAME;
    const QString oldData = shownFileName(data);
    // A changed data file moves the shown name into the reopen list and takes the current one out,
    // so the list follows whatever the bar showed before this layout.
    if (oldData != dataName) {
        REMOVEFROMREOPEN(REOPENDATA, dataName);
        ADDTOREOPEN(REOPENDATA, oldData);
    }
    LabelDATAFILENAME->move(H + 8, LabelDATAFILENAME->y());
    // At width 880 the data caption sits at 410 and its bar at 444, 360 wide, ending before the
    // button at 812.
    data.setGeometry(LabelDATAFILENAME->x() + LabelDATAFILENAME->width() + 8, data.y(),
        H - LabelDATAFILENAME->width() - 16, data.height());
    showFileName(data, dataName, data.width() - barPadding);

    const QString templateName = CURRENTJOB ? CURRENTJOB->TEMPLATE().FULLFILENAME : QString();
    const QString oldTemplate = shownFileName(templ);
    // The same exchange as for data, done before the template bar shows the new name.
    if (oldTemplate != templateName) {
        REMOVEFROMREOPEN(REOPENTEMPLATE, templateName);
        ADDTOREOPEN(REOPENTEMPLATE, oldTemplate);
    }
    showFileName(templ, templateName, templ.width() - barPadding);

    // The Reload button is pinned 3 pixels from the right edge.
    ButtonRELOADDATA->move(CW - ButtonRELOADDATA->width() - 3, ButtonRELOADDATA->y());
}

void TFormMAIN::File1Click()
{
    // Most job commands need a template; saving needs a job file name.
    const bool exists = CURRENTJOB && CURRENTJOB->TEMPLATEEXISTS();
    // Run each time the menu opens; unbuilt items stay disabled, and any other item is enabled.
    for (QAction* a : File1->actions()) {
        const QString name = a->objectName();
        if (name == QStringLiteral("REOPENJOB"))
            enableItem(a, reopenJobs.count() > 0);
        else if (name == QStringLiteral("Savejob"))
            enableItem(a, !JOBFILENAME.isEmpty());
        else if (name == QStringLiteral("SAVEJOBAS") || name == QStringLiteral("CLOSEJOB")
            || name == QStringLiteral("FORMATLABELS") || name == QStringLiteral("PRINTJOB"))
            enableItem(a, exists);
        else if (!a->isSeparator())
            enableItem(a, true);
    }
}

void TFormMAIN::Template1Click()
{
    const bool exists = CURRENTJOB && CURRENTJOB->TEMPLATEEXISTS();
    for (QAction* a : Template1->actions()) {
        const QString name = a->objectName();
        if (name == QStringLiteral("REOPENTEMPLATE"))
            enableItem(a, reopenTemplates.count() > 0);
        else if (name == QStringLiteral("Editlayout1") || name == QStringLiteral("SAVETEMPLATE")
            || name == QStringLiteral("SAVETEMPLATEAS") || name == QStringLiteral("PRINTTEMPLATE"))
            enableItem(a, exists);
        else if (!a->isSeparator())
            enableItem(a, true);
    }
}

void TFormMAIN::Data1Click()
{
    // Opening data needs a template; closing data needs loaded data.
    const bool exists = CURRENTJOB && CURRENTJOB->TEMPLATEEXISTS();
    const bool data = CURRENTJOB && CURRENTJOB->DATAEXISTS();
    for (QAction* a : Data1->actions()) {
        const QString name = a->objectName();
        if (name == QStringLiteral("OPENDATA"))
            enableItem(a, exists);
        else if (name == QStringLiteral("REOPENDATA"))
            enableItem(a, exists && reopenData.count() > 0);
        else if (name == QStringLiteral("CLOSEDATA"))
            enableItem(a, data);
        else if (!a->isSeparator())
            enableItem(a, true);
    }
}

void TFormMAIN::OpenjobClick()
{
    // The preview is drawn again only when a job opened.
    if (OPENJOBFILE(QString()))
        UPDATEPREVIEW();
}

void TFormMAIN::SavejobClick()
{
    // A failed check or write, a locked file for one, leads to the save dialog.
    if (!SAVEJOBFILE(JOBFILENAME))
        SAVEJOBFILEAS();
}

void TFormMAIN::SAVEJOBASClick() { SAVEJOBFILEAS(); }

void TFormMAIN::CLOSEJOBClick()
{
    if (!QUERYSAVEJOB())
        return;
    // The new job is made before the old one is deleted, so if making it throws, the old job stays
    // current.
    TJOB* fresh = FNCREATEJOB(this);
    delete CURRENTJOB;
    CURRENTJOB = fresh;
    // Clearing the name sends the old job to the reopen list; the panel, paper and page then
    // follow the empty job.
    SETJOBFILENAME(QString());
    PanelJOBNAMEResize();
    SIZEPAPER();
    SHOWFIRSTPAGE(true);
}

void TFormMAIN::OPENTEMPLATEClick()
{
    if (OPENTEMPLATEFILE(QString()))
        UPDATEPREVIEW();
}

void TFormMAIN::SAVETEMPLATEClick()
{
    if (!CURRENTJOB)
        return;
    const QString name = CURRENTJOB->TEMPLATE().FULLFILENAME;
    // A name with nothing left once its extension is removed, or a failed save, leads to Save as.
    if (FILENAMENOEXT(name).isEmpty() || !SAVETEMPLATEFILE(name))
        SAVETEMPLATEFILEAS();
}

void TFormMAIN::SAVETEMPLATEASClick() { SAVETEMPLATEFILEAS(); }

void TFormMAIN::OPENDATAClick()
{
    // The preview is drawn again whether or not a file opened.
    OPENDATAFILE(QString());
    UPDATEPREVIEW();
}

void TFormMAIN::CLOSEDATAClick()
{
    if (!CURRENTJOB)
        return;
    CURRENTJOB->CLEARDATA();
    // The layout moves the old data name into its reopen list and empties the bar.
    PanelJOBNAMEResize();
    UPDATEPREVIEW();
}

void TFormMAIN::FORMATLABELSClick()
{
    // The preview is drawn again only when the dialog was accepted.
    if (auto* form = programWindow<TFormFORMAT>("FormFORMAT"))
        if (form->ShowModal() == QDialog::Accepted)
            UPDATEPREVIEW();
}

void TFormMAIN::NEWTEMPLATEClick()
{
    auto* form = programWindow<TFormNEWPAPER>("FormNEWPAPER");
    if (form && CURRENTJOB && runNewTemplate(*form, *CURRENTJOB)) {
        // A new template can change the paper, so the bitmap is remade before drawing.
        SIZEPAPER();
        UPDATEPREVIEW();
    }
}

void TFormMAIN::Editlayout1Click()
{
    auto* form = programWindow<TFormLAYOUT>("FormLAYOUT");
    if (form && CURRENTJOB && CURRENTJOB->TEMPLATEEXISTS() && runEditLayout(*form, *CURRENTJOB))
        UPDATEPREVIEW();
}

void TFormMAIN::Scale1Click()
{
    auto* form = programWindow<TFormSCALE>("FormSCALE");
    if (form && runScale(*form)) {
        // The scale changes the bitmap size, so the paper is sized again before drawing.
        SIZEPAPER();
        UPDATEPREVIEW();
    }
}

void TFormMAIN::Setunits1Click()
{
    if (auto* form = programWindow<TFormSETUNITS>("FormSETUNITS"))
        runSetUnits(*form);
}

void TFormMAIN::Calibrateprinter1Click()
{
    if (auto* form = programWindow<TFormCALIBPRN>("FormCALIBPRN"))
        runCalibratePrinter(*form);
}

void TFormMAIN::Softwaresettings1Click()
{
    // The settings window comes from a call and not a lookup by name; the preview is drawn again
    // only when runSoftwareSettings returns true.
    if (TFormSETTINGS* form = FormSETTINGS(); form && runSoftwareSettings(*form))
        UPDATEPREVIEW();
}

void TFormMAIN::setCountEdits(qint32 startLabel, qint32 repeat)
{
    // setText does not emit textEdited, so neither change handler nor timer runs, and the job's
    // fields are not written here.
    EditStartLabNum->setText(QString::number(startLabel));
    EditRepeatLabelNum->setText(QString::number(repeat));
}

bool TFormMAIN::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving an edit commits it at once, without waiting for its timer.
    if (event->type() == QEvent::FocusOut) {
        if (watched == EditPAGENUM)
            runCommand([this] { EditPAGENUMExit(); });
        else if (watched == EditStartLabNum)
            runCommand([this] { EditStartLabNumExit(); });
        else if (watched == EditRepeatLabelNum)
            runCommand([this] { EditRepeatLabelNumExit(); });
    } else if (event->type() == QEvent::Resize && watched == PanelJOBNAME) {
        runCommand([this] { PanelJOBNAMEResize(); });
    }
    // Events are observed, not consumed: each goes on to the base class's filter.
    return TBaseFormOf<QMainWindow>::eventFilter(watched, event);
}
