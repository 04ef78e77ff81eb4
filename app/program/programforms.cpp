#include "programforms.h"

#include <QApplication>
#include <QWidget>

namespace {
std::vector<QWidget*>& windowList()
{
    static std::vector<QWidget*> list;
    return list;
}

ProgramForms& forms()
{
    static ProgramForms current;
    return current;
}
}

const ProgramForms& programForms() { return forms(); }

const std::vector<QWidget*>& programWindows() { return windowList(); }

QWidget* findWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void addProgramWindow(QWidget* window) { windowList().push_back(window); }

void setProgramForms(const ProgramForms& current) { forms() = current; }

void clearProgramWindows()
{
    forms() = ProgramForms();
    windowList().clear();
}
