/*
 * Keeps the part of the path after its last slash, cut before that part's last dot.
 */
#include "filenames.h"

QString FILENAMENOEXT(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
