#pragma once

#include "baseform.h"
#include "dialogsupport.h"
#include "reopenlist.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PaperImage;
class PrintCommands;
class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TJOB;

// The main window: menus, the top panel with the page box and the start-label and repeat edits,
// and the sheet preview in a scroll box. It owns the current job (CURRENTJOB) and frees it.
//
// Handlers carry the names of the events they answer; each runs through runCommand, so that no
// exception reaches the event loop.
class TFormMAIN : public TBaseFormOf<QMainWindow> {
    Q_OBJECT
public:
    // The preview zoom's limits, used by the scale dialog.
    static constexpr double MAXSCALE = 3.0;
    static constexpr double MINSCALE = 0.1;

    TFormMAIN();
    ~TFormMAIN() override;

    // Life cycle.
    void FormCreate();
    // The start-up work of the first show: saved state, the last job, the command line, page 1.
    // Runs once the event loop has started (or at once when a test calls it).
    void startUp();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void Exit1Click();
    void About1Click();
    void TimerCLOSESPLASHTimer();

    // The command line of the program (its arguments after the program path).
    QStringList parameters;
    // The job file to reopen, from the file history; the job file of the current job.
    QString LASTJOBFILENAME;
    QString JOBFILENAME;
    bool UPDOWNBUSY = false;

    // Preview and page box.
    void SIZEPAPER();
    void MAKEPAPERIMAGE(QFrame* panel);
    void SHOWFIRSTPAGE(bool redraw);
    void SHOWLASTPAGE(bool redraw);
    void redrawPreview();
    void EditPAGENUMChange();
    void EditPAGENUMExit();
    void UpDownPAGENUMClick(bool upperArrow);
    void UpDownPAGENUMMouseUp();
    void ButtonFIRSTPAGEClick();
    void ButtonLASTPAGEClick();
    void ButtonRELOADDATAClick();
    void EditStartLabNumChange();
    void EditStartLabNumExit();
    void EditRepeatLabelNumChange();
    void EditRepeatLabelNumExit();
    void TimerStartAtTimer();
    void TimerRepeatLabelTimer();
    void ImagePAPERMouseUp(Qt::MouseButton button, QPoint position);
    void PopupMenu1Popup();
    void Opentextfile1Click();

    // File names and the top panel. SETJOBFILENAME keeps the job reopen list; PanelJOBNAMEResize
    // lays the panel out, shows the three names and keeps the template and data reopen lists.
    void SETJOBFILENAME(const QString& path);
    void PanelJOBNAMEResize();
    // The narrowest top panel in which no control overlaps another: the window's minimum width.
    int minimumPanelWidth() const;

    // The reopen lists as plain data (the settings store them between runs; the menu rules count
    // them), each shown by its submenu, which follows every change.
    ReopenList reopenJobs;
    ReopenList reopenTemplates;
    ReopenList reopenData;
    // The list that a Reopen submenu shows; null for any other menu.
    ReopenList* reopenListOf(const QMenu* listItem);
    void ADDTOREOPEN(QMenu* listItem, const QString& path);
    void REMOVEFROMREOPEN(QMenu* listItem, const QString& path);
    // The click of an entry: opens its file through the open routine of its list.
    void REOPENCLICK(QObject* sender);

    // Menus opening: the items are enabled by the state of the job.
    void File1Click();
    void Template1Click();
    void Data1Click();

    // The file commands of the File, Template and Data menus.
    void OpenjobClick();
    void SavejobClick();
    void SAVEJOBASClick();
    void CLOSEJOBClick();
    void OPENTEMPLATEClick();
    void SAVETEMPLATEClick();
    void SAVETEMPLATEASClick();
    void OPENDATAClick();
    void CLOSEDATAClick();

    // Printing (printjob.cpp): File > "&Print..." and Template > "&Print", told apart by the
    // sender's name; File > "Set &up printer...".
    void PRINTJOBClick(QObject* sender);
    void Setupprinter1Click();
    PrintCommands& printCommands() { return *m_printCommands; }

    // The dialog commands. Each finds its window by name and does nothing without it.
    void FORMATLABELSClick();
    void NEWTEMPLATEClick();
    void Editlayout1Click();
    void Scale1Click();
    void Setunits1Click();
    void Calibrateprinter1Click();
    void Softwaresettings1Click();
    // Shows a job's start label and repeat count in their edits.
    void setCountEdits(qint32 startLabel, qint32 repeat);

    // The splash closes once this window's timer and the About box's have both fired; the
    // start-up connects the two. splashClosed then makes Help > About available.
    std::function<void()> splashTimerFired = [] {};
    void splashClosed();
    std::function<void()> showAboutModal = [] {};
    // Whether a document is being printed, and how to open the sheet's menu at a screen point.
    std::function<bool()> isPrinting = [] { return false; };
    std::function<void(QPoint)> openPopup;
    // Opens a file in the program the desktop associates with it.
    std::function<bool(const QString&)> openInShell;

    // Controls, named as the window defines them.
    QMenu* File1 = nullptr;
    QMenu* Template1 = nullptr;
    QMenu* Data1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* REOPENJOB = nullptr;
    QMenu* REOPENTEMPLATE = nullptr;
    QMenu* REOPENDATA = nullptr;
    // The one open dialog and the one save dialog of every file command; each keeps the filter
    // that the user chose last.
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QFrame* PanelJOBNAME = nullptr;
    QLabel* LabelJOBFILENAME = nullptr;
    QLabel* LabelTEMPLATEFILENAME = nullptr;
    QLabel* LabelDATAFILENAME = nullptr;
    QLabel* StatusBarJOBFILENAME = nullptr;
    QLabel* StatusBarTEMPLATEFILENAME = nullptr;
    QLabel* StatusBarDATAFILENAME = nullptr;
    QLabel* LabelRepeat = nullptr;
    QLabel* LabelLabel = nullptr;
    QLabel* LabelStart = nullptr;
    QLabel* LabelAtLab = nullptr;
    QFrame* PanelPAGESPINBASE = nullptr;
    QScrollArea* ScrollBoxMAIN = nullptr;
    QFrame* PanelMAINBASE = nullptr;
    QFrame* PanelPAPER = nullptr;
    PaperImage* ImagePAPER = nullptr;
    QLineEdit* EditPAGENUM = nullptr;
    QWidget* UpDownPAGENUM = nullptr;
    QToolButton* UpDownPAGENUMUp = nullptr;
    QToolButton* UpDownPAGENUMDown = nullptr;
    QPushButton* ButtonFIRSTPAGE = nullptr;
    QPushButton* ButtonLASTPAGE = nullptr;
    QPushButton* ButtonRELOADDATA = nullptr;
    QLineEdit* EditStartLabNum = nullptr;
    QLineEdit* EditRepeatLabelNum = nullptr;
    QTimer* TimerStartAt = nullptr;
    QTimer* TimerRepeatLabel = nullptr;
    QTimer* TimerCLOSESPLASH = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Opentextfile1 = nullptr;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildTopPanel();
    void buildPreview();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    // An item whose command is built: enabled by its menu's rule, running handler.
    QAction* addCommand(
        QMenu* menu, const char* name, const QString& caption, void (TFormMAIN::*handler)());
    // A print item: both run PRINTJOBClick with the item as the sender.
    void addPrintCommand(QAction* item);
    void countEditChange(QLineEdit* edit, QTimer* timer, qint32& field);
    void countEditExit(QLineEdit* edit, QTimer* timer, qint32& field);
    void applyCommandLine();
    QMenu* addReopenList(QMenu* menu, const char* name, const QString& caption, ReopenList& list);
    void showReopenList(QMenu* listItem, const ReopenList& list);

    bool m_started = false;
    std::unique_ptr<PrintCommands> m_printCommands;
};

// The main window while it exists, as the other windows and routines reach it.
inline TFormMAIN* FormMAIN = nullptr;

// A new job with its defaults, for the main window to own.
TJOB* FNCREATEJOB(TFormMAIN* owner);
// A new template of the given paper size (micrometres) for the current job; the preview is laid
// out again but not drawn.
bool FNMAKENEWTEMPLATE(qint32 paperWidth, qint32 paperHeight);
// Redraws the current page of the current job into the preview.
void UPDATEPREVIEW();
