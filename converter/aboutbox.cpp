#include "aboutbox.h"

#include "buildinfo.h"
#include "prompt.h"

#include <QString>

// PLACEHOLDER until the shared About box is on main: a plain box with the program's name and
// version. It goes when the shared About box (FormABOUT with the converter's texts) is used here.
void showAboutBox(QWidget*)
{
    prompt().information(QStringLiteral("Tovex Limited Fieldsmith\nVersion %1.%2.%3")
                             .arg(BuildInfo::versionMajor)
                             .arg(BuildInfo::versionMinor)
                             .arg(BuildInfo::versionPatch));
}
