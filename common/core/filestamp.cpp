#include "filestamp.h"

#include "regularfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// Job and template files are a few hundred bytes; anything larger than this is compared by its
// size, node and time alone.
constexpr qint64 maxDigestBytes = 16 << 20;

QByteArray digestOf(const QString& path, qint64 size)
{
    if (size > maxDigestBytes)
        return {};
    QByteArray bytes;
    if (readRegularFile(path, bytes, maxDigestBytes) != FileRead::Done)
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The stamp without its digest.
FileStamp identityOf(const QString& path)
{
    FileStamp stamp;
    stamp.path = path;
#ifdef Q_OS_UNIX
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0
        || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.node = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}
}

FileStamp fileStampOf(const QString& path)
{
    FileStamp stamp = identityOf(path);
    if (stamp.exists)
        stamp.digest = digestOf(path, stamp.size);
    return stamp;
}

bool changedSince(const FileStamp& stamp)
{
    const FileStamp now = identityOf(stamp.path);
    if (now.exists != stamp.exists)
        return true;
    if (!now.exists)
        return false;
    if (now.device == stamp.device && now.node == stamp.node && now.size == stamp.size
        && now.modifiedNs == stamp.modifiedNs)
        return false;
    // Written again, or touched: what counts is whether the bytes differ.
    return now.size != stamp.size || stamp.digest.isEmpty()
        || digestOf(stamp.path, now.size) != stamp.digest;
}
