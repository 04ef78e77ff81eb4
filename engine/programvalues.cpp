/*
 * Fills the program-wide values kept in the engine context with their startup defaults, and works
 * out the per-user program folder.
 */
#include "programvalues.h"

#include "enginecontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

ProgramValues& globals() { return engineContext().values; }

void setStartupValues(const QString& applicationTitle)
{
    ProgramValues& g = globals();
    g.REGROOT = QStringLiteral("Software\\Tovex\\") + applicationTitle + QStringLiteral("\\v2");
    // A4 in micrometres: 210000 µm is 210 mm, 297000 µm is 297 mm.
    g.DEFAULTPAPERWIDTH = 210000;
    g.DEFAULTPAPERHEIGHT = 297000;
    // Shift 0 with scale 1 is an uncalibrated printer.
    g.PRNLEFTSHIFT = 0;
    g.PRNTOPSHIFT = 0;
    g.PRNSCALEX = 1.0;
    g.PRNSCALEY = 1.0;
    g.DEFAULTFONT = defaultLabelFont();
    g.JOBFOLDERNAME = QStringLiteral("Jobs/");
    g.TEMPLATEFOLDERNAME = QStringLiteral("Templates/");
    g.DATAFOLDERNAME = QStringLiteral("Data/");
    g.PICFOLDERNAME = QStringLiteral("Pics/");
}

QString resolveProgramFolder(const char* envVariable)
{
    QString folder = qEnvironmentVariable(envVariable);
    // An empty variable counts as unset, so the application data folder is used instead.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Tovex/")
            + QCoreApplication::applicationName();
    QDir().mkpath(folder);
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // The trailing slash lets folder names such as "Jobs/" be appended directly.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
