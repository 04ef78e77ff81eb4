#pragma once

#include "baseform.h"
#include "dialogsupport.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

// Up and down arrows bound to an edit: each click steps the whole number shown in the edit by one
// within minimum to maximum and writes the new number into the edit.
class TUpDown : public QWidget {
public:
    TUpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent = nullptr);

    // One click on the upper (+1) or lower (-1) arrow.
    void step(int delta);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

private:
    QLineEdit* m_buddy;
    int m_minimum;
    int m_maximum;
    // The last number stepped to, used when the edit holds no number.
    int m_position;
    QToolButton* m_up;
    QToolButton* m_down;
};

// The preview zoom (caption "Set page scale"), shown and typed as a percentage. The track bar
// holds the value that OK takes; the edit and its arrows are a second way to set it.
class TFormSCALE : public TBaseFormOf<QDialog>, private CentredAtFirstShow {
public:
    // The bounds OK keeps the zoom within: the main window's zoom limits.
    explicit TFormSCALE(double minScale = 0.1, double maxScale = 3.0, QWidget* parent = nullptr);

    const double MINSCALE;
    const double MAXSCALE;

    QLabel* StaticText1 = nullptr;
    QSlider* TrackBarSCALE = nullptr; // 10 to 200 percent
    QLineEdit* EditSCALE = nullptr;
    TUpDown* UpDownSCALE = nullptr; // 10 to 500 in the edit
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void TrackBarSCALEChange();
    // Keeps the first three digits of the edit's text and moves the track bar to them; a number
    // below the track bar's range waits while the edit has the focus (the user is typing it).
    void EditSCALEChange();
    // The preview zoom (PREVIEWCONTEXT.FONTSCALE) := track bar / 100 within the bounds; Accepted.
    void OKBtnClick();
    void CancelBtnClick();

    void reject() override { CancelBtnClick(); }

protected:
    // Shows the preview zoom as a whole percentage.
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The edit's number moves the track bar (limited to its range): at focus loss and at OK.
    void takeTypedScale();
};

// Options > Scale: shows the dialog; returns true when OK set the zoom, after which the caller
// re-lays the preview (SIZEPAPER) and redraws it (UPDATEPREVIEW).
bool runScale(TFormSCALE& dialog);
