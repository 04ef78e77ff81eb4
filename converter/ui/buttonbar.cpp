/*
 * Lays out a window as its content stretched above a BottomBar that holds one OK button, and
 * returns the bar, handing the button back through ok.
 */
#include "buttonbar.h"

#include "bottombar.h"

#include <QPushButton>
#include <QVBoxLayout>

BottomBar* addOkBar(QWidget* window, QWidget* content, QPushButton*& ok)
{
    auto* bar = new BottomBar(window);
    bar->setObjectName(QStringLiteral("PanelBottomBar"));
    ok = bar->addButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setAutoDefault(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
    layout->addWidget(bar);
    return bar;
}
