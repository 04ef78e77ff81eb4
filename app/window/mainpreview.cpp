// The main window: the top panel, the sheet preview, the page box and the count edits.

#include "mainwindow.h"

#include "command.h"
#include "filecommands.h"
#include "pageedits.h"
#include "paperimage.h"
#include "previewsize.h"
#include "softwaresettings.h"

#include "drawcontext.h"
#include "job.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "units.h"

#include "links.h"
#include "prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int countEditTimerMs = 1000;
constexpr int popupPollMs = 100;

// Micrometres of a bitmap pixel position: Round(pixels / scale), saturated.
Micrometre pixelToMu(int pixels, double scale)
{
    const long double mu = static_cast<long double>(pixels) / scale;
    if (!std::isfinite(static_cast<double>(mu)))
        return 0;
    return roundHalfEven(std::clamp<long double>(mu, -2147483648.0L, 2147483647.0L));
}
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
    StatusBarTEMPLATEFILENAME->move(barLeft, 32);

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
    setMinimumWidth(minimumPanelWidth());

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
    ScrollBoxMAIN->setWidgetResizable(false);
    ScrollBoxMAIN->setBackgroundRole(QPalette::Dark);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(ScrollBoxMAIN, 1);

    PanelMAINBASE = new QFrame;
    PanelMAINBASE->setObjectName(QStringLiteral("PanelMAINBASE"));
    PanelPAPER = new QFrame(PanelMAINBASE);
    PanelPAPER->setObjectName(QStringLiteral("PanelPAPER"));
    ScrollBoxMAIN->setWidget(PanelMAINBASE);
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

void TFormMAIN::redrawPreview()
{
    if (!ImagePAPER || !CURRENTJOB())
        return;
    QImage& bitmap = ImagePAPER->bitmap();
    if (!bitmap.isNull())
        bitmap.fill(Qt::white);
    TJOB& job = *CURRENTJOB();
    const qint32 pages = job.PAGECOUNT();
    const qint32 lastIndex = pages > 0 ? pages - 1 : 0;
    if (PREVIEWCONTEXT().PAGEINDEX < 0 || PREVIEWCONTEXT().PAGEINDEX > lastIndex)
        PREVIEWCONTEXT().PAGEINDEX = 0;
    const SoftwareSwitches& s = softwareSwitches();
    PREVIEWCONTEXT().SHOWTEMPLATE = s.showTemplate;
    PREVIEWCONTEXT().SHOWLABELS = s.showLabel;
    PREVIEWCONTEXT().STARTINDEX = saturate32(qint64(job.DATAINFO().STARTLABNUM) - 1);
    PREVIEWCONTEXT().REPEATCOUNT = job.DATAINFO().RepeatLabelNum;
    ImagePAPER->update();
    if (bitmap.isNull())
        return;
    // The canvas lives for one drawing: a painter must not stay open on the bitmap that the
    // image shows.
    QString error;
    {
        QPainter painter(&bitmap);
        PainterCanvas canvas(painter, globals().screenPixelsPerInch);
        PREVIEWCONTEXT().CANVAS = &canvas;
        PREVIEWCONTEXT().errorText.clear();
        job.PRINT(PREVIEWCONTEXT());
        PREVIEWCONTEXT().CANVAS = nullptr;
        error = PREVIEWCONTEXT().errorText;
    }
    if (!error.isEmpty()) {
        bitmap.fill(Qt::white);
        reportDrawingError(error);
    }
}

void TFormMAIN::reportDrawingError(const QString& text)
{
    ++m_drawingErrors;
    // A redraw runs inside the event that asked for it: a menu that opens, a shortcut, an edit
    // that loses the focus. A modal box opened there runs a loop inside that event's handling,
    // which the menu code does not survive; so the box comes from the event loop, once for an
    // error that is still waiting to be shown.
    if (m_pendingDrawingErrors.contains(text))
        return;
    m_pendingDrawingErrors << text;
    showDrawingErrorLater(text, 0);
}

void TFormMAIN::showDrawingErrorLater(const QString& text, int delayMs)
{
    QTimer::singleShot(delayMs, this, [this, text] {
        // A menu that is open (a timer's redraw may come while it is) is left to the user; the
        // box follows once it has closed.
        if (QApplication::activePopupWidget()) {
            showDrawingErrorLater(text, popupPollMs);
            return;
        }
        // While the box shows, the same error met again is the one on the screen.
        prompt().error(text);
        m_pendingDrawingErrors.removeOne(text);
    });
}

void TFormMAIN::SIZEPAPER()
{
    ScrollBoxMAIN->horizontalScrollBar()->setValue(0);
    ScrollBoxMAIN->verticalScrollBar()->setValue(0);
    const Micrometre w = CURRENTJOB() ? CURRENTJOB()->TEMPLATE().PAPERMUWIDTH : 0;
    const Micrometre h = CURRENTJOB() ? CURRENTJOB()->TEMPLATE().PAPERMUHEIGHT : 0;
    const QSize size = previewBitmapSize(w, h, PREVIEWCONTEXT().FONTSCALE);
    PanelPAPER->setGeometry(0, 0, size.width(), size.height());
    PanelMAINBASE->setGeometry(0, 0, PanelPAPER->width(), PanelPAPER->height());
    MAKEPAPERIMAGE(PanelPAPER);
    PanelMAINBASE->show();
}

void TFormMAIN::MAKEPAPERIMAGE(QFrame* panel)
{
    delete ImagePAPER;
    ImagePAPER = new PaperImage(panel->size(), panel);
    ImagePAPER->setObjectName(QStringLiteral("ImagePAPER"));
    ImagePAPER->move(0, 0);
    ImagePAPER->onMouseUp = [this](Qt::MouseButton b, QPoint p) {
        runCommand([this, b, p] { ImagePAPERMouseUp(b, p); });
    };
    ImagePAPER->show();
    const Micrometre w = CURRENTJOB() ? CURRENTJOB()->TEMPLATE().PAPERMUWIDTH : 0;
    const Micrometre h = CURRENTJOB() ? CURRENTJOB()->TEMPLATE().PAPERMUHEIGHT : 0;
    const QImage& bitmap = ImagePAPER->bitmap();
    if (w <= 0 || h <= 0 || bitmap.isNull()) {
        PREVIEWCONTEXT().SCALEX = 0.0;
        PREVIEWCONTEXT().SCALEY = 0.0;
    } else {
        PREVIEWCONTEXT().SCALEX = double(bitmap.width()) / double(w);
        PREVIEWCONTEXT().SCALEY = double(bitmap.height()) / double(h);
    }
    PREVIEWCONTEXT().CANVAS = nullptr;
    PREVIEWCONTEXT().TOPRINTER = false;
    PREVIEWCONTEXT().MUOFFSETX = 0;
    PREVIEWCONTEXT().MUOFFSETY = 0;
    PREVIEWCONTEXT().MURIGHT = w;
    PREVIEWCONTEXT().MUBOTTOM = h;
}

void TFormMAIN::SHOWFIRSTPAGE(bool redraw)
{
    EditPAGENUM->setText(QStringLiteral("1"));
    PREVIEWCONTEXT().PAGEINDEX = 0;
    if (redraw)
        redrawPreview();
}

void TFormMAIN::SHOWLASTPAGE(bool redraw)
{
    const qint32 pages = CURRENTJOB() ? CURRENTJOB()->PAGECOUNT() : 0;
    PREVIEWCONTEXT().PAGEINDEX = pages > 0 ? pages - 1 : 0;
    EditPAGENUM->setText(QString::number(qint64(PREVIEWCONTEXT().PAGEINDEX) + 1));
    if (redraw)
        redrawPreview();
}

void TFormMAIN::ButtonFIRSTPAGEClick() { SHOWFIRSTPAGE(true); }

void TFormMAIN::ButtonLASTPAGEClick() { SHOWLASTPAGE(true); }

void TFormMAIN::EditPAGENUMChange()
{
    const qint32 pages = CURRENTJOB() ? CURRENTJOB()->PAGECOUNT() : 0;
    const PageEditChange r
        = pageEditChanged(EditPAGENUM->text(), PREVIEWCONTEXT().PAGEINDEX, pages);
    if (!r.error.isEmpty())
        prompt().error(r.error);
    PREVIEWCONTEXT().PAGEINDEX = r.pageIndex;
    EditPAGENUM->setText(r.text);
    redrawPreview();
}

void TFormMAIN::EditPAGENUMExit()
{
    const PageEditExit r = pageEditLeft(EditPAGENUM->text(), PREVIEWCONTEXT().PAGEINDEX);
    EditPAGENUM->setText(r.text);
    PREVIEWCONTEXT().PAGEINDEX = r.pageIndex;
}

void TFormMAIN::UpDownPAGENUMClick(bool upperArrow)
{
    const qint32 pages = CURRENTJOB() ? CURRENTJOB()->PAGECOUNT() : 0;
    const qint32 n = pageSpun(EditPAGENUM->text(), PREVIEWCONTEXT().PAGEINDEX, upperArrow, pages);
    EditPAGENUM->setText(QString::number(n));
    PREVIEWCONTEXT().PAGEINDEX = n - 1;
}

void TFormMAIN::UpDownPAGENUMMouseUp() { redrawPreview(); }

void TFormMAIN::countEditChange(QLineEdit* edit, QTimer* timer, qint32& field)
{
    const qint64 perSheet = CURRENTJOB() ? CURRENTJOB()->labelsPerSheet() : 0;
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
    timer->stop();
    const bool exists = CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS();
    const qint64 perSheet = CURRENTJOB() ? CURRENTJOB()->labelsPerSheet() : 0;
    const qint32 n = countEditLeft(edit->text(), exists, perSheet);
    edit->setText(QString::number(n));
    field = n;
    redrawPreview();
}

void TFormMAIN::EditStartLabNumChange()
{
    if (CURRENTJOB())
        countEditChange(EditStartLabNum, TimerStartAt, CURRENTJOB()->DATAINFO().STARTLABNUM);
}

void TFormMAIN::EditStartLabNumExit()
{
    if (CURRENTJOB())
        countEditExit(EditStartLabNum, TimerStartAt, CURRENTJOB()->DATAINFO().STARTLABNUM);
}

void TFormMAIN::EditRepeatLabelNumChange()
{
    if (CURRENTJOB())
        countEditChange(
            EditRepeatLabelNum, TimerRepeatLabel, CURRENTJOB()->DATAINFO().RepeatLabelNum);
}

void TFormMAIN::EditRepeatLabelNumExit()
{
    if (CURRENTJOB())
        countEditExit(
            EditRepeatLabelNum, TimerRepeatLabel, CURRENTJOB()->DATAINFO().RepeatLabelNum);
}

void TFormMAIN::TimerStartAtTimer() { EditStartLabNumExit(); }

void TFormMAIN::TimerRepeatLabelTimer() { EditRepeatLabelNumExit(); }

void TFormMAIN::ButtonRELOADDATAClick()
{
    if (CURRENTJOB() && !CURRENTJOB()->DATAINFO().FULLFILENAME.isEmpty())
        OPENDATAFILE(CURRENTJOB()->DATAINFO().FULLFILENAME);
    SHOWFIRSTPAGE(false);
    redrawPreview();
}

void TFormMAIN::ImagePAPERMouseUp(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::RightButton || !CURRENTJOB() || !ImagePAPER)
        return;
    const QPoint screenPoint = ImagePAPER->mapToGlobal(position);
    // No scale (no paper, or a zoom that gave an empty bitmap): no point of the paper is shown.
    if (!(PREVIEWCONTEXT().SCALEX > 0.0) || !(PREVIEWCONTEXT().SCALEY > 0.0))
        return;
    const Micrometre x = pixelToMu(position.x(), PREVIEWCONTEXT().SCALEX);
    const Micrometre y = pixelToMu(position.y(), PREVIEWCONTEXT().SCALEY);
    const TJOB& job = *CURRENTJOB();
    if (job.TEMPLATE().GetTemplateNumFromMuXY(x, y) < 0)
        return;
    const qint64 n = qint64(job.GetLabelNumFromMuXY(x, y))
        + job.labelsPerSheet() * qint64(PREVIEWCONTEXT().PAGEINDEX);
    if (n >= 0 && n <= qint64(job.DATAINFO().LABELCOUNT()) - 1)
        openPopup(screenPoint);
}

void TFormMAIN::PopupMenu1Popup()
{
    Opentextfile1->setEnabled(CURRENTJOB() && !CURRENTJOB()->DATAINFO().FULLFILENAME.isEmpty());
}

void TFormMAIN::Opentextfile1Click()
{
    if (!CURRENTJOB())
        return;
    const QString path = CURRENTJOB()->DATAINFO().FULLFILENAME;
    if (!openInShell(path))
        reportNotOpened(path);
}

void TFormMAIN::setCountEdits(qint32 startLabel, qint32 repeat)
{
    // What was typed for the job that was current goes with it: a timer still running would
    // store its edit's text into this job a second later.
    TimerStartAt->stop();
    TimerRepeatLabel->stop();
    EditStartLabNum->setText(QString::number(startLabel));
    EditRepeatLabelNum->setText(QString::number(repeat));
}

void TFormMAIN::showCountsOfNewJob()
{
    if (!CURRENTJOB())
        return;
    // A fresh job holds 0 for both until its data is loaded; the edits take it as the start-up
    // takes the first job: corrected as on leaving them, and stored.
    TDATAINFO& data = CURRENTJOB()->DATAINFO();
    const bool exists = CURRENTJOB()->TEMPLATEEXISTS();
    const qint64 perSheet = CURRENTJOB()->labelsPerSheet();
    data.STARTLABNUM = countEditLeft(QString::number(data.STARTLABNUM), exists, perSheet);
    data.RepeatLabelNum = countEditLeft(QString::number(data.RepeatLabelNum), exists, perSheet);
    setCountEdits(data.STARTLABNUM, data.RepeatLabelNum);
}

bool TFormMAIN::leavesForAnotherControl(const QEvent& focusOut)
{
    // A menu, a pop-up or another window takes the focus only for a while and gives it back to
    // the edit: the edit is not left, and an emptied page edit stays empty.
    switch (static_cast<const QFocusEvent&>(focusOut).reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    default:
        return true;
    }
}

bool TFormMAIN::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && leavesForAnotherControl(*event)) {
        if (watched == EditPAGENUM)
            runCommand([this] { EditPAGENUMExit(); });
        else if (watched == EditStartLabNum)
            runCommand([this] { EditStartLabNumExit(); });
        else if (watched == EditRepeatLabelNum)
            runCommand([this] { EditRepeatLabelNumExit(); });
    } else if (event->type() == QEvent::Resize && watched == PanelJOBNAME) {
        runCommand([this] { PanelJOBNAMEResize(); });
    }
    return TBaseFormOf<QMainWindow>::eventFilter(watched, event);
}
