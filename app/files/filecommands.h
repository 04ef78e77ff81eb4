#pragma once

#include <QString>

// The routines that open and save the current job's files, for the menu commands, the reopen
// lists, the start-up, the close request and the preview's "Reload data". An empty path asks the
// user with the main window's open or save dialog, shown through the program's modal seam.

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

// A new job read from the job file (the open dialog for an empty path) becomes current after the
// save-first questions; on failure the old job stays current, untouched. Its data file is loaded.
bool OPENJOBFILE(const QString& path);
// After the template's save-first question, the template is read from the file; on failure the
// previous template is put back.
bool OPENTEMPLATEFILE(const QString& path);
// Sets and reads the data file. A missing file is reported and changes nothing; a file that does
// not load is logged (code 8) and keeps its name.
bool OPENDATAFILE(const QString& path);

// The open dialog when path is empty, then the job [the template] read from the file into the
// current job; the bars and the preview's size follow. False for Cancel or a file that does not
// load (the load reports it).
bool LOADJOBFILE(const QString& path);
bool LOADTEMPLATEFILE(const QString& path);

// The folder that a file dialog of a kind starts in: the current file's folder when it exists,
// else the remembered folder of the kind, else "Jobs/", "Templates/" or "Data/" in the program
// folder (made when missing), else the program folder itself. An open dialog forgets a
// remembered folder that has been deleted; a save dialog is still given it.
enum class DialogKind { Job, Template, Data };
QString startFolderOf(DialogKind kind, bool save);
