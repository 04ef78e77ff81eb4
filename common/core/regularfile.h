#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

// What reading a file came to.
enum class FileRead {
    Done, // the whole file is read
    Missing, // nothing exists under the path
    NotOpened, // it exists but is no regular file (a folder, a FIFO, a device) or cannot be opened
    ReadFailed, // opened, but reading it failed
    TooLarge, // it holds more than the limit: the first maxBytes bytes are read
};

inline constexpr qint64 noFileLimit = std::numeric_limits<qint64>::max() - 1;

// Reads a regular file, at most maxBytes of it. Anything else named by the path is refused
// without being read: a FIFO would block and a device might never end. The file is opened without
// blocking and checked again on the open descriptor, so a path swapped for a FIFO after the first
// check cannot block either. On any outcome but Done and TooLarge, out is empty. reason, when
// given, receives the system's words for a failure ("No such file or directory", ...). Never
// throws. The buffer keeps room for a quarter more, so that Windows-1252 text can become UTF-8
// where it lies (address space only, unless it is used).
FileRead readRegularFile(
    const QString& path, QByteArray& out, qint64 maxBytes = noFileLimit, QString* reason = nullptr);

// Asks for huge pages for a large buffer that is filled once from start to end, where taking fresh
// memory 4 KiB at a time can cost more than the filling. A hint only; nothing depends on it.
void adviseHugePages(void* data, qint64 bytes);

// Whether a save may replace what the path names. A save goes only onto a regular file or onto a
// name where nothing exists yet; links are followed, as the save itself follows them. Anything else
// (a FIFO, a device node, a folder, a socket) is refused: writing a new file into its place would
// destroy the node. Empty when the save may go ahead, else the reason ("Not a regular file").
// Call it before anything is written; the save then writes nothing on a refusal.
QString saveTargetRefusal(const QString& path);

// Whether a save must leave the existing file at path alone because it is read-only: one that the
// system does not let this user write, or one without write permission for its owner, which counts
// as read-only for everyone, the superuser included (who could write it anyway). Every writer that
// replaces a file the user chose follows this one rule. 0 when the save may go ahead (nothing is
// there, or the file may be written), else the system's error number for the refusal (EACCES,
// EROFS, ...).
int readOnlyError(const QString& path);

// The system's words for an error number (strerror), as the messages show them.
QString systemWords(int error);
