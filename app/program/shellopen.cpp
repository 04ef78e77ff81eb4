/*
 * Checks that the path is an existing, non-executable regular file before handing its absolute URL
 * to the opener.
 */
#include "shellopen.h"

#include <QFileInfo>

bool openDataFileInShell(const QString& path, const std::function<bool(const QUrl&)>& open)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isExecutable())
        return false;
    return open(QUrl::fromLocalFile(info.absoluteFilePath()));
}
