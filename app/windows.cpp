#include "windows.h"

#include "formcalibprn.h"
#include "formformat.h"
#include "formlayout.h"
#include "formnewpaper.h"
#include "formscale.h"
#include "formsettings.h"
#include "formsetunits.h"
#include "helpwindows.h"
#include "mainwindow.h"

#include <QApplication>
#include <QWidget>

#include <functional>

namespace {
std::vector<QWidget*>& windowList()
{
    static std::vector<QWidget*> list;
    return list;
}

// The creation list. Each window of a later command joins it here, in the place the start-up
// order gives it: main window, new paper, scale, layout, printer calibration, software settings,
// units, label format, built-in help, rich-text help.
const std::vector<std::function<std::unique_ptr<QWidget>()>>& creationList()
{
    static const std::vector<std::function<std::unique_ptr<QWidget>()>> list = {
        // The main window sets the program-wide values (the default paper among them) that the
        // new paper dialog starts from, so it comes first.
        [] { return std::make_unique<TFormMAIN>(); },
        [] { return std::make_unique<TFormNEWPAPER>(); },
        [] { return std::make_unique<TFormSCALE>(TFormMAIN::MINSCALE, TFormMAIN::MAXSCALE); },
        [] { return std::make_unique<TFormLAYOUT>(); },
        [] { return std::make_unique<TFormCALIBPRN>(); },
        [] { return std::make_unique<TFormSETTINGS>(); },
        [] { return std::make_unique<TFormSETUNITS>(); },
        [] { return std::make_unique<TFormFORMAT>(); },
        [] { return std::make_unique<VintorHelpWindow>(); },
        [] { return std::make_unique<VintorRtfHelpWindow>(); },
    };
    return list;
}
}

ProgramWindows::ProgramWindows()
{
    for (const auto& create : creationList()) {
        m_windows.push_back(create());
        windowList().push_back(m_windows.back().get());
    }
}

ProgramWindows::~ProgramWindows()
{
    windowList().clear();
    while (!m_windows.empty())
        m_windows.pop_back();
}

const std::vector<QWidget*>& programWindows() { return windowList(); }

QWidget* findWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}
