#include "helpwindows.h"

#include "programforms.h"

#include "programvalues.h"

VintorHelpWindow::VintorHelpWindow() { setObjectName(QStringLiteral("FormHELP")); }

VintorRtfHelpWindow::VintorRtfHelpWindow() { setObjectName(QStringLiteral("FormRTFHelp")); }

void showProgramInstructions()
{
    VintorRtfHelpWindow* rtf = programForms().rtfHelp;
    VintorHelpWindow* builtIn = programForms().help;
    if (rtf && builtIn)
        showInstructions(globals().programFolder, *rtf, *builtIn);
}
