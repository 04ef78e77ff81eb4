/*
 * Loads and saves the switches, preview zoom, units, last job file and each window's placement
 * through the readReg and WRITEREGSTRING calls. Each loader first reads its own save switch and
 * stops when it is off, leaving the other values as they were. The desktop loader applies stored
 * entries only to windows found by name that take part in placement; the saver writes every listed
 * window that takes part. Every loader and saver returns true.
 */
#include "softwaresettings.h"

#include "baseform.h"
#include "mainwindow.h"
#include "windows.h"

#include "drawcontext.h"
#include "programvalues.h"
#include "registry.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

void SoftwareSwitches::setShowLabel(bool on)
{
    showLabel = on;
    if (!on)
        showTemplate = true;
}

void SoftwareSwitches::setShowTemplate(bool on)
{
    showTemplate = on;
    if (!on)
        showLabel = true;
}

SoftwareSwitches& softwareSwitches()
{
    // A function-local static, made on the first call and shared by every caller.
    static SoftwareSwitches switches;
    return switches;
}

namespace {
QString boolText(bool value) { return BOOLTOTEXT(value); }

bool readSwitch(const QString& section, const QString& name)
{
    // A missing entry reads as "TRUE", so a switch with no stored value is on.
    return FNTEXTTOBOOL(readRegString(section, name, QStringLiteral("TRUE")));
}

// Linux keeps no minimised position for a window; the loader ignores -1 and -1.
constexpr qint32 noMinimisedPosition = -1;
// A stored size beyond this is no window size any screen shows.
constexpr qint32 maxWindowSide = 32767;
}

bool FNLOADDESKTOP()
{
    SoftwareSwitches& s = softwareSwitches();
    s.saveDeskTop = readSwitch(RegKeys::DeskTop, RegKeys::SaveDeskTop);
    if (!s.saveDeskTop)
        return true;
    QStringList names;
    // Stored entries are matched to live top-level windows by object name; an entry with no such
    // window, or one that is not a TBASEFORM or opts out, is skipped.
    FNREADREGSUBKEYS(RegKeys::DeskTop, names);
    for (const QString& name : names) {
        QWidget* window = findWindow(name);
        TBASEFORM* form = dynamic_cast<TBASEFORM*>(window);
        if (!form || !form->SAVEDESKTOP)
            continue;
        const QString key = RegKeys::deskTopWindow(name);
        const qint32 left = readRegInteger(key, RegKeys::Left, 0);
        const qint32 top = readRegInteger(key, RegKeys::Top, 0);
        const qint32 width = readRegInteger(key, RegKeys::Width, 0);
        const qint32 height = readRegInteger(key, RegKeys::Height, 0);
        const qint32 minLeft = readRegInteger(key, RegKeys::MinLeft, 0);
        const qint32 minTop = readRegInteger(key, RegKeys::MinTop, 0);
        const bool visible
            = FNTEXTTOBOOL(readRegString(key, RegKeys::Visible, QStringLiteral("FALSE")));
        const qint32 state = readRegInteger(key, RegKeys::State, 0);
        const bool firstTime
            = FNTEXTTOBOOL(readRegString(key, RegKeys::FirstTime, QStringLiteral("TRUE")));
        // An entry whose six numbers sum to zero is skipped whole, its visibility, state and
        // first-time flag included; the sum is 64-bit so large values cannot overflow.
        const qint64 sum = qint64(left) + top + width + height + minLeft + minTop;
        if (sum == 0)
            continue;
        form->FIRSTTIME = firstTime;
        // Only a rectangle that a screen can hold: corners far outside the 32-bit range of the
        // window system would overflow its arithmetic.
        if (width >= 1 && height >= 1 && width <= maxWindowSide && height <= maxWindowSide
            && std::abs(left) <= 1000000 && std::abs(top) <= 1000000)
            window->setGeometry(left, top, width, height);
        // A rejected rectangle leaves the geometry as it was, while state and visibility are still
        // restored. State 1 is minimised, 2 maximised, anything else normal.
        Qt::WindowStates states = Qt::WindowNoState;
        if (state == 1)
            states = Qt::WindowMinimized;
        else if (state == 2)
            states = Qt::WindowMaximized;
        window->setWindowState(states);
        // The main window's visibility is never taken from the store.
        if (window != FormMAIN)
            window->setVisible(visible);
    }
    return true;
}

bool FNLOADFILEINFO()
{
    SoftwareSwitches& s = softwareSwitches();
    s.saveFileInfo = readSwitch(RegKeys::Files, RegKeys::SaveFileInfo);
    if (!s.saveFileInfo)
        return true;
    if (FormMAIN)
        FormMAIN->LASTJOBFILENAME = readRegString(RegKeys::FilesCurrent, RegKeys::Job, QString());
    return true;
}

bool FNLOADSETTINGS()
{
    SoftwareSwitches& s = softwareSwitches();
    s.saveSettings = readSwitch(RegKeys::Settings, RegKeys::SaveSettings);
    if (!s.saveSettings)
        return true;
    double zoom = readRegReal(RegKeys::Settings, RegKeys::MainScale, 1.0);
    // A zoom outside the scale dialog's limits comes only from an edited store; it is brought
    // within them so that the preview never divides by zero or asks for a vast bitmap.
    if (!std::isfinite(zoom))
        zoom = 1.0;
    // Non-finite values are replaced first because std::clamp hands NaN back unchanged; a stored 0
    // becomes MINSCALE.
    PREVIEWCONTEXT.FONTSCALE = std::clamp(zoom, TFormMAIN::MINSCALE, TFormMAIN::MAXSCALE);
    globals().CURRENTUNITS
        = FNTEXTTOUNITS(readRegString(RegKeys::Settings, RegKeys::Units, UNITNAMES.first()));
    // Order matters when both are stored false: template off forces the label on, then label off
    // forces the template back on, leaving only the template shown.
    s.setShowTemplate(readSwitch(RegKeys::Settings, RegKeys::ShowTemplate));
    s.setShowLabel(readSwitch(RegKeys::Settings, RegKeys::ShowLabel));
    return true;
}

bool FNSAVESETTINGS()
{
    const SoftwareSwitches& s = softwareSwitches();
    WRITEREGSTRING(RegKeys::Settings, RegKeys::SaveSettings, boolText(s.saveSettings));
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, realToText(PREVIEWCONTEXT.FONTSCALE));
    // Capped at the last name's index, so a too-high unit value writes the last unit name.
    const int unit = std::min<int>(globals().CURRENTUNITS, UNITNAMES.size() - 1);
    WRITEREGSTRING(RegKeys::Settings, RegKeys::Units, UNITNAMES[unit]);
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowTemplate, boolText(s.showTemplate));
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowLabel, boolText(s.showLabel));
    return true;
}

bool FNSAVEFILEINFO()
{
    WRITEREGSTRING(
        RegKeys::Files, RegKeys::SaveFileInfo, boolText(softwareSwitches().saveFileInfo));
    // Without a main window an empty job name is written.
    WRITEREGSTRING(
        RegKeys::FilesCurrent, RegKeys::Job, FormMAIN ? FormMAIN->JOBFILENAME : QString());
    return true;
}

bool FNSAVEDESKTOP()
{
    WRITEREGSTRING(
        RegKeys::DeskTop, RegKeys::SaveDeskTop, boolText(softwareSwitches().saveDeskTop));
    for (QWidget* window : programWindows()) {
        const TBASEFORM* form = dynamic_cast<const TBASEFORM*>(window);
        if (!form || !form->SAVEDESKTOP)
            continue;
        const QString key = RegKeys::deskTopWindow(window->objectName());
        // The normal rectangle keeps a minimised or maximised window's ordinary size; a
        // never-shown window falls back to its geometry.
        const QRect r
            = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
        WRITEREGSTRING(key, RegKeys::Left, QString::number(r.left()));
        WRITEREGSTRING(key, RegKeys::Top, QString::number(r.top()));
        WRITEREGSTRING(key, RegKeys::Width, QString::number(r.width()));
        WRITEREGSTRING(key, RegKeys::Height, QString::number(r.height()));
        // The minimised position is always written as -1; the loader uses it only in the all-zero
        // check.
        WRITEREGSTRING(key, RegKeys::MinLeft, QString::number(noMinimisedPosition));
        WRITEREGSTRING(key, RegKeys::MinTop, QString::number(noMinimisedPosition));
        WRITEREGSTRING(key, RegKeys::Visible, boolText(window->isVisible()));
        const Qt::WindowStates states = window->windowState();
        // Minimised wins when both flags are set; the numbers match those the loader decodes.
        const int state = states & Qt::WindowMinimized ? 1 : states & Qt::WindowMaximized ? 2 : 0;
        WRITEREGSTRING(key, RegKeys::State, QString::number(state));
        WRITEREGSTRING(key, RegKeys::FirstTime, boolText(form->FIRSTTIME));
    }
    return true;
}
