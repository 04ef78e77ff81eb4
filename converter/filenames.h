#pragma once

#include <QString>

// PLACEHOLDER until the shared library's file-name routines are on main: then this header goes and
// the converter uses the shared FILENAMENOEXT.
// The file name of a path without its folder and without its extension (the text from the last
// "." of the name on).
QString FILENAMENOEXT(const QString& path);
