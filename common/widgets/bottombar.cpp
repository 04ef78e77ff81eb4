/*
 * Lays out a bottom bar's fixed-size buttons as one row centred across the bar. The row is laid
 * out again each time a button is added and each time the bar is resized.
 */
#include "bottombar.h"

#include <QPushButton>

QList<int> centredButtonLefts(int barWidth, const QList<int>& widths, int gap)
{
    // The sums are kept in 64 bits, so large widths or gaps cannot overflow an int. Example: a bar
    // 329 wide with two buttons of 75 and a gap of 16 gives a total of 166. The first left is (329
    // − 166) / 2 = 81 (81.5 truncated), and the second is 81 + 75 + 16 = 172.
    qint64 total = 0;
    for (int w : widths)
        total += w;
    if (!widths.isEmpty())
        total += qint64(gap) * (widths.size() - 1);
    qint64 left = (qint64(barWidth) - total) / 2;
    QList<int> lefts;
    for (int w : widths) {
        lefts << int(left);
        left += qint64(w) + gap;
    }
    return lefts;
}

BottomBar::BottomBar(QWidget* parent)
    : QFrame(parent)
{
    setFixedHeight(barHeight);
}

QPushButton* BottomBar::addButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setFixedSize(buttonWidth, buttonHeight);
    m_buttons << button;
    centreButtons();
    return button;
}

void BottomBar::centreButtons()
{
    QList<int> widths;
    for (QPushButton* b : std::as_const(m_buttons))
        widths << b->width();
    const QList<int> lefts = centredButtonLefts(width(), widths);
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->move(lefts[i], (height() - m_buttons[i]->height()) / 2);
}

void BottomBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    centreButtons();
}
