#pragma once

#include <QString>

// The parts of a path that the file commands of both programs work with. The folder part runs up
// to and including the last separator ("/"; on Windows also "\" and ":"), empty when there is
// none; the file name part is the rest; the extension runs from the last dot of the file name part
// to its end, the dot included, and is empty when the file name part has no dot.
QString fileFolderPart(const QString& path);
QString fileNamePart(const QString& path);
QString fileExtension(const QString& path);

// The bare name: the file name part cut at the first place where its extension occurs (letter
// case counts), so "x.VNJ.VNJ" gives "x", "a.b.VNT" gives "a.b", ".VNT" and "" give "".
QString FILENAMENOEXT(const QString& path);
