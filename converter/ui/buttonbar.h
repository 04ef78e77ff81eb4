#pragma once

class BottomBar;
class QPushButton;
class QWidget;

// Lays out window as content above a bottom bar "PanelBottomBar" that holds one button "OK"
// ("ButtonOK", 75 by 25, kept centred by the bar), which is returned through ok.
BottomBar* addOkBar(QWidget* window, QWidget* content, QPushButton*& ok);
