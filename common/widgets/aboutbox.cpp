/*
 * Builds the About box that both programs share, and the splash timing of the labelling program.
 * The constructor draws the pictures in code and places each control at fixed design pixels inside
 * a white panel. It starts TimerCLOSE at once and installs one event filter. That filter sends
 * each key press to a KeyBuffer, which may open the hidden quotation, and turns a left-button
 * release over either link edit into a click. Showing the box centres it and starts the corner
 * blink, and hiding stops it. SplashHandshake waits for both TimerCLOSE and the main window's
 * timer before it hides the box.
 */
#include "aboutbox.h"

#include "buildinfo.h"
#include "links.h"
#include "prompt.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// The numbers are the left edges and widths in pixels that place() uses. For Vintor, for example,
// the name sits at 114 with a width of 90. The mail address comes from makerMailAddress and is not
// a literal here.
AboutTexts aboutTexts(Program program)
{
    AboutTexts t = program == Program::Vintor
        ? AboutTexts { QStringLiteral("Vintor About box"), QStringLiteral("Vintor"), 114, 90,
              QStringLiteral("A simple labelling solution"), 67, 183, QString(), 107, 104 }
        : AboutTexts { QStringLiteral("Fieldsmith About box"), QStringLiteral("Fieldsmith"), 92,
              134, QStringLiteral("A simple csv convertor for Vintor"), 40, 237, QString(), 96,
              129 };
    t.mailAddress = makerMailAddress(program);
    return t;
}

// Splits the build's quotation at each '|' and trims and upper-cases every piece. The pieces are
// joined with newlines and wrapped in double quotation marks. After the closing mark and a
// newline, ten blanks come before the attribution.
QString hiddenQuotation()
{
    QStringList lines = QString::fromUtf8(BuildInfo::quotation).split(QLatin1Char('|'));
    for (QString& line : lines)
        line = line.trimmed().toUpper();
    return QLatin1Char('"') + lines.join(QLatin1Char('\n')) + QStringLiteral("\"\n")
        + QString(10, QLatin1Char(' ')) + QString::fromUtf8(BuildInfo::quotationBy);
}

bool KeyBuffer::press(int key)
{
    // Qt's key codes of the letters are those of the upper-case characters; the special keys lie
    // above the 16-bit range and are no characters at all.
    if (key >= 0 && key <= 0xFFFF) {
        const QChar c { char16_t(key) };
        const QChar upper = c.toUpper();
        if (upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) {
            // The character is stored as it came, not upper-cased: Qt's letter keys already have
            // the upper-case codes, so Key_M is stored as 'M'.
            m_text += c;
            // Only the last 20 letters are kept; each letter past that drops the oldest one.
            if (m_text.size() > maxLength)
                m_text.remove(0, 1);
        }
    }
    // The test runs after every press, a refused key included. Emptying the buffer on a match
    // means the same letters cannot report the word a second time.
    if (!m_text.contains(QLatin1String("MAPLE")))
        return false;
    m_text.clear();
    return true;
}

namespace {
// The pictures are our own, drawn here so that the box needs no image files: a label with lines
// of text in the corners (two colours that take turns) and a sheet of labels as the large one.
QPixmap cornerPicture(const QColor& colour)
{
    // A 32-pixel square with a transparent background, so that only the rounded label shows over
    // the panel. The three white lines have different lengths, like lines of text.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 7.5, 27, 17), 3, 3);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(7, 12.5), QPointF(22, 12.5));
    p.drawLine(QPointF(7, 16.5), QPointF(25, 16.5));
    p.drawLine(QPointF(7, 20.5), QPointF(18, 20.5));
    return pm;
}

QPixmap mainPicture(Program program)
{
    // The sheet is 100 by 140 pixels. Labels are 42 by 22 and step 47 across and 26.5 down. The
    // fifth row ends at 16.5 + 4·26.5 + 22 = 144.5, inside the sheet's bottom edge at 150.5. The
    // second column ends at x0 + 95, inside x0 + 100.
    QPixmap pm(173, 173);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1f, 0x4e, 0x9a);
    // A sheet of paper with two columns of labels; the converter's stands right of its table.
    const double x0 = program == Program::Vintor ? 36.5 : 66.5;
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.setBrush(QColor(0xfa, 0xfa, 0xf5));
    p.drawRect(QRectF(x0, 10.5, 100, 140));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QRectF label(x0 + 6 + col * 47, 16.5 + row * 26.5, 42, 22);
            // Vintor shades the labels in a checkerboard. The converter shades only the left
            // column.
            const bool lit = program == Program::Vintor ? (row + col) % 2 == 0 : col == 0;
            p.setPen(QPen(ink, 1));
            p.setBrush(lit ? QColor(0xdd, 0xe8, 0xf8) : Qt::white);
            p.drawRoundedRect(label, 3, 3);
            p.setPen(QPen(ink.lighter(130), 2));
            for (int line = 0; line < 3; ++line)
                p.drawLine(QPointF(label.left() + 5, label.top() + 6 + line * 5),
                    QPointF(
                        label.right() - 6 - 6 * ((line + row) % 3), label.top() + 6 + line * 5));
        }
    }
    if (program == Program::Fieldsmith) {
        // The table the converter reads, with the arrow into the labels.
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1));
        p.setBrush(QColor(0xe8, 0xf5, 0xe9));
        // A table of 48 by 40 pixels in four rows of 10 and three columns of 16. The arrow below
        // it runs from x 50 to 62 at y 110 and ends in a head of two strokes.
        const QRectF grid(2.5, 55.5, 48, 40);
        p.drawRect(grid);
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(grid.left(), grid.top() + i * 10),
                QPointF(grid.right(), grid.top() + i * 10));
        for (int i = 1; i < 3; ++i)
            p.drawLine(QPointF(grid.left() + i * 16, grid.top()),
                QPointF(grid.left() + i * 16, grid.bottom()));
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 3));
        p.drawLine(QPointF(50, 110), QPointF(62, 110));
        p.drawLine(QPointF(62, 110), QPointF(57, 105));
        p.drawLine(QPointF(62, 110), QPointF(57, 115));
    }
    return pm;
}

QLabel* picture(QWidget* parent, const QPixmap& pm, int left, int top)
{
    // The label is exactly the size of its pixmap and has a translucent background, so the
    // transparent parts of the picture show the white panel.
    auto* l = new QLabel(parent);
    l->setPixmap(pm);
    l->setGeometry(left, top, pm.width(), pm.height());
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Places a label or edit at its design place. Linux fonts can need more room than the design
// gives: the control then grows around the middle of its design place, never beyond the panel.
void place(QWidget* w, int left, int top, int width, int height, int panelWidth)
{
    // A QLineEdit's size hint does not follow its text, so for an edit the width of its text plus
    // 6 pixels is used.
    int needed = w->sizeHint().width();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 6;
    if (width <= 0) {
        // Sized to its text from its design left edge; centred when it would not fit there.
        width = qMin(needed, panelWidth);
        if (left + width > panelWidth)
            left = (panelWidth - width) / 2;
    } else if (needed > width) {
        // Example: Vintor's name at 114, 90 wide, needing 120. The middle is 159, so the new left
        // is qBound(0, 99, 209) = 99.
        const int middle = left + width / 2;
        width = qMin(needed, panelWidth);
        left = qBound(0, middle - width / 2, panelWidth - width);
    }
    // A height of 0 takes the control's own size hint.
    w->setGeometry(left, top, width, height > 0 ? height : w->sizeHint().height());
}

// A bold, centred line with a character height of pixels.
QLabel* boldLabel(QWidget* parent, const QString& text, int pixels)
{
    auto* l = new QLabel(text, parent);
    // Starts from the parent's font, so the box's family and settings carry over and only the size
    // and weight change.
    QFont f = parent->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLineEdit* linkEdit(QWidget* parent, const QString& text)
{
    // A read-only edit without a frame, drawn in blue, underlined, on white. It has no clicked
    // signal: eventFilter turns a left-button release over it into the click.
    auto* e = new QLineEdit(text, parent);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setAlignment(Qt::AlignCenter);
    e->setCursor(Qt::PointingHandCursor);
    QFont f = e->font();
    f.setUnderline(true);
    e->setFont(f);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    pal.setColor(QPalette::Base, Qt::white);
    e->setPalette(pal);
    e->setTextMargins(0, 0, 0, 0);
    return e;
}
}

TFormABOUT::TFormABOUT(Program program, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_program(program)
{
    const AboutTexts texts = aboutTexts(program);
    constexpr int boxWidth = 329;
    constexpr int boxHeight = 403;
    setWindowTitle(texts.caption);
    setFixedSize(boxWidth, boxHeight);
    // The design's small sans serif at 11 pixels; Liberation Sans keeps the design's widths.
    QFont base = font();
    base.setFamilies({ QStringLiteral("Liberation Sans"), base.family() });
    base.setPixelSize(11);
    setFont(base);

    // The layout only makes Panel1 fill the box. Every control inside the panel is placed by hand
    // at design pixels, and the panel is not laid out.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);
    layout->addWidget(Panel1);

    // Created in this order, Image1 and Image4 lie in front at first.
    Image2 = picture(Panel1, cornerPicture(QColor(0xe6, 0x7e, 0x22)), 8, 8);
    Image1 = picture(Panel1, cornerPicture(QColor(0x29, 0x6f, 0xc9)), 8, 8);
    Image3 = picture(Panel1, cornerPicture(QColor(0x29, 0x6f, 0xc9)), 280, 8);
    Image4 = picture(Panel1, cornerPicture(QColor(0xe6, 0x7e, 0x22)), 280, 8);
    ImageMAIN = picture(Panel1, mainPicture(program), 72, 0);

    LabelNOTICE = new QLabel(QString::fromUtf8(BuildInfo::notice), Panel1);
    place(LabelNOTICE, 105, 176, 0, 0, boxWidth);

    Label2 = boldLabel(Panel1, texts.name, 24);
    place(Label2, texts.nameLeft, 190, texts.nameWidth, 29, boxWidth);

    LabelVERSION = new QLabel(QStringLiteral("Version n.n Release n.n"), Panel1);
    place(LabelVERSION, 102, 220, 0, 0, boxWidth);

    LabelLINE1 = boldLabel(Panel1, texts.subtitle, 13);
    place(LabelLINE1, texts.subtitleLeft, 249, texts.subtitleWidth, 16, boxWidth);

    LabelLINE2 = new QLabel(
        QStringLiteral("Please email us with any requests, comments or questions at:"), Panel1);
    place(LabelLINE2, 15, 275, 0, 0, boxWidth);

    EditEMAIL = linkEdit(Panel1, texts.mailAddress);
    place(EditEMAIL, texts.mailLeft, 292, texts.mailWidth, 17, boxWidth);
    EditWEB = linkEdit(Panel1, makerWebsite());
    place(EditWEB, 99, 320, 129, 17, boxWidth);
    // Puts each edit's view at the start of its text, so a text wider than the edit shows its
    // beginning.
    EditEMAIL->setCursorPosition(0);
    EditWEB->setCursorPosition(0);

    ButtonOK = new QPushButton(QStringLiteral("OK"), Panel1);
    ButtonOK->setGeometry(123, 344, 75, 25);
    ButtonOK->setDefault(true);
    // OK is the default button, so Enter closes the box.
    ButtonOK->setFocus();
    connect(ButtonOK, &QPushButton::clicked, this, &TFormABOUT::ButtonOKClick);

    TimerPICS = new QTimer(this);
    TimerPICS->setInterval(600);
    connect(TimerPICS, &QTimer::timeout, this, &TFormABOUT::TimerPICSTimer);
    TimerCLOSE = new QTimer(this);
    TimerCLOSE->setInterval(2000);
    connect(TimerCLOSE, &QTimer::timeout, this, &TFormABOUT::TimerCLOSETimer);
    // TimerCLOSE starts at creation, not on showing, so its 2000 ms count from when the box is
    // built.
    TimerCLOSE->start();

    // Both the box and every child that exists at this point are filtered. A widget added after
    // this line would not have its keys or clicks seen.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFormABOUT::showEvent(QShowEvent* event)
{
    // Only a show asked for by the program is handled here. A show that comes from the window
    // system, such as a restore, neither moves the box nor restarts anything.
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFormABOUT::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

void TFormABOUT::FormShow()
{
    TimerPICS->start();
    // The version text is set again on each show. adjustSize fits the label to that text, and it
    // is then centred: a 125-pixel label in the 329-pixel box goes to x 102.
    LabelVERSION->setText(GETVERSIONSTRING());
    LabelVERSION->adjustSize();
    // The panel fills the box, so the box's client width is the panel's.
    LabelVERSION->move((width() - LabelVERSION->width()) / 2, LabelVERSION->y());
}

void TFormABOUT::FormHide() { TimerPICS->stop(); }

void TFormABOUT::TimerPICSTimer()
{
    // Raising Image1 and Image4 shows blue on the left and orange on the right. Lowering them
    // shows Image2 and Image3, with the colours swapped. The first tick lowers them, because the
    // tag starts out false.
    if (m_image1Tag) {
        m_image1Tag = false;
        Image1->lower();
        Image4->lower();
    } else {
        m_image1Tag = true;
        Image1->raise();
        Image4->raise();
    }
}

void TFormABOUT::FormKeyDown(int key)
{
    if (m_keys.press(key))
        prompt().message(hiddenQuotation());
}

void TFormABOUT::ButtonOKClick() { accept(); }

void TFormABOUT::EditEMAILClick() { emailMaker(m_program); }

void TFormABOUT::EditWEBClick() { openMakerWebPage(); }

void TFormABOUT::TimerCLOSETimer()
{
    // The timer stops itself first, so the handler runs once for each start of the timer.
    TimerCLOSE->stop();
    if (m_closeHandler)
        m_closeHandler();
}

bool TFormABOUT::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key the focus widget leaves alone travels on to its parents, through this filter
        // again; it counts once, at the widget the window delivered it to.
        QWidget* receiver = focusWidget() ? focusWidget() : this;
        // Only the focus widget, or the box when nothing has focus, counts the key. The same press
        // passing up through parents that are also filtered is then counted once.
        if (watched == receiver)
            FormKeyDown(static_cast<QKeyEvent*>(event)->key());
    } else if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto* w = qobject_cast<QWidget*>(watched);
        // A release outside the widget's own rectangle, after the pointer was dragged away, counts
        // as no click.
        const bool inside
            = w && w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (inside && watched == EditEMAIL)
            EditEMAILClick();
        else if (inside && watched == EditWEB)
            EditWEBClick();
    }
    // Events are passed on and never swallowed here, so the controls still get every key and
    // click.
    return QDialog::eventFilter(watched, event);
}

SplashHandshake::SplashHandshake(TFormABOUT& about, std::function<void()> finished)
    : m_about(&about)
    , m_finished(std::move(finished))
{
    // The handler captures this handshake, which must therefore outlive its registration. The
    // destructor removes it.
    about.setCloseTimerHandler([this] {
        m_aboutFired = true;
        finishWhenBothFired();
    });
}

SplashHandshake::~SplashHandshake()
{
    // m_about is a QPointer, so it is null once the box has been deleted. In that case there is no
    // handler left to remove.
    if (m_about)
        m_about->setCloseTimerHandler({});
}

void SplashHandshake::mainTimerFired()
{
    m_mainFired = true;
    finishWhenBothFired();
}

void SplashHandshake::finishWhenBothFired()
{
    // m_done keeps a repeat of either timer from hiding the box or calling finished again. The
    // flags make the order of the two timers irrelevant.
    if (m_done || !m_aboutFired || !m_mainFired)
        return;
    m_done = true;
    if (m_about)
        m_about->hide();
    if (m_finished)
        m_finished();
}
