#pragma once

#include <QFrame>
#include <QList>

class QPushButton;

// Left edges of buttons of the given widths laid side by side, gap pixels apart, centred across
// a bar of barWidth pixels. The halving truncates toward zero, so a bar narrower than its buttons
// gives a negative first edge.
QList<int> centredButtonLefts(int barWidth, const QList<int>& widths, int gap = 16);

// The bar along the bottom of a window, 41 pixels high, whose buttons stay centred whenever it is
// resized: one button in the middle, OK and Cancel with a gap of 16 pixels between them.
class BottomBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int barHeight = 41;
    static constexpr int buttonWidth = 75;
    static constexpr int buttonHeight = 25;

    explicit BottomBar(QWidget* parent = nullptr);

    // Adds a 75 by 25 button (owned by the bar) after the others.
    QPushButton* addButton(const QString& text);
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // Places the buttons; runs on every resize of the bar.
    void centreButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPushButton*> m_buttons;
};
