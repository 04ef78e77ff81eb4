// The menu commands whose routines are not part of the program yet. Each item of the menu tree
// runs its handler; a handler still defined here does nothing, and its item is listed in
// unbuiltItems, which keeps it disabled. A command that comes with its own source takes its
// empty body out of this file and its item out of the list.

#include "mainwindow.h"

// The job, template and data file commands.
void TFormMAIN::OpenjobClick() { }
void TFormMAIN::SavejobClick() { }
void TFormMAIN::SAVEJOBASClick() { }
void TFormMAIN::OPENTEMPLATEClick() { }
void TFormMAIN::SAVETEMPLATEClick() { }
void TFormMAIN::SAVETEMPLATEASClick() { }
void TFormMAIN::OPENDATAClick() { }
void TFormMAIN::CLOSEDATAClick() { }

// Printing and the printer set-up.
void TFormMAIN::Setupprinter1Click() { }
void TFormMAIN::PRINTJOBClick(QObject*) { }

// Printer calibration.
void TFormMAIN::Calibrateprinter1Click() { }

// The software settings dialog.
void TFormMAIN::Softwaresettings1Click() { }

std::vector<QAction*> TFormMAIN::unbuiltItems() const
{
    return {
        Openjob,
        REOPENJOB,
        Savejob,
        SAVEJOBAS,
        OPENTEMPLATE,
        REOPENTEMPLATE,
        SAVETEMPLATE,
        SAVETEMPLATEAS,
        OPENDATA,
        REOPENDATA,
        CLOSEDATA,
        Setupprinter1,
        PRINTJOB,
        PRINTTEMPLATE,
        Calibrateprinter1,
        Softwaresettings1,
    };
}
