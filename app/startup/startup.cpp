#include "startup.h"

#include "mainwindow.h"
#include "programcontext.h"
#include "sessionend.h"
#include "spool.h"
#include "windows.h"

#include "aboutbox.h"
#include "atomicsave.h"
#include "commonstartup.h"

#include "programvalues.h"
#include "settingsstore.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <memory>
#include <utility>

namespace {
// Time for the window system to show the drawn sheet before the test picture is taken.
constexpr int screenshotDelayMs = 700;

void takeTestScreenshot(const QString& path)
{
    QPixmap picture;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        picture = screen->grabWindow(0);
    if (picture.isNull() && FormMAIN())
        picture = FormMAIN()->grab();
    const bool saved = picture.save(path, "PNG");
    QCoreApplication::exit(saved ? 0 : 3);
}
}

SplashFrontPrompt::SplashFrontPrompt(
    Prompt& boxes, QWidget& splash, std::function<bool()> splashDone)
    : m_boxes(boxes)
    , m_splash(&splash)
    , m_splashDone(std::move(splashDone))
{
}

Prompt::Button SplashFrontPrompt::ask(Kind kind, const QString& text, int buttons)
{
    const bool splashShown = m_splash && m_splash->isVisible();
    if (splashShown)
        m_splash->hide();
    const Button answer = m_boxes.ask(kind, text, buttons);
    if (splashShown && m_splash && !m_splashDone())
        m_splash->show();
    return answer;
}

void nameVintorApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovex"));
    QCoreApplication::setApplicationName(QStringLiteral("Vintor"));
    // No display name: the desktop's platform appends one set here to every window title ("Set
    // units — Vintor"), and each window's title is its caption alone. Message boxes take the
    // application name all the same.
}

int runVintor(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every program-wide value of the run; the windows and the About box, made below it, go first.
    ProgramContext context;
    nameVintorApplication();
    setUpCommon(Program::Vintor);
    setSettingsStore(openSettingsStore(QStringLiteral("Tovex"), QStringLiteral("Vintor")));
    globals().programFolder = resolveProgramFolder("VINTOR_HOME");
    removeStalePrintTemporaries(QString());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        globals().screenPixelsPerInch
            = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));

    // The About box is the splash: on the screen before the other windows are made.
    auto about = std::make_unique<TFormABOUT>(Program::Vintor);
    about->setObjectName(QStringLiteral("FormABOUT"));
    about->show();
    about->repaint();

    ProgramWindows windows;
    TFormMAIN& main = *FormMAIN();
    // What a killed save left in the program's own folders (the folder names are set by now).
    for (const QString& kind : { globals().JOBFOLDERNAME, globals().TEMPLATEFOLDERNAME })
        sweepStaleSaveTemporaries(globals().programFolder + kind);
    main.parameters = QCoreApplication::arguments().mid(1);
    main.parametersAtFirstStartOnly = qEnvironmentVariable("VINTOR_FIRST_START_ONLY") == u"1";

    const QString screenshot = qEnvironmentVariable("VINTOR_TEST_SCREENSHOT");
    SplashHandshake splash(*about, [&main, screenshot] {
        main.splashClosed();
        if (!screenshot.isEmpty())
            QTimer::singleShot(screenshotDelayMs, [screenshot] { takeTestScreenshot(screenshot); });
    });
    main.splashTimerFired = [&splash] { splash.mainTimerFired(); };
    SplashFrontPrompt splashFront(prompt(), *about, [&splash] { return splash.done(); });
    Prompt* boxes = setPrompt(&splashFront);

    // A run that the screenshot ends writes nothing, as it asks nothing.
    SessionEnd sessionEnd([&main] { main.writeSettingsAtSessionEnd(); },
        [&main, screenshot] { return main.settingsWrittenAtClose || !screenshot.isEmpty(); });

    main.show();
    const int code = QApplication::exec();
    main.splashTimerFired = [] {};
    setPrompt(boxes);
    return code;
}
