#pragma once

#include <QPushButton>
#include <QWidget>

#include <functional>

// A bar along the bottom of a window that tells its window when it is resized, so the window can
// keep its button centred (the window's own PanelBottomBarResize does the placing).
class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr);
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Lays out window as content above a bottom bar "PanelBottomBar" that holds one button "OK"
// ("ButtonOK", 75 by 25), which is returned through ok.
ButtonBar* addOkBar(QWidget* window, QWidget* content, QPushButton*& ok);

// Puts button at (bar width minus button width) div 2, division toward zero, and centres it down.
void centreButton(QWidget* bar, QPushButton* button);
