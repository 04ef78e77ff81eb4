#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What a file was when this program last read or wrote it, so that a later save can tell that
// another program (another window on the same job, say) has changed it since.
struct FileStamp {
    QString path; // empty: no file is known
    bool exists = false;
    quint64 device = 0;
    quint64 node = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    QByteArray digest; // of the content; empty for a file too large to be read for it
};

// The stamp of the file at path now. A link is followed, as the saves follow it.
FileStamp fileStampOf(const QString& path);

// Whether the file at stamp.path is no longer what the stamp saw: replaced, changed, made or
// removed (the caller tells the last from the others by whether the file exists). A file that
// another program wrote again with the very same bytes counts as unchanged: replacing it loses
// nothing.
bool changedSince(const FileStamp& stamp);
