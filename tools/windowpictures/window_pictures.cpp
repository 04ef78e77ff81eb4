// Pictures of the windows that no test looks at, for a person to look at: both programs' About
// boxes (each alone and the two side by side on the screen) and the two instructions windows, the
// rich-text one with the instructions file that ships. Under a real X server:
//
//   cd build/test
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" ./bin/window_pictures /tmp/shots
//
// Exits non-zero, naming the picture, when a window did not show or a picture was not written.

#include "aboutbox.h"
#include "instructions.h"
#include "programversion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <utility>

namespace {

bool failed = false;

void check(bool ok, const QString& what)
{
    if (!ok) {
        std::fprintf(stderr, "window_pictures: %s\n", qPrintable(what));
        failed = true;
    }
}

void save(const QPixmap& picture, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    check(picture.save(path), QStringLiteral("cannot write ") + path);
}

void aboutBoxes(const QDir& dir)
{
    TFormABOUT vintor(Program::Vintor);
    TFormABOUT fieldsmith(Program::Fieldsmith);
    int left = 20;
    for (auto [box, name] :
        { std::pair { &vintor, "vintor" }, std::pair { &fieldsmith, "fieldsmith" } }) {
        // The version label takes the running program's version when the box is shown.
        setProgramVersion(builtVersion(box->program()));
        box->show();
        check(QTest::qWaitForWindowExposed(box),
            QStringLiteral("the About box of %1 did not show").arg(QLatin1String(name)));
        box->move(left, 20);
        left += box->frameGeometry().width() + 20;
        QTest::qWait(100);
        save(box->grab(), dir, QStringLiteral("about-%1.png").arg(QLatin1String(name)));
    }
    QTest::qWait(200);
    QScreen* screen = QGuiApplication::primaryScreen();
    check(screen != nullptr, QStringLiteral("there is no screen"));
    if (screen)
        save(screen->grabWindow(0), dir, QStringLiteral("about-screen.png"));
}

void instructionsWindows(const QDir& dir)
{
    TFormRTFHelp rtf;
    TFormHELP builtIn;
    check(showInstructions(QString(), rtf, builtIn, QCoreApplication::applicationDirPath())
            == InstructionsShown::RichText,
        QStringLiteral("the instructions file beside the program was not shown"));
    builtIn.show();
    check(QTest::qWaitForWindowExposed(&rtf), QStringLiteral("the rich-text window did not show"));
    check(QTest::qWaitForWindowExposed(&builtIn),
        QStringLiteral("the built-in instructions did not show"));
    QTest::qWait(100);
    save(rtf.grab(), dir, QStringLiteral("instructions-rtf.png"));
    save(builtIn.grab(), dir, QStringLiteral("instructions-builtin.png"));
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "window_pictures: cannot make %s\n", argv[1]);
        return 1;
    }
    aboutBoxes(dir);
    instructionsWindows(dir);
    if (!failed)
        std::printf("pictures in %s\n", qPrintable(dir.absolutePath()));
    return failed ? 1 : 0;
}
