#pragma once

#include <QString>

// The routines that open and save the current job's files, as the start-up, the close request and
// the preview's "Reload data" use them. Each takes a path; the menu commands with their open
// dialogs come with the file menus.

// The save-first questions: the template's ("Save current template first?"), then the job's.
// False when the user cancelled or a save did not happen; the caller must then stop.
bool QUERYSAVETEMPLATE();
bool QUERYSAVEJOB();

// Checks the path (folder, name, extension, locked file) and writes the job [the template] under
// it, with the extension in capitals. False, with the error logged and shown, when a check or the
// write fails.
bool SAVEJOBFILE(const QString& path);
bool SAVETEMPLATEFILE(const QString& path);
// The save dialog, then the save above.
bool SAVEJOBFILEAS();
bool SAVETEMPLATEFILEAS();

// A new job read from the job file becomes current after the save-first questions; on failure the
// old job stays current, untouched. Its data file is loaded.
bool OPENJOBFILE(const QString& path);
// After the template's save-first question, the template is read from the file; on failure the
// previous template is put back.
bool OPENTEMPLATEFILE(const QString& path);
// Sets and reads the data file. A missing file is reported and changes nothing; a file that does
// not load is logged (code 8) and keeps its name.
bool OPENDATAFILE(const QString& path);

// The save dialog (caption, start folder, proposed name, filter, default extension), shown
// through the program's modal seam. Returns the chosen path, empty for Cancel.
QString runSaveDialog(const QString& caption, const QString& folder, const QString& proposed,
    const QString& filter, const QString& suffix);
