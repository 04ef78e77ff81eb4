#pragma once

#include "commoncontext.h"
#include "enginecontext.h"
#include "filestamp.h"
#include "modal.h"
#include "programforms.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class JobWindow;
class PrintDocument;
class QWidget;
struct PrintTarget;

// The five switches of the software settings (softwaresettings.h).
struct SoftwareSwitches {
    bool saveDeskTop = true;
    bool saveSettings = true;
    bool saveFileInfo = true;
    bool showLabel = true;
    bool showTemplate = true;

    // The view rule: the two view switches are never both off; switching one off switches the
    // other on.
    void setShowLabel(bool on)
    {
        showLabel = on;
        if (!on)
            showTemplate = true;
    }
    void setShowTemplate(bool on)
    {
        showTemplate = on;
        if (!on)
            showLabel = true;
    }
};

// The printer the print commands, the set-up and the calibration mean (currentprinter.h).
struct CurrentPrinter {
    // The queue chosen last; empty: the system's default queue.
    QString chosen;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// How a document is opened for a target (spool.h).
using OpenPrintDocument = std::function<std::unique_ptr<PrintDocument>(const PrintTarget&)>;

// The labelling program's own program-wide values, for one run or one test.
struct AppContext {
    // jobWindow(); not owned.
    JobWindow* jobWindow = nullptr;
    // modalRun(); empty: each dialog's own exec().
    ModalExec modalRun;
    // programWindows() and programForms(); not owned.
    std::vector<QWidget*> windows;
    ProgramForms forms;
    // softwareSwitches().
    SoftwareSwitches switches;
    // currentPrinterName() and currentPrinterOrientation().
    CurrentPrinter printer;
    // openPrintDocument(); empty until first asked for, then the spool.
    OpenPrintDocument openPrintDocument;
    // The job file and the template file as this program last read or wrote them (filecommands.h).
    FileStamp jobFile;
    FileStamp templateFile;
};

// The current context of the labelling program.
AppContext& appContext();

// Every program-wide value of the labelling program, of every layer, in one place: start-up makes
// one for the run and a test makes one for its length. Made, it is current: all its values start
// afresh (all switches on, no job, no printer chosen, an in-memory settings store, the silent
// prompt) and replace those current before, which come back when it ends. It owns the current job;
// the windows must go before it does.
class ProgramContext : public EngineScope {
public:
    ProgramContext();
    ~ProgramContext() override;

    CommonContext common;
    AppContext app;

private:
    CommonContext* m_previousCommon;
    AppContext* m_previousApp;
};
