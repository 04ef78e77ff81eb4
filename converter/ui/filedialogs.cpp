#include "filedialogs.h"

#include <QFileDialog>

namespace {

class StandardFileDialogs : public FileDialogs {
public:
    QString openFile(
        QWidget* parent, const QString& title, const QString& start, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, start, filter);
    }

    QString saveFile(
        QWidget* parent, const QString& title, const QString& start, const QString& filter) override
    {
        QFileDialog dialog(parent, title, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suffix is added before the dialog's own replace question, so that question is asked
        // about the name that is really written.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

}

FileDialogs& standardFileDialogs()
{
    static StandardFileDialogs dialogs;
    return dialogs;
}
