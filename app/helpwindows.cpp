/*
 * Names the two help windows with the strings that showProgramInstructions later passes to
 * findWindow.
 */
#include "helpwindows.h"

#include "windows.h"

#include "programvalues.h"

VintorHelpWindow::VintorHelpWindow() { setObjectName(QStringLiteral("FormHELP")); }

VintorRtfHelpWindow::VintorRtfHelpWindow() { setObjectName(QStringLiteral("FormRTFHelp")); }

void showProgramInstructions()
{
    auto* rtf = dynamic_cast<TFormRTFHelp*>(findWindow(QStringLiteral("FormRTFHelp")));
    QWidget* builtIn = findWindow(QStringLiteral("FormHELP"));
    // Nothing is shown unless both windows are found and the first is a TFormRTFHelp.
    if (rtf && builtIn)
        showInstructions(globals().programFolder, *rtf, *builtIn);
}
