#pragma once

#include "font.h"

#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

// The font of a label format shown in and taken back from a QFontDialog. QFont knows neither the
// character set nor the pitch of the stored font, and a family or size the font dialog cannot
// show exactly is shown by its nearest match; so only what the user changed in the dialog
// replaces the stored attribute, and everything else stays as stored.
namespace LabelFontChoice {
// The QFont that shows the stored font: the family as the program draws it, the size in points
// (a cell height counts as the character height) and the four styles.
QFont toQFont(const TFont& stored);
// The stored font after the dialog: stored, with each of family, point size and the four styles
// that differ between shown (the dialog's font when it opened) and chosen taken from chosen. A
// point size is kept within the heights that the job file accepts.
TFont fromChosen(const TFont& stored, const QFont& shown, const QFont& chosen);
}

// The font dialog of the label format: a QFontDialog (family, style, size, underline and
// strike-out) with a colour choice beside it. Its font is the working label font, which a choice
// accepted through takeChoice() replaces.
class LabelFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabelFontDialog(QWidget* parent = nullptr);

    const TFont& labelFont() const { return m_font; }
    // Sets the working font and shows it.
    void setLabelFont(const TFont& font);
    // After an accepted run: the working font := the choice.
    void takeChoice();

    // The parts the user works with (tests set them).
    QFontDialog* fontChooser() const { return m_fontChooser; }
    QComboBox* colorChooser() const { return m_colorChooser; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillColors(qint32 current);

    TFont m_font;
    QFont m_shown;
    QFontDialog* m_fontChooser = nullptr;
    QComboBox* m_colorChooser = nullptr;
};
