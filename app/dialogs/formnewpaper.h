#pragma once

#include "baseform.h"
#include "dialogsupport.h"
#include "units.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TJOB;

// The paper of a new template (caption "Select paper type"): one of four presets or a size typed
// in the current unit. Created once and reused; the size chosen last is kept for the whole run.
class TFormNEWPAPER : public TBaseFormOf<QDialog>, private CentredAtFirstShow {
public:
    // The biggest paper the dialog accepts, micrometres.
    static constexpr Micrometre maxPaperWidth = 900000;
    static constexpr Micrometre maxPaperHeight = 1200000;

    explicit TFormNEWPAPER(QWidget* parent = nullptr);

    // The paper chosen last, micrometres; starts as the program's default paper.
    Micrometre MUWIDTH = 0;
    Micrometre MUHEIGHT = 0;

    QComboBox* ComboBoxPAPER = nullptr;
    QLineEdit* EditWIDTH = nullptr;
    QLineEdit* EditHEIGHT = nullptr;
    QLabel* Label1UNITS = nullptr;
    QLabel* Label2UNITS = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // A preset or "Custom" chosen from the list (index as in the list).
    void ComboBoxPAPERChange(int index);
    // Takes the typed size when it is a paper the program can hold and closes with Accepted;
    // otherwise reports and stays open with MUWIDTH and MUHEIGHT unchanged.
    void OKBtnClick();
    void CancelBtnClick();

    void reject() override { CancelBtnClick(); }

protected:
    void FormShow() override;

private:
    void showKeptSize();
};

// Template > New: shows the dialog; on OK the job gets a fresh template of the chosen paper (both
// changed flags set) without asking to save the one it replaces. Returns true when it did; the
// caller then re-lays the preview (SIZEPAPER) and redraws it (UPDATEPREVIEW).
bool runNewTemplate(TFormNEWPAPER& dialog, TJOB& job);
