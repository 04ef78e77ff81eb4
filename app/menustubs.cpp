// The menu commands whose routines are not part of the program yet. Each item of the menu tree
// runs its handler; a handler still defined here does nothing, and its item is listed in
// unbuiltItems, which keeps it disabled. A command that comes with its own source takes its
// empty body out of this file and its item out of the list.

#include "mainwindow.h"

// The software settings dialog.
void TFormMAIN::Softwaresettings1Click() { }

std::vector<QAction*> TFormMAIN::unbuiltItems() const
{
    return {
        Softwaresettings1,
    };
}
