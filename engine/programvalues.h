#pragma once

#include "font.h"
#include "units.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The values that the engine and the programs share for the whole run, reached through globals().
// The preview drawing context and the current job are reached beside their types (drawcontext.h,
// job.h); all of them are kept in the engine's context (enginecontext.h).
struct ProgramValues {
    QString REGROOT; // "Software\Tovex\Vintor\v2" once set up; "\" separates key steps
    Micrometre DEFAULTPAPERWIDTH = 0;
    Micrometre DEFAULTPAPERHEIGHT = 0;
    TUnits CURRENTUNITS = TUnits::Millimetres;
    std::optional<TFont> DEFAULTFONT;
    Micrometre PRNLEFTSHIFT = 0;
    Micrometre PRNTOPSHIFT = 0;
    double PRNSCALEX = 0.0;
    double PRNSCALEY = 0.0;
    bool PRINTABORT = false;
    QString JOBFOLDER, TEMPLATEFOLDER, DATAFOLDER;
    QString JOBFOLDERNAME, TEMPLATEFOLDERNAME, DATAFOLDERNAME, PICFOLDERNAME;

    // Logical pixels per inch of the screen; the program sets it from its primary screen.
    qint32 screenPixelsPerInch = 96;
    // The per-user program folder (Jobs/, Templates/, Data/, Pics/, ERRFILE.TXT), ending in "/".
    QString programFolder;
    // The clock of the error log and the calibration stamp; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

ProgramValues& globals();

// What the main window's creation puts into the program-wide values: the settings root for the
// application title, A4 as the default paper, no calibration (shift 0, scale 1), the default label
// font and the default folder names.
void setStartupValues(const QString& applicationTitle);

// The program folder: $<envVariable> when set, else the application data folder; created when
// missing. Returns it with a trailing "/".
QString resolveProgramFolder(const char* envVariable);
