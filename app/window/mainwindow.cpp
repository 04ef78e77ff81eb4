// The main window: construction and the life cycle (create, first show, close request, destroy).

#include "mainwindow.h"

#include "command.h"
#include "commandline.h"
#include "filecommands.h"
#include "namingprompt.h"
#include "printjob.h"
#include "programforms.h"
#include "shellopen.h"
#include "softwaresettings.h"
#include "windowsettings.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "settingsstore.h"

#include "prompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int splashTimerMs = 500;
}

TFormMAIN* FormMAIN() { return programForms().main; }

TFormMAIN::TFormMAIN()
{
    setJobWindow(this);
    setObjectName(QStringLiteral("FormMAIN"));
    setWindowTitle(QStringLiteral("Vintor"));
    openPopup = [this](QPoint p) { PopupMenu1->popup(p); };
    openInShell = [](const QString& path) {
        return openDataFileInShell(
            path, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    };
    m_printCommands = std::make_unique<PrintCommands>(*this);
    isPrinting = [this] { return m_printCommands->isPrinting(); };
    buildMenus();
    buildTopPanel();
    buildPreview();
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    for (QFileDialog* d : { OpenDialog1, SaveDialog1 })
        d->setOption(QFileDialog::DontUseNativeDialog);
    resize(880, 760);

    TimerCLOSESPLASH = new QTimer(this);
    TimerCLOSESPLASH->setObjectName(QStringLiteral("TimerCLOSESPLASH"));
    TimerCLOSESPLASH->setInterval(splashTimerMs);
    connect(TimerCLOSESPLASH, &QTimer::timeout, this,
        [this] { runCommand([this] { TimerCLOSESPLASHTimer(); }); });
    TimerCLOSESPLASH->start();

    runCommand([this] { FormCreate(); });
}

TFormMAIN::~TFormMAIN()
{
    FormDestroy();
    clearJobWindow(this);
}

void TFormMAIN::FormCreate()
{
    UPDOWNBUSY = false;
    // The settings root follows the application's title, which is always Vintor.
    setStartupValues(QStringLiteral("Vintor"));
    SETJOBFILENAME(QString());
    PREVIEWCONTEXT().FONTSCALE = 1.0;
    replaceCurrentJob(FNCREATEJOB(this));
}

void TFormMAIN::FormShow()
{
    if (m_started)
        return;
    m_started = true;
    // The start-up work runs as the first event of the loop: a box it shows has a running loop
    // behind it, and the splash timers tick only once it is done.
    QTimer::singleShot(0, this, [this] { startUp(); });
}

void TFormMAIN::startUp()
{
    m_started = true;
    // The steps in their order. The first that fails (an error, or a sheet that cannot be drawn)
    // has shown its box and ends the sequence: the later steps would only meet the same error
    // again. A last job or a command-line file that does not open is no failure of the sequence;
    // its open reports it and the start goes on with the job that is current.
    const std::function<void()> steps[] = {
        [this] { SIZEPAPER(); },
        [] { FNLOADDESKTOP(); },
        [] { FNLOADFILEINFO(); },
        [] { FNLOADSETTINGS(); },
        [this] { reopenLastJob(); },
        [this] { applyCommandLine(); },
        [this] { EditStartLabNumExit(); },
        [this] { EditRepeatLabelNumExit(); },
        [this] { SHOWFIRSTPAGE(true); },
        [this] { PanelJOBNAMEResize(); },
    };
    for (const std::function<void()>& step : steps) {
        const int drawingErrors = m_drawingErrors;
        if (!runCommand(step) || m_drawingErrors != drawingErrors)
            return;
    }
}

void TFormMAIN::reopenLastJob()
{
    if (LASTJOBFILENAME.isEmpty())
        return;
    bool opened = false;
    {
        // The load's own message ("Invalid or corrupt job file.") does not say which file it is:
        // at start-up the user has not chosen it.
        NamingPrompt naming(LASTJOBFILENAME);
        opened = OPENJOBFILE(LASTJOBFILENAME);
    }
    // A job that did not open is not forgotten: it stays at the top of Reopen job, to be tried
    // again once it is mended.
    if (!opened)
        ADDTOREOPEN(REOPENJOB, LASTJOBFILENAME);
}

void TFormMAIN::applyCommandLine()
{
    if (parameters.isEmpty() || parameters.first().isEmpty())
        return;
    if (parametersAtFirstStartOnly && !LASTJOBFILENAME.isEmpty())
        return;
    const CommandLine cl = parseCommandLine(parameters, isExistingFile);
    if (!cl.jobPath.isEmpty()) {
        OPENJOBFILE(cl.jobPath);
    } else if (cl.opensTemplateAndData()) {
        CLOSEJOBClick();
        if (OPENTEMPLATEFILE(cl.templatePath))
            OPENDATAFILE(cl.dataPath);
    }
}

void TFormMAIN::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    if (!runCommand([&] { FormCloseQuery(canClose); }))
        canClose = false;
    if (canClose) {
        event->accept();
        // Closing the main window ends the program, whatever other window is still showing.
        QCoreApplication::quit();
    } else
        event->ignore();
}

void TFormMAIN::FormCloseQuery(bool& canClose)
{
    if (!QUERYSAVEJOB())
        canClose = false;
    if (canClose && isPrinting()) {
        const Prompt::Button answer = prompt().ask(Prompt::Kind::Warning,
            QStringLiteral("Printing in operation.\n\rDo you wish to abort print job?"),
            int(Prompt::Button::Yes) | int(Prompt::Button::No));
        if (answer != Prompt::Button::Yes) {
            canClose = false;
        } else if (isPrinting()) {
            globals().PRINTABORT = true;
            canClose = false;
        }
    }
    if (!canClose)
        return;
    writeSettings();
    flushSettings();
    settingsWrittenAtClose = true;
}

void TFormMAIN::writeSettings()
{
    WRITEREGSTRING(
        RegKeys::Files, RegKeys::AppLocation, QCoreApplication::applicationDirPath() + u'/');
    FNSAVESETTINGS();
    FNSAVEFILEINFO();
    FNSAVEDESKTOP();
}

void TFormMAIN::writeSettingsAtSessionEnd()
{
    writeSettings();
    // No box: the session is ending and nobody may be there to answer it.
    SettingsStore& store = settingsStore();
    if (!store.flush())
        qWarning("The settings could not be saved. %s", qUtf8Printable(store.errorString()));
}

void TFormMAIN::FormDestroy()
{
    replaceCurrentJob(nullptr);
    globals().DEFAULTFONT.reset();
}

void TFormMAIN::Exit1Click() { close(); }

void TFormMAIN::About1Click()
{
    if (auto* about = qobject_cast<QDialog*>(findWindow(QStringLiteral("FormABOUT"))))
        showModal(*about);
}

void TFormMAIN::TimerCLOSESPLASHTimer()
{
    TimerCLOSESPLASH->stop();
    splashTimerFired();
}

void TFormMAIN::splashClosed()
{
    m_aboutAvailable = true;
    About1->setEnabled(!isPrinting());
}
