#pragma once

#include "baseform.h"
#include "dialogsupport.h"
#include "jobwindow.h"
#include "reopenlist.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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
// exception reaches the event loop. The routines outside the window reach it as a JobWindow.
//
// The window is written in four files by subject: mainwindow.cpp (construction and the life
// cycle), mainpreview.cpp (the top panel, the preview, the page box and the count edits),
// mainfilenames.cpp (the file-name bars and the reopen lists) and mainmenus.cpp (the menu tree,
// the rules that enable its items, and its commands).
class TFormMAIN : public TBaseFormOf<QMainWindow>, public JobWindow {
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
    // What an accepted close request writes to the settings store: the program folder, the
    // settings, the file history and the window placements.
    void writeSettings();
    // The same at the end of a session that no close request came before, written to disk at
    // once; a failure is told on the error output, not in a box.
    void writeSettingsAtSessionEnd();
    // Set once a close request has been accepted and has written the settings.
    bool settingsWrittenAtClose = false;
    void FormDestroy();
    void Exit1Click();
    void About1Click();
    void TimerCLOSESPLASHTimer();

    // The command line of the program (its arguments after the program path).
    QStringList parameters;
    // The command line is for the first start only: it is passed over when a last job is recorded,
    // which start-up reopens instead (VINTOR_FIRST_START_ONLY=1; ./run.sh's samples).
    bool parametersAtFirstStartOnly = false;
    // The job file to reopen, from the file history; the job file of the current job.
    QString LASTJOBFILENAME;
    QString JOBFILENAME;
    QString jobFileName() const override { return JOBFILENAME; }
    QFileDialog* fileDialog(bool save) override { return save ? SaveDialog1 : OpenDialog1; }
    bool UPDOWNBUSY = false;

    // Preview and page box.
    void SIZEPAPER() override;
    void MAKEPAPERIMAGE(QFrame* panel);
    void SHOWFIRSTPAGE(bool redraw) override;
    void SHOWLASTPAGE(bool redraw);
    void redrawPreview() override;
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
    void SETJOBFILENAME(const QString& path) override;
    void PanelJOBNAMEResize() override;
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

    // Menus opening: the items are enabled by the state of the job, worked out afresh at every
    // opening and only then. While a document prints, every command but Exit is off.
    void File1Click();
    void Template1Click();
    void Data1Click();

    // The menu commands. Each runs as one command of its own (runCommand).
    // New job wizard: close job, open template, open data, format labels, one after the other; a
    // Cancel or a failure in one step ends only that step.
    void Newjobwizard1Click();
    void OpenjobClick();
    void SavejobClick();
    void SAVEJOBASClick();
    void CLOSEJOBClick();
    void Calibrateprinter1Click();
    void OPENTEMPLATEClick();
    void SAVETEMPLATEClick();
    void SAVETEMPLATEASClick();
    void OPENDATAClick();
    void CLOSEDATAClick();
    void Softwaresettings1Click();
    void Instructions1Click();
    void Gotowebsite1Click();
    void emailus1Click();

    // Printing (printjob.cpp): File > "&Print..." and Template > "&Print", told apart by the
    // sender's name; File > "Set &up printer...".
    void PRINTJOBClick(QObject* sender);
    void Setupprinter1Click();
    PrintCommands& printCommands() { return *m_printCommands; }

    // The dialog commands. Each takes its window by class from programForms() (windows.h) and
    // does nothing without it.
    void FORMATLABELSClick();
    void NEWTEMPLATEClick();
    void Editlayout1Click();
    void Scale1Click();
    void Setunits1Click();
    // Shows a job's start label and repeat count in their edits.
    void setCountEdits(qint32 startLabel, qint32 repeat) override;
    // Shows the start label and repeat count of a job that has just become current, corrected
    // and stored as leaving the edits would.
    void showCountsOfNewJob();

    // The splash closes once this window's timer and the About box's have both fired; the
    // start-up connects the two. splashClosed then makes Help > About available.
    std::function<void()> splashTimerFired = [] {};
    void splashClosed();
    // Whether a document is being printed, and how to open the sheet's menu at a screen point.
    std::function<bool()> isPrinting = [] { return false; };
    bool documentPrinting() const override { return isPrinting(); }
    std::function<void(QPoint)> openPopup;
    // Opens a file in the program the desktop associates with it.
    std::function<bool(const QString&)> openInShell;

    // Controls, named as the window defines them. The top-level menus and their items; a
    // separator is an item too. The three Reopen items are submenus that show their reopen list
    // (reopenJobs and so on); their item in the menu is the submenu's menuAction.
    QMenu* File1 = nullptr;
    QAction* Newjobwizard1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Openjob = nullptr;
    QMenu* REOPENJOB = nullptr;
    QAction* Savejob = nullptr;
    QAction* SAVEJOBAS = nullptr;
    QAction* CLOSEJOB = nullptr;
    QAction* N3 = nullptr;
    QAction* FORMATLABELS = nullptr;
    QAction* N2 = nullptr;
    QAction* Calibrateprinter1 = nullptr;
    QAction* Setupprinter1 = nullptr;
    QAction* PRINTJOB = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Template1 = nullptr;
    QAction* NEWTEMPLATE = nullptr;
    QAction* Editlayout1 = nullptr;
    QAction* OPENTEMPLATE = nullptr;
    QMenu* REOPENTEMPLATE = nullptr;
    QAction* SAVETEMPLATE = nullptr;
    QAction* SAVETEMPLATEAS = nullptr;
    QAction* N4 = nullptr;
    QAction* PRINTTEMPLATE = nullptr;
    QMenu* Data1 = nullptr;
    QAction* OPENDATA = nullptr;
    QMenu* REOPENDATA = nullptr;
    QAction* CLOSEDATA = nullptr;
    QAction* Createsequence1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* Scale1 = nullptr;
    QAction* Setunits1 = nullptr;
    QAction* Softwaresettings1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Instructions1 = nullptr;
    QAction* Gotowebsite1 = nullptr;
    QAction* emailus1 = nullptr;
    QAction* About1 = nullptr;
    // The one open dialog and the one save dialog of every file command; each keeps the filter
    // that the user chose last.
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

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
    QMenu* addMenu(const char* name, const QString& caption);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const char* name);
    QAction* addCommand(
        QMenu* menu, const char* name, const QString& caption, void (TFormMAIN::*handler)());
    // Sets an item's enabled switch from its rule; a running print keeps it off.
    void enableItem(QAction* item, bool rule);
    // The Options and Help menus have no rule of their own; only a running print disables them.
    void optionsMenuOpening();
    void helpMenuOpening();

    // Whether a focus-out really leaves the edit for another control of this window.
    static bool leavesForAnotherControl(const QEvent& focusOut);
    // Shows a drawing error from the event loop (see mainpreview.cpp).
    void reportDrawingError(const QString& text);
    void showDrawingErrorLater(const QString& text, int delayMs);

    void buildTopPanel();
    void buildPreview();
    void countEditChange(QLineEdit* edit, QTimer* timer, qint32& field);
    void countEditExit(QLineEdit* edit, QTimer* timer, qint32& field);
    void applyCommandLine();
    // Opens the job of the last run; one that does not open stays in the job reopen list.
    void reopenLastJob();
    QMenu* addReopenList(QMenu* menu, const char* name, const QString& caption, ReopenList& list);
    void showReopenList(QMenu* listItem, const ReopenList& list);

    bool m_started = false;
    // The drawing errors waiting to be shown, and how many redraws have failed in this run (the
    // start-up stops at the first step that meets one).
    QStringList m_pendingDrawingErrors;
    int m_drawingErrors = 0;
    // Help > About is available once the splash has closed.
    bool m_aboutAvailable = false;
    std::unique_ptr<PrintCommands> m_printCommands;
};

// The main window of the program's windows (programForms().main) from its making to the end of
// the windows, for the settings of its placement and file history and for the start-up.
TFormMAIN* FormMAIN();
