// The saved state of the program's windows: the "Settings", "DeskTop" and "Files" sections of the
// settings store.

#include "windowsettings.h"

#include "mainwindow.h"

#include "baseform.h"
#include "formsettings.h"
#include "programforms.h"
#include "screenfit.h"
#include "softwaresettings.h"

#include "drawcontext.h"
#include "programvalues.h"
#include "registry.h"
#include "settingsstore.h"

#include "prompt.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {
QString boolText(bool value) { return BOOLTOTEXT(value); }

bool readSwitch(const QString& section, const QString& name)
{
    return FNTEXTTOBOOL(readRegString(section, name, QStringLiteral("TRUE")));
}

// A stored size beyond this is no window size any screen shows.
constexpr qint32 maxWindowSide = 32767;
constexpr qint32 maxWindowCorner = 1000000;

// The rectangle of a stored placement on the screens of this run.
QRect placementOnScreens(const QRect& stored)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return stored;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const QRect reachable = reachablePlacement(stored, screens, primary->geometry());
    // A placement saved on a larger screen or at a smaller scale factor is shrunk and moved into
    // the available area of the screen it is on.
    const QScreen* screen = QGuiApplication::screenAt(reachable.center());
    return fitIntoArea(reachable, (screen ? screen : primary)->availableGeometry());
}

Qt::WindowStates windowStateOf(qint32 state)
{
    // Anything but 1 and 2 comes from an edited store and counts as normal.
    switch (state) {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

// The three reopen lists under their names in "Files\Closed", in the order they are read and
// written. The paths are stored whole, not the menu captions, so a path holding "&" survives.
std::array<std::pair<QString, ReopenList*>, 3> reopenLists(TFormMAIN& main)
{
    return { { { RegKeys::Job, &main.reopenJobs }, { RegKeys::Data, &main.reopenData },
        { RegKeys::Template, &main.reopenTemplates } } };
}

// The settings dialog's boxes follow the switches a loader has set.
void showSwitchesInDialog()
{
    if (TFormSETTINGS* form = FormSETTINGS())
        form->showSwitches();
}
}

bool FNLOADDESKTOP()
{
    // The first loader of a start: a settings file that was not read is told of before anything
    // is restored, once.
    const QString unread = settingsStore().takeReadError();
    if (!unread.isEmpty())
        prompt().error(unread + QStringLiteral("\nThe program starts with its default settings."));
    SoftwareSwitches& s = softwareSwitches();
    s.saveDeskTop = readSwitch(RegKeys::DeskTop, RegKeys::SaveDeskTop);
    showSwitchesInDialog();
    if (!s.saveDeskTop)
        return true;
    QStringList names;
    FNREADREGSUBKEYS(RegKeys::DeskTop, names);
    for (const QString& name : names) {
        // Any window of the run that takes part, found by its name: a window of a later command
        // joins by being made.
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
        const qint64 sum = qint64(left) + top + width + height + minLeft + minTop;
        if (sum == 0)
            continue;
        form->FIRSTTIME = firstTime;
        // Only a rectangle that a screen can hold: corners far outside the 32-bit range of the
        // window system would overflow its arithmetic.
        if (width >= 1 && height >= 1 && width <= maxWindowSide && height <= maxWindowSide
            && std::abs(left) <= maxWindowCorner && std::abs(top) <= maxWindowCorner)
            window->setGeometry(placementOnScreens(QRect(left, top, width, height)));
        if (minLeft != noMinimisedPosition || minTop != noMinimisedPosition)
            SETMINPOSITION(*window, minLeft, minTop);
        window->setWindowState(windowStateOf(state));
        // The main window is showing already and stays so. A dialog opens only through its
        // command; a modeless window that was open at the last close (the built-in help) opens
        // again.
        if (window != FormMAIN()) {
            if (!visible)
                window->hide();
            else if (!qobject_cast<QDialog*>(window))
                window->show();
        }
        if (window->isVisible())
            window->repaint();
    }
    return true;
}

bool FNLOADFILEINFO()
{
    SoftwareSwitches& s = softwareSwitches();
    s.saveFileInfo = readSwitch(RegKeys::Files, RegKeys::SaveFileInfo);
    showSwitchesInDialog();
    if (!s.saveFileInfo || !FormMAIN())
        return true;
    for (const auto& [name, list] : reopenLists(*FormMAIN())) {
        // The entries that could be read are used; a missing one was logged by the list reader.
        QStringList paths;
        FNREADREGLIST(RegKeys::FilesClosed, name, paths);
        list->setPaths(paths);
    }
    FormMAIN()->LASTJOBFILENAME = readRegString(RegKeys::FilesCurrent, RegKeys::Job, QString());
    return true;
}

bool FNLOADSETTINGS()
{
    SoftwareSwitches& s = softwareSwitches();
    s.saveSettings = readSwitch(RegKeys::Settings, RegKeys::SaveSettings);
    showSwitchesInDialog();
    if (!s.saveSettings)
        return true;
    double zoom = readRegReal(RegKeys::Settings, RegKeys::MainScale, 1.0);
    // A zoom outside the scale dialog's limits comes only from an edited store; it is brought
    // within them so that the preview never divides by zero or asks for a vast bitmap.
    if (!std::isfinite(zoom))
        zoom = 1.0;
    PREVIEWCONTEXT().FONTSCALE = std::clamp(zoom, TFormMAIN::MINSCALE, TFormMAIN::MAXSCALE);
    globals().CURRENTUNITS = FNTEXTTOUNITS(
        readRegString(RegKeys::Settings, RegKeys::Units, UNITNAMES[TUnits::Millimetres]));
    s.setShowTemplate(readSwitch(RegKeys::Settings, RegKeys::ShowTemplate));
    s.setShowLabel(readSwitch(RegKeys::Settings, RegKeys::ShowLabel));
    showSwitchesInDialog();
    return true;
}

bool FNSAVESETTINGS()
{
    const SoftwareSwitches& s = softwareSwitches();
    WRITEREGSTRING(RegKeys::Settings, RegKeys::SaveSettings, boolText(s.saveSettings));
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, realToText(PREVIEWCONTEXT().FONTSCALE));
    // A unit outside the enumeration is written as the last one of the table.
    const TUnits unit
        = unitRow(globals().CURRENTUNITS) ? globals().CURRENTUNITS : UNITTABLE.back().unit;
    WRITEREGSTRING(RegKeys::Settings, RegKeys::Units, UNITNAMES[unit]);
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowTemplate, boolText(s.showTemplate));
    WRITEREGSTRING(RegKeys::Settings, RegKeys::ShowLabel, boolText(s.showLabel));
    return true;
}

bool FNSAVEFILEINFO()
{
    WRITEREGSTRING(
        RegKeys::Files, RegKeys::SaveFileInfo, boolText(softwareSwitches().saveFileInfo));
    WRITEREGSTRING(
        RegKeys::FilesCurrent, RegKeys::Job, FormMAIN() ? FormMAIN()->JOBFILENAME : QString());
    if (FormMAIN())
        for (const auto& [name, list] : reopenLists(*FormMAIN()))
            FNSAVEREGLIST(RegKeys::FilesClosed, name, list->paths());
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
        int left = 0, top = 0, width = 0, height = 0, minLeft = 0, minTop = 0;
        GETNORMALBOUNDS(*window, left, top, width, height);
        GETMINPOSITION(*window, minLeft, minTop);
        WRITEREGSTRING(key, RegKeys::Left, QString::number(left));
        WRITEREGSTRING(key, RegKeys::Top, QString::number(top));
        WRITEREGSTRING(key, RegKeys::Width, QString::number(width));
        WRITEREGSTRING(key, RegKeys::Height, QString::number(height));
        WRITEREGSTRING(key, RegKeys::MinLeft, QString::number(minLeft));
        WRITEREGSTRING(key, RegKeys::MinTop, QString::number(minTop));
        WRITEREGSTRING(key, RegKeys::Visible, boolText(window->isVisible()));
        const Qt::WindowStates states = window->windowState();
        const int state = states & Qt::WindowMinimized ? 1 : states & Qt::WindowMaximized ? 2 : 0;
        WRITEREGSTRING(key, RegKeys::State, QString::number(state));
        WRITEREGSTRING(key, RegKeys::FirstTime, boolText(form->FIRSTTIME));
    }
    return true;
}
