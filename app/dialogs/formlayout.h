#pragma once

#include "baseform.h"
#include "dialogsupport.h"
#include "units.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TJOB;
class TTEMPLATE;

// The arrangement of labels on the template's paper (caption "Edit layout"): counts across and
// down, margins, label size and gaps, lengths in the current unit. Sizeable; takes part in the
// saved window placement. Created once and refilled from the template before every show.
class TFormLAYOUT : public TBaseFormOf<QDialog>, private CentredAtFirstShow {
public:
    explicit TFormLAYOUT(QWidget* parent = nullptr);

    // The paper the fit test measures against, micrometres; set by FILL.
    Micrometre MUPAPERWIDTH = 0;
    Micrometre MUPAPERHEIGHT = 0;
    // The values converted from the edits by FNNUMBERSMAKESENSE (lengths in micrometres); named
    // after the template properties they are stored into.
    qint32 NUMACROSS = 0;
    qint32 NUMDOWN = 0;
    Micrometre MULEFT = 0;
    Micrometre MUTOP = 0;
    Micrometre MULABELWIDTH = 0;
    Micrometre MULABELHEIGHT = 0;
    Micrometre MUHGAP = 0;
    Micrometre MUVGAP = 0;

    QFrame* PanelBASE = nullptr;
    QLabel* LabelUNITS = nullptr;
    QLabel* LabelPAPERWIDTH = nullptr;
    QLabel* LabelPAPERHEIGHT = nullptr;
    QLabel* LabelNUMACROSS = nullptr;
    QLabel* LabelNUMDOWN = nullptr;
    QLabel* LabelLEFT = nullptr;
    QLabel* LabelTOP = nullptr;
    QLabel* LabelLABELWIDTH = nullptr;
    QLabel* LabelLABELHEIGHT = nullptr;
    QLabel* LabelHGAP = nullptr;
    QLabel* LabelVGAP = nullptr;
    QLineEdit* EditNUMACROSS = nullptr;
    QLineEdit* EditNUMDOWN = nullptr;
    QLineEdit* EditLEFT = nullptr;
    QLineEdit* EditTOP = nullptr;
    QLineEdit* EditLABELWIDTH = nullptr;
    QLineEdit* EditLABELHEIGHT = nullptr;
    QLineEdit* EditHGAP = nullptr;
    QLineEdit* EditVGAP = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Shows the template's paper and layout in the current unit (before a show).
    void FILL(const TTEMPLATE& t);
    // Copies the eight accepted values into the template; the paper size is not touched.
    void STORE(TTEMPLATE& t) const;

    // Tests the edits in their row order and closes with Accepted when all pass and the labels
    // fit; otherwise reports the first problem, puts the focus on its edit and stays open.
    void OKBtnClick();
    void CancelBtnClick();
    // Converts the edits into the eight value fields and tests that the labels fit on the paper.
    // False with message "Labels do not fit on page."; or, with failedEdit set to the edit, the
    // conversion error of a text that is no number, or the too-large error naming the largest
    // value when a count or length lies beyond what a job file may hold (ValueBounds). A length
    // edit left as FILL showed it gives back the template's exact value.
    bool FNNUMBERSMAKESENSE(QString& message, QLineEdit** failedEdit = nullptr);

    // The fit test on its own: the last label may end exactly on the paper's edge. Exact in 64
    // for any counts and lengths of 32 bits.
    static bool labelsFit(
        qint32 count, Micrometre margin, Micrometre size, Micrometre gap, Micrometre paperLength);

    void reject() override { CancelBtnClick(); }

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreUnitsLabel();
};

// Template > Edit layout (only when the job has a template): fills the dialog from the job's
// template and shows it; on OK stores the layout into the template and marks template and job
// changed. Returns true when it did; the caller then redraws the preview (UPDATEPREVIEW).
bool runEditLayout(TFormLAYOUT& dialog, TJOB& job);
