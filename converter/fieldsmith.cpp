#include "fieldsmith.h"

#include "buildinfo.h"
#include "commonstartup.h"
#include "formmain.h"

#include <QApplication>

int FieldsmithProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The maker and program names place the per-user program folder (~/.local/share/Tovex/...).
    QApplication::setOrganizationName(QString::fromUtf8(BuildInfo::makerName));
    QApplication::setApplicationName(QStringLiteral("Fieldsmith"));
    setUpCommon(Program::Fieldsmith);
    TFormMain FormMain;
    FormMain.show();
    return application.exec();
}
