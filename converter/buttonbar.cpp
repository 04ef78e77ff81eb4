/*
 * Builds the bottom bar of the converter's windows. ButtonBar reports its resizes through
 * onResize, centreButton places a button in the bar, and addOkBar lays out content above the bar.
 */
#include "buttonbar.h"

#include <QVBoxLayout>

ButtonBar::ButtonBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(41);
}

void ButtonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // onResize may be empty; the bar then only resizes.
    if (onResize)
        onResize();
}

void centreButton(QWidget* bar, QPushButton* button)
{
    button->move((bar->width() - button->width()) / 2, (bar->height() - button->height()) / 2);
}

ButtonBar* addOkBar(QWidget* window, QWidget* content, QPushButton*& ok)
{
    auto* bar = new ButtonBar(window);
    bar->setObjectName(QStringLiteral("PanelBottomBar"));
    ok = new QPushButton(QStringLiteral("OK"), bar);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setAutoDefault(false);
    ok->resize(75, 25);
    // Content gets all spare height through stretch 1, while the bar keeps its fixed 41 pixels.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
    layout->addWidget(bar);
    return bar;
}
