#include "fieldsmith.h"

#include "buildinfo.h"
#include "formmain.h"
#include "messageboxprompt.h"

#include <QApplication>

int FieldsmithProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The maker and program names place the per-user program folder (~/.local/share/Tovex/...).
    QApplication::setOrganizationName(QLatin1String(BuildInfo::makerName));
    QApplication::setApplicationName(QStringLiteral("Fieldsmith"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(BuildInfo::versionMajor)
                                            .arg(BuildInfo::versionMinor)
                                            .arg(BuildInfo::versionPatch));
    MessageBoxPrompt messageBoxes;
    Prompt* previous = setPrompt(&messageBoxes);
    int result = 0;
    {
        TFormMain FormMain;
        FormMain.show();
        result = application.exec();
    }
    setPrompt(previous);
    return result;
}
