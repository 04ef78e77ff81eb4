/*
 * Reads and keeps the window list and form pointers in the current app context; findWindow
 * searches Qt's top-level widgets instead.
 */
#include "programforms.h"

#include "programcontext.h"

#include <QApplication>
#include <QWidget>

const ProgramForms& programForms() { return appContext().forms; }

const std::vector<QWidget*>& programWindows() { return appContext().windows; }

QWidget* findWindow(const QString& name)
{
    // The first top-level widget with that object name wins; a later duplicate is never found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void addProgramWindow(QWidget* window) { appContext().windows.push_back(window); }

void setProgramForms(const ProgramForms& forms) { appContext().forms = forms; }

void clearProgramWindows()
{
    appContext().forms = ProgramForms();
    appContext().windows.clear();
}
