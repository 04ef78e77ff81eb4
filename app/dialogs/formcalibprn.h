#pragma once

#include "baseform.h"
#include "calibrationprinter.h"
#include "dialogsupport.h"
#include "drawcontext.h"
#include "units.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The printer calibration (caption "Calibrate printer"): the user prints the test page, measures
// where its solid box came out, enters width and height, prints again, measures the dashed box's
// left and top and enters them; OK turns the four measurements into a shift and a scale per axis,
// stored for the current printer. Created once; every show reloads everything from the printer's
// stored calibration, so measurements typed before a Cancel do not come back. Takes part in the
// saved window placement and opens centred once per run.
//
// Each measurement edit is tested when the focus leaves it, and again by OK and by the print
// button (which take no focus from the edits when clicked, so that the test runs once): a text
// that is not a number, a width or height of 0, or a measurement further than its limit from its
// reference value is refused with a message, the last accepted text comes back and the edit keeps
// the focus.
class TFormCALIBPRN : public TBaseFormOf<QDialog>, private CentredAtFirstShow {
public:
    explicit TFormCALIBPRN(QWidget* parent = nullptr);

    // The printer the dialog calibrates: the program's current printer unless replaced.
    CalibrationPrinter printer;

    // The last accepted text of each measurement edit.
    QString LEFTTEXT, TOPTEXT, WIDTHTEXT, HEIGHTTEXT;
    // The printer's name at the show; empty when no printer is installed.
    QString PRINTERNAME;
    // The date and time of the stored calibration, or "Has not been calibrated yet.".
    QString CALIBRATEDTEXT;
    // Measurements with their unit ("50 mm."): of the stored calibration (set by the show), in
    // the edits when the page was printed (set by the page), and the reference values.
    QString LASTLEFTTEXT, LASTTOPTEXT, LASTWIDTHTEXT, LASTHEIGHTTEXT;
    QString NEWLEFTTEXT, NEWTOPTEXT, NEWWIDTHTEXT, NEWHEIGHTTEXT;
    QString DESIREDLEFTTEXT, DESIREDTOPTEXT, DESIREDWIDTHTEXT, DESIREDHEIGHTTEXT;
    // The largest distance of a measurement from its reference value, micrometres.
    Micrometre LEFTLIMIT = 100000;
    Micrometre TOPLIMIT = 100000;
    Micrometre WIDTHLIMIT = 100000;
    Micrometre HEIGHTLIMIT = 100000;

    QFrame* PanelINSTRUCTIONS = nullptr;
    QLabel* LabelINSTRUCTIONS = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ButtonPRINTCALIBPAGE = nullptr;
    QFrame* PanelPRINTER = nullptr;
    QLineEdit* EditPRINTERNAME = nullptr;
    QLabel* LabelCALIBRATED = nullptr;
    QFrame* PanelMEASUREMENTS = nullptr;
    QLineEdit* EditWIDTH = nullptr;
    QLineEdit* EditHEIGHT = nullptr;
    QLineEdit* EditLEFT = nullptr;
    QLineEdit* EditTOP = nullptr;
    QLabel* LabelWIDTHUNITS = nullptr;
    QLabel* LabelHEIGHTUNITS = nullptr;
    QLabel* LabelLEFTUNITS = nullptr;
    QLabel* LabelTOPUNITS = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The exit tests; each returns whether the edit's text stands (accepted now or before).
    bool EditLEFTExit();
    bool EditTOPExit();
    bool EditWIDTHExit();
    bool EditHEIGHTExit();
    // Prints the test page for the measurements in the edits; nothing while the printer prints.
    void ButtonPRINTCALIBPAGEClick();
    // Tests the edits and closes with Accepted when every text stands.
    void OKBtnClick();
    void CancelBtnClick();

    // Whether the show found a printer to calibrate.
    bool hasPrinter() const { return !PRINTERNAME.isEmpty(); }
    // The calibration of the printer as the show read it, which printing uses.
    const PrinterCalibration& storedCalibration() const { return m_stored; }
    // The calibration that the accepted texts stand for. A text still as the show put it keeps
    // the stored value exactly: the edits show it rounded to the unit.
    PrinterCalibration acceptedCalibration() const;

    void reject() override { CancelBtnClick(); }

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Measurement;
    static const std::array<Measurement, 4>& measurements();
    bool exitTest(const Measurement& m);
    bool testAll();

    PrinterCalibration m_stored;
    // The edits' texts as the show put them.
    QString m_shownLeft, m_shownTop, m_shownWidth, m_shownHeight;
    bool m_testing = false;
};

// File > Calibrate printer: shows the dialog; on OK with a printer, makes the accepted
// calibration the working values (PRNLEFTSHIFT, PRNTOPSHIFT, PRNSCALEX, PRNSCALEY) and stores it
// with the time of the calibration under "Printers\" and the printer's name. Returns true when it
// stored. Nothing needs redrawing: the next print reads the stored values.
bool runCalibratePrinter(TFormCALIBPRN& dialog);

// The stored form of a local date and time: days since 30 December 1899, the time of day as the
// fraction.
double dateTimeToStamp(const QDateTime& dateTime);
// A stamp as the locale's short date and long time, the time left out at exactly midnight; empty
// when the stamp is no date a calendar shows.
QString stampToText(double stamp);
