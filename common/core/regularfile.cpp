/*
 * Reads a whole regular file into memory under a size limit and answers whether a save may write
 * to a path. readRegularFile checks the path, opens it without blocking and checks the opened file
 * again. It reads into a buffer one byte longer than needed, so that growth or excess shows; on
 * each error failed clears the output and sets the reason. saveTargetRefusal and readOnlyError
 * make the checks that AtomicSave::open runs before writing, and systemWords turns an errno value
 * into text.
 */
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void adviseHugePages(void* data, qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Example: data at 0x1F0000 with 5 MiB gives begin 0x200000 and end 0x600000, so only the 4
    // MiB of whole 2 MiB pages inside the block are advised; blocks under 4 MiB are skipped.
    constexpr quintptr huge = quintptr(2) << 20;
    if (bytes < qint64(2 * huge))
        return;
    const quintptr begin = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

namespace {

FileRead failed(FileRead result, QString* reason, const QString& words, QByteArray& out)
{
    out = QByteArray();
    if (reason)
        *reason = words;
    return result;
}

} // namespace

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileRead readRegularFile(const QString& path, QByteArray& out, qint64 maxBytes, QString* reason)
{
    out.clear();
    if (reason)
        reason->clear();
    // A negative limit reads as 0, and then any non-empty file comes back as TooLarge with nothing
    // in out.
    maxBytes = qBound<qint64>(0, maxBytes, noFileLimit);
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return failed(FileRead::Missing, reason, systemWords(ENOENT), out);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        // ENOTDIR also counts as missing: when a part of the path is not a folder, there is no
        // such file.
        return failed(error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::NotOpened,
            reason, systemWords(error), out);
    }
    if (!S_ISREG(st.st_mode))
        return failed(FileRead::NotOpened, reason, notRegular, out);
    // Non-blocking, so that a path swapped for a FIFO since the test above cannot block the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return failed(error == ENOENT ? FileRead::Missing : FileRead::NotOpened, reason,
            systemWords(error), out);
    }
    // Closes the descriptor on every return below, including the one after a caught bad_alloc.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    // Checked again on the opened descriptor, which is what gets read whatever the path names by
    // now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return failed(FileRead::NotOpened, reason, notRegular, out);
    try {
        // One byte more than the file or the limit shows a file that grew since, or one that
        // holds more than the limit.
        qint64 capacity = qMin(qint64(st.st_size), maxBytes);
        const qint64 headroom = capacity / 4 + 64;
        out.reserve(qsizetype(capacity + 1 + headroom));
        out.resize(qsizetype(capacity + 1));
        adviseHugePages(out.data(), capacity + 1 + headroom);
        qint64 filled = 0;
        for (;;) {
            // Example with maxBytes 10 and a 100-byte file: capacity is 10 and eleven bytes are
            // read. The buffer is then full at the limit, so the loop stops, and the 11 > 10 test
            // below reports TooLarge. A 100-byte file that grew to 150 fills 101 bytes, grows to
            // 200 + 65536 and ends at 150.
            if (filled == capacity + 1) {
                if (capacity >= maxBytes)
                    break;
                capacity = qMin(capacity * 2 + 65536, maxBytes);
                out.resize(qsizetype(capacity + 1));
            }
            const ssize_t got = ::read(fd, out.data() + filled, size_t(capacity + 1 - filled));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return failed(FileRead::ReadFailed, reason, systemWords(errno), out);
            }
            // End of file; any unused room left in the buffer is cut off by the truncate below.
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > maxBytes) {
            // On TooLarge, out keeps the first maxBytes bytes instead of being cleared.
            out.truncate(qsizetype(maxBytes));
            if (reason)
                *reason = QStringLiteral("File too large");
            return FileRead::TooLarge;
        }
        out.truncate(qsizetype(filled));
    } catch (const std::bad_alloc&) {
        return failed(FileRead::ReadFailed, reason, systemWords(ENOMEM), out);
    }
    return FileRead::Done;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return failed(FileRead::Missing, reason, QStringLiteral("No such file or directory"), out);
    if (!info.isFile())
        return failed(FileRead::NotOpened, reason, notRegular, out);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(FileRead::NotOpened, reason, file.errorString(), out);
    try {
        // The same one-byte-over test as above, done in a single read.
        out = file.read(qMin(file.size(), maxBytes) + 1);
    } catch (const std::bad_alloc&) {
        return failed(FileRead::ReadFailed, reason, QStringLiteral("Out of memory"), out);
    }
    if (file.error() != QFileDevice::NoError)
        return failed(FileRead::ReadFailed, reason, file.errorString(), out);
    if (out.size() > maxBytes) {
        out.truncate(qsizetype(maxBytes));
        if (reason)
            *reason = QStringLiteral("File too large");
        return FileRead::TooLarge;
    }
    return FileRead::Done;
#endif
}

QString saveTargetRefusal(const QString& path)
{
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return systemWords(ENOENT);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        // Any stat error other than ENOENT refuses with its own text.
        if (error != ENOENT)
            return systemWords(error);
        // Nothing there, or a link that leads nowhere: the save makes a new file.
        return QString();
    }
    // stat follows links, so a link to a regular file passes and a link to a FIFO is refused.
    return S_ISREG(st.st_mode) ? QString() : notRegular;
#else
    const QFileInfo info(path);
    return !info.exists() || info.isFile() ? QString() : notRegular;
#endif
}

int readOnlyError(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
        return 0; // nothing there yet
    // errno gives the reason that access refused, for example EACCES or EROFS.
    if (::access(native.constData(), W_OK) != 0)
        return errno;
    // access can let the superuser write; a cleared owner-write bit still refuses then.
    return (st.st_mode & S_IWUSR) == 0 ? EACCES : 0;
#else
    const QFileInfo info(path);
    return info.exists() && !info.isWritable() ? EACCES : 0;
#endif
}
