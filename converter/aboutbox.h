#pragma once

class QWidget;

// Shows the About box with the converter's texts, modally.
void showAboutBox(QWidget* parent);
