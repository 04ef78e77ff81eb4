/*
 * Sets the preview zoom as a percentage through a track bar, an edit of at most three digits and
 * step arrows bound to that edit. The track bar holds the value that OK takes. The edit and the
 * track bar feed each other through their change handlers, and each writes only when the other
 * shows a different number, so the echo stops after one round. A number typed below the track
 * bar's range waits until the edit loses the focus or OK is clicked.
 */
#include "formscale.h"

#include "bottombar.h"
#include "drawcontext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The percentage in the edit: digits only, at most three of them, so it always converts.
int editPercent(const QLineEdit& edit)
{
    bool ok = false;
    const int v = edit.text().toInt(&ok);
    return ok ? v : 0;
}

constexpr int typedLength = 3;
}

TUpDown::TUpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent)
    , m_buddy(buddy)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_position(position)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The arrows never take the focus, so clicking them leaves it in the edit, and holding one
    // down repeats the step.
    for (QToolButton* b : { m_up, m_down }) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(17, 12);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_up);
    column->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void TUpDown::step(int delta)
{
    bool ok = false;
    const int shown = m_buddy->text().toInt(&ok);
    // A number far outside the range cannot overflow the step: it is brought into range first.
    const int from = ok ? std::clamp(shown, m_minimum - 1, m_maximum + 1) : m_position;
    m_position = std::clamp(from + delta, m_minimum, m_maximum);
    m_buddy->setText(QString::number(m_position));
}

TFormSCALE::TFormSCALE(double minScale, double maxScale, QWidget* parent)
    : TBaseFormOf<QDialog>(parent)
    , MINSCALE(minScale)
    , MAXSCALE(maxScale)
{
    setObjectName(QStringLiteral("FormSCALE"));
    setWindowTitle(QStringLiteral("Set page scale"));
    SAVEDESKTOP = false;

    StaticText1 = new QLabel(QStringLiteral("Set page viewing scale:"), this);
    TrackBarSCALE = new QSlider(Qt::Horizontal, this);
    TrackBarSCALE->setObjectName(QStringLiteral("TrackBarSCALE"));
    TrackBarSCALE->setRange(10, 200);
    TrackBarSCALE->setPageStep(25);
    TrackBarSCALE->setTickInterval(20);
    TrackBarSCALE->setTickPosition(QSlider::TicksBelow);
    TrackBarSCALE->setValue(100);
    EditSCALE = new QLineEdit(QStringLiteral("100"), this);
    EditSCALE->setObjectName(QStringLiteral("EditSCALE"));
    EditSCALE->setMaxLength(typedLength);
    EditSCALE->setFixedWidth(48);
    UpDownSCALE = new TUpDown(EditSCALE, 10, 500, 100, this);
    UpDownSCALE->setObjectName(QStringLiteral("UpDownSCALE"));
    Label1 = new QLabel(QStringLiteral("%"), this);

    auto* editRow = new QHBoxLayout;
    editRow->addStretch(1);
    editRow->addWidget(UpDownSCALE);
    editRow->addWidget(EditSCALE);
    editRow->addWidget(Label1);
    editRow->addStretch(1);

    BottomBar* bar = makeOkCancelBar(this, OKBtn, CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(StaticText1);
    top->addWidget(TrackBarSCALE);
    top->addLayout(editRow);
    top->addStretch(1);
    top->addWidget(bar);
    setFixedSize(313, 214);

    connect(TrackBarSCALE, &QSlider::valueChanged, this, [this] { TrackBarSCALEChange(); });
    connect(EditSCALE, &QLineEdit::textChanged, this, [this] { EditSCALEChange(); });
    EditSCALE->installEventFilter(this);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TFormSCALE::FormShow()
{
    // The zoom is rounded half to even: 0.125 gives 12.5, shown as 12.
    const qint32 p = roundHalfEven((long double)PREVIEWCONTEXT().FONTSCALE * 100.0L);
    // The track bar is set first; setting the edit afterwards replaces whatever the track bar's
    // change handler wrote there.
    TrackBarSCALE->setValue(std::clamp(p, TrackBarSCALE->minimum(), TrackBarSCALE->maximum()));
    // Only typing is limited to three characters: the whole number goes in and the change
    // handler then keeps its first three digits.
    EditSCALE->setMaxLength(32767);
    EditSCALE->setText(QString::number(p));
    EditSCALE->setMaxLength(typedLength);
    centreAtFirstShow(*this);
}

void TFormSCALE::TrackBarSCALEChange()
{
    // Writes only when the edit differs, which ends the back-and-forth with EditSCALEChange.
    if (editPercent(*EditSCALE) != TrackBarSCALE->value())
        EditSCALE->setText(QString::number(TrackBarSCALE->value()));
}

void TFormSCALE::EditSCALEChange()
{
    const QString old = EditSCALE->text();
    QString digits = old;
    // Walks backwards so that removing a character does not shift the ones still to be checked:
    // 1a2b34 becomes 1234, then 123 after the cut.
    for (qsizetype i = digits.size() - 1; i >= 0; --i)
        if (digits[i] < u'0' || digits[i] > u'9')
            digits.remove(i, 1);
    digits.truncate(typedLength);
    if (digits != old)
        EditSCALE->setText(digits);
    const int v = editPercent(*EditSCALE);
    // While the user types, a number below the track bar's range is one on its way to a larger
    // one (the 5 of 50): pulling the track bar to 10 would write 10 back into the edit under the
    // user's fingers. It moves the track bar when the edit loses the focus or at OK.
    if (v < TrackBarSCALE->minimum() && EditSCALE->hasFocus())
        return;
    // QSlider keeps its value within its range, so a typed 300 moves the track bar only to 200,
    // and OK takes 200.
    if (v != TrackBarSCALE->value())
        TrackBarSCALE->setValue(v);
}

void TFormSCALE::takeTypedScale()
{
    const int v = editPercent(*EditSCALE);
    // A number below the range now moves the track bar to 10, and the track bar's handler then
    // writes 10 into the edit.
    if (v != TrackBarSCALE->value())
        TrackBarSCALE->setValue(v);
}

bool TFormSCALE::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditSCALE && event->type() == QEvent::FocusOut)
        takeTypedScale();
    return TBaseFormOf<QDialog>::eventFilter(watched, event);
}

void TFormSCALE::OKBtnClick()
{
    // Takes a number still waiting in the edit, such as a lone 5 typed just before OK, before the
    // track bar is read.
    takeTypedScale();
    double zoom = TrackBarSCALE->value() / 100.0;
    // Track bar values give 0.1 to 2.0; the clamp also keeps the result within MINSCALE and
    // MAXSCALE.
    if (zoom < MINSCALE)
        zoom = MINSCALE;
    else if (zoom > MAXSCALE)
        zoom = MAXSCALE;
    PREVIEWCONTEXT().FONTSCALE = zoom;
    done(QDialog::Accepted);
}

void TFormSCALE::CancelBtnClick() { done(QDialog::Rejected); }

bool runScale(TFormSCALE& dialog) { return showModal(dialog) == QDialog::Accepted; }
