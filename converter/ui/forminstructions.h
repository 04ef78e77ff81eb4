#pragma once

#include <QDialog>

class BottomBar;
class QPlainTextEdit;
class QPushButton;

// The built-in instructions, shown beside the main window without blocking it.
class TFormInstructions : public QDialog {
    Q_OBJECT
public:
    explicit TFormInstructions(QWidget* parent = nullptr);

    void FormShow();
    void ButtonOKClick();
    void PanelBottomBarResize();

    // The built-in lines, the last one inviting questions to the maker's e-mail address.
    static QStringList instructionLines();

    QPlainTextEdit* Memo1;
    BottomBar* PanelBottomBar;
    QPushButton* ButtonOK;

protected:
    void showEvent(QShowEvent* event) override;
};
