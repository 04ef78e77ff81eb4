#pragma once

#include <QString>

class QWidget;

// The open and save dialogs of the main window behind an interface, so that tests choose the files.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // start: the folder, or a path whose folder and name the dialog starts with. Returns the chosen
    // path, or an empty text when the dialog was cancelled.
    virtual QString openFile(
        QWidget* parent, const QString& title, const QString& start, const QString& filter)
        = 0;
    // The save dialog appends ".txt" to a name without an extension and asks before it replaces an
    // existing file.
    virtual QString saveFile(
        QWidget* parent, const QString& title, const QString& start, const QString& filter)
        = 0;
};

// The real dialogs (QFileDialog).
FileDialogs& standardFileDialogs();
