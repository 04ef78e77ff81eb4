#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens the data file in the program that the desktop associates with it, only when it is an
// existing regular file that is not executable: a data file name from a job file must never start
// a program. open receives the file's URL; the program passes the desktop's opener.
bool openDataFileInShell(const QString& path, const std::function<bool(const QUrl&)>& open);
