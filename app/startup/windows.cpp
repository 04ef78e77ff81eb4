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

#include <QWidget>

template <class Form> Form* ProgramWindows::add(std::unique_ptr<Form> window)
{
    Form* typed = window.get();
    m_windows.push_back(std::move(window));
    addProgramWindow(typed);
    return typed;
}

// Each window of a later command joins the list here, in the place the start-up order gives it:
// main window, new paper, scale, layout, printer calibration, software settings, units, label
// format, built-in help, rich-text help.
ProgramWindows::ProgramWindows()
{
    // The main window sets the program-wide values (the default paper among them) that the new
    // paper dialog starts from, so it comes first.
    m_forms.main = add(std::make_unique<TFormMAIN>());
    setProgramForms(m_forms);
    m_forms.newPaper = add(std::make_unique<TFormNEWPAPER>());
    m_forms.scale = add(std::make_unique<TFormSCALE>(TFormMAIN::MINSCALE, TFormMAIN::MAXSCALE));
    m_forms.layout = add(std::make_unique<TFormLAYOUT>());
    m_forms.calibratePrinter = add(std::make_unique<TFormCALIBPRN>());
    m_forms.settings = add(std::make_unique<TFormSETTINGS>());
    m_forms.setUnits = add(std::make_unique<TFormSETUNITS>());
    m_forms.format = add(std::make_unique<TFormFORMAT>());
    m_forms.help = add(std::make_unique<VintorHelpWindow>());
    m_forms.rtfHelp = add(std::make_unique<VintorRtfHelpWindow>());
    setProgramForms(m_forms);
}

ProgramWindows::~ProgramWindows()
{
    clearProgramWindows();
    while (!m_windows.empty())
        m_windows.pop_back();
}
