#include "helpwindows.h"

#include "programforms.h"
#include "screenfit.h"

#include <QShowEvent>

#include "programvalues.h"

VintorHelpWindow::VintorHelpWindow() { setObjectName(QStringLiteral("FormHELP")); }

VintorRtfHelpWindow::VintorRtfHelpWindow() { setObjectName(QStringLiteral("FormRTFHelp")); }

void VintorRtfHelpWindow::showEvent(QShowEvent* event)
{
    // No placement rule places this window: it opens wherever the window system puts it, which
    // may be partly off the screen; it lies wholly on it.
    if (!event->spontaneous())
        fitIntoScreen(*this, true);
    TFormRTFHelp::showEvent(event);
}

void showProgramInstructions()
{
    VintorRtfHelpWindow* rtf = programForms().rtfHelp;
    VintorHelpWindow* builtIn = programForms().help;
    if (rtf && builtIn)
        showInstructions(globals().programFolder, *rtf, *builtIn);
}
