#pragma once

#include "baseform.h"
#include "font.h"
#include "labelfontdialog.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

class BottomBar;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QFontDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TJOB;

// The label format dialog: edits the label format of the current job and its picture file. One
// instance lives for the whole run; each show refills every control from CURRENTJOB. The bottom
// bar keeps OK and Cancel centred 16 pixels apart itself.
//
// The window is named "FormFORMAT". The main window's format command:
//     auto* form = static_cast<TFormFORMAT*>(findWindow(QStringLiteral("FormFORMAT")));
//     if (form && form->ShowModal() == QDialog::Accepted)
//         UPDATEPREVIEW();
// OK has then stored the format into CURRENTJOB and marked the job changed. A picture chosen with
// "Browse..." is in the job at once, whatever the dialog ends with.
class TFormFORMAT : public TBaseFormOf<QDialog> {
    Q_OBJECT
public:
    explicit TFormFORMAT(QWidget* parent = nullptr);

    // Shows the dialog modally through the modal runner (exec() unless replaced); returns
    // QDialog::Accepted when it ended with OK.
    int ShowModal();

    // Fills the controls from CURRENTJOB (nothing without a job); runs before every show.
    void FormShow() override;
    void fillFrom(const TJOB& job);
    // Tests the nine edits; on the first bad one focuses it, shows the error and gives false.
    bool CHECKVALUES();
    // Copies the controls into the job's label format. Call only after CHECKVALUES passed.
    void applyTo(TJOB& job) const;

    void ButtonOKClick();
    void ButtonFONTClick();
    void ButtonBORDERCOLORClick();
    void ButtonPicBrowseClick();
    void ButtonsaveformatClick();

    // The controls, named as the label format's settings they edit.
    QLineEdit* EditBLEFT = nullptr;
    QLineEdit* EditBRIGHT = nullptr;
    QLineEdit* EditBTOP = nullptr;
    QLineEdit* EditBBOTTOM = nullptr;
    QLineEdit* EditBWIDTH = nullptr;
    QLabel* LabelUNITS1 = nullptr;
    QLabel* LabelUNITS2 = nullptr;
    QLabel* LabelUNITS3 = nullptr;
    QLabel* LabelUNITS4 = nullptr;
    QLabel* LabelUNITS5 = nullptr;
    QFrame* PanelBCOLOR = nullptr;
    QPushButton* ButtonBORDERCOLOR = nullptr;
    QCheckBox* CheckBoxSHOWBORDER = nullptr;
    QRadioButton* RadioButtonVTOP = nullptr;
    QRadioButton* RadioButtonVCENTRE = nullptr;
    QRadioButton* RadioButtonVBOTTOM = nullptr;
    QRadioButton* RadioButtonHLEFT = nullptr;
    QRadioButton* RadioButtonHCENTRE = nullptr;
    QRadioButton* RadioButtonHRIGHT = nullptr;
    QRadioButton* RadioButtonJLEFT = nullptr;
    QRadioButton* RadioButtonJCENTRE = nullptr;
    QRadioButton* RadioButtonJRIGHT = nullptr;
    QPushButton* ButtonFONT = nullptr;
    QCheckBox* CheckBoxSHRINKTEXTTOFIT = nullptr;
    QPushButton* Buttonsaveformat = nullptr;
    QStatusBar* StatusBarPic = nullptr;
    QLabel* StatusBarPicText = nullptr; // the status bar's one simple panel
    QPushButton* ButtonPicBrowse = nullptr;
    QCheckBox* CheckBoxShowPic = nullptr;
    QCheckBox* CheckBoxFitToLabel = nullptr;
    QCheckBox* CheckBoxKeepRatio = nullptr;
    QRadioButton* RadioButtonPicTop = nullptr;
    QRadioButton* RadioButtonPicVCentre = nullptr;
    QRadioButton* RadioButtonPicBottom = nullptr;
    QRadioButton* RadioButtonPicLeft = nullptr;
    QRadioButton* RadioButtonPicHCentre = nullptr;
    QRadioButton* RadioButtonPicRight = nullptr;
    QLineEdit* EditPicLeft = nullptr;
    QLineEdit* EditPicTop = nullptr;
    QLineEdit* EditPicWidth = nullptr;
    QLineEdit* EditPicHeight = nullptr;
    QCheckBox* CheckBoxPicLeft = nullptr;
    QCheckBox* CheckBoxPicTop = nullptr;
    QCheckBox* CheckBoxPicWidth = nullptr;
    QCheckBox* CheckBoxPicHeight = nullptr;
    BottomBar* PanelBOTTOMBAR = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCANCEL = nullptr;

    // The dialogs it owns. FontDialog1's font is the working label font.
    LabelFontDialog* FontDialog1 = nullptr;
    QColorDialog* ColorDialogBORDER = nullptr;
    QFileDialog* OpenPictureDialog1 = nullptr;

    // The working border colour that the swatch shows (blue x 65536 + green x 256 + red).
    qint32 borderColor() const { return m_borderColor; }
    // The full picture path behind the status bar's shortened text.
    QString pictureName() const { return m_picName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setBorderColor(qint32 color);
    void showPictureName(const QString& path);
    void layOutPictureName();

    qint32 m_borderColor = 0;
    QString m_picName;
    bool m_picFolderGiven = false; // the picture dialog got its start folder (first browse)
    QButtonGroup* m_textVert = nullptr;
    QButtonGroup* m_textHoriz = nullptr;
    QButtonGroup* m_justify = nullptr;
    QButtonGroup* m_picVert = nullptr;
    QButtonGroup* m_picHoriz = nullptr;
    QWidget* m_body = nullptr; // every control above the bottom bar, in a scroll area
};
