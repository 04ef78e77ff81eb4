/*
 * Starts the converter. It names the application before the common setup and the sweep of stale
 * save temporaries in the program folder, then shows the main window centred on the primary screen
 * and runs the event loop.
 */
#include "fieldsmith.h"

#include "atomicsave.h"
#include "buildinfo.h"
#include "commonstartup.h"
#include "formmain.h"
#include "optionfile.h"

#include <QApplication>
#include <QScreen>

int FieldsmithProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The maker and program names place the per-user program folder (~/.local/share/Tovex/...).
    QApplication::setOrganizationName(QString::fromUtf8(BuildInfo::makerName));
    QApplication::setApplicationName(QStringLiteral("Fieldsmith"));
    setUpCommon(Program::Fieldsmith);
    sweepStaleSaveTemporaries(fieldsmithProgramFolder());
    TFormMain FormMain;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame includes the title bar, so the whole window, not just its client area, is
        // centred.
        QRect frame = FormMain.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        FormMain.move(frame.topLeft());
    }
    FormMain.show();
    return application.exec();
}
