/*
 * Splits paths into folder, name and extension by string search alone, without touching the file
 * system.
 */
#include "filenames.h"

namespace {
// Index just past the last separator. lastIndexOf gives -1 when there is none, so the whole path
// is the name. Example: "a/b.VNJ" gives 2.
qsizetype nameStart(const QString& path)
{
    qsizetype last = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    last = qMax(last, path.lastIndexOf(QLatin1Char('\\')));
    last = qMax(last, path.lastIndexOf(QLatin1Char(':')));
#endif
    return last + 1;
}
}

QString fileFolderPart(const QString& path) { return path.left(nameStart(path)); }

QString fileNamePart(const QString& path) { return path.mid(nameStart(path)); }

QString fileExtension(const QString& path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString FILENAMENOEXT(const QString& path)
{
    const QString name = fileNamePart(path);
    const QString ext = fileExtension(path);
    if (ext.isEmpty())
        return name;
    // The first occurrence, not the last: the file commands rely on "x.VNJ.VNJ" giving "x".
    return name.left(name.indexOf(ext));
}
