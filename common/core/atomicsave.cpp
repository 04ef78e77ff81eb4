/*
 * Replaces a file whole through a temporary beside it that is renamed into place, and clears
 * folders of temporaries whose writing process has ended. ownedTemporaryPath puts the process id
 * into each temporary's name, ownerOfTemporary reads it back, and removeStaleTemporaries unlinks
 * the files whose process is gone. AtomicSave::open sweeps the target's folder once per run
 * through sweepStaleSaveTemporaries. A caller then calls write and then commit; fail, cancel and
 * the destructor remove an unfinished temporary.
 */
#include "atomicsave.h"

#include "corecontext.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Signal 0 sends nothing and only asks whether the process could be signalled; any other error,
// such as ESRCH, counts as gone.
bool processRuns(qint64 pid)
{
    // EPERM: it runs, as another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString randomPart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
    return random;
}

// Where a save to path ends up: links followed one by one, so that a dangling link names the file
// to be made; a loop of links leaves the path itself.
QString destinationOf(const QString& path)
{
    // depth starts at 128 and is decremented before each test, so at most 127 links are followed;
    // a longer chain is taken for a loop and the path itself is returned.
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.absoluteFilePath() : QFileInfo(path).absoluteFilePath();
}
}

QString ownedTemporaryPath(
    const OwnedTemporaryKind& kind, const QString& folder, const QString& name)
{
    // Example: pid 4242, random part aB3xY9kQ and name job.VNJ give, for the save kind,
    // folder/.job.VNJ.vintor-save-4242-aB3xY9kQ.
    const QString owned = kind.marker + QString::number(qint64(::getpid())) + QLatin1Char('-')
        + randomPart() + kind.suffix;
    QString lead;
    // The loop below chops one character from the end of lead, or two where the last is a low
    // surrogate, so no half pair is left; it stops at the bare dot.
    if (kind.named) {
        lead = QLatin1Char('.') + name;
        // The whole must stay a valid file name: the file's name gives way, never the owner.
        while (lead.size() > 1 && QFile::encodeName(lead + owned).size() > NAME_MAX)
            lead.chop(lead.size() >= 2 && lead.back().isLowSurrogate() ? 2 : 1);
    }
    return folder + QLatin1Char('/') + lead + owned;
}

qint64 ownerOfTemporary(const OwnedTemporaryKind& kind, const QString& fileName)
{
    if (!fileName.endsWith(kind.suffix))
        return 0;
    const qsizetype marker = kind.named ? fileName.lastIndexOf(kind.marker) : 0;
    // For a named kind the marker's last occurrence is taken and must follow at least the leading
    // dot, so a file name that itself holds the marker still parses; an unnamed kind must start
    // with it.
    if (kind.named ? (marker < 1 || !fileName.startsWith(QLatin1Char('.')))
                   : !fileName.startsWith(kind.marker))
        return 0;
    const qsizetype start = marker + kind.marker.size();
    const qsizetype dash = fileName.indexOf(QLatin1Char('-'), start);
    // At least one character must lie between the dash and the suffix. Example:
    // .job.VNJ.vintor-save-4242-aB3xY9kQ has its marker at 8, so start is 21, the dash is at 25
    // and the id read is 4242.
    if (dash < 0 || dash + 1 >= fileName.size() - kind.suffix.size())
        return 0;
    bool ok = false;
    const qint64 pid = QStringView(fileName).sliced(start, dash - start).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

void removeStaleTemporaries(const OwnedTemporaryKind& kind, const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QString pattern = (kind.named ? QLatin1String(".*") : QLatin1String()) + kind.marker
        + QLatin1Char('*') + kind.suffix;
    const QStringList names = dir.entryList({ pattern }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const qint64 pid = ownerOfTemporary(kind, name);
        if (pid == 0 || pid == ::getpid() || processRuns(pid))
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st;
        // Only this user's own regular files; a link is never followed.
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlink(native.constData());
    }
}

bool sweepStaleSaveTemporaries(const QString& folder)
{
    struct stat st;
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // emplace leaves the set as it is and reports false when the same path, device and node are
    // there already.
    if (!coreContext().sweptFolders.emplace(key, quint64(st.st_dev), quint64(st.st_ino)).second)
        return false;
    removeStaleTemporaries(saveTemporaries, folder);
    return true;
}

AtomicSave::AtomicSave(const QString& path)
    : m_path(path)
{
}

AtomicSave::~AtomicSave() { cancel(); }

// Returns false so that each failing step can end with return fail(errno).
bool AtomicSave::fail(int error)
{
    m_error = systemWords(error);
    removeTemporary();
    return false;
}

void AtomicSave::removeTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

void AtomicSave::cancel() { removeTemporary(); }

bool AtomicSave::open()
{
    removeTemporary();
    // Nothing is written onto a FIFO, a device or a folder: the new file would take the node's
    // place. Asked before anything else, so that a refused save touches nothing.
    m_error = saveTargetRefusal(m_path);
    if (!m_error.isEmpty())
        return false;
    m_destination = destinationOf(m_path);
    const QByteArray destination = QFile::encodeName(m_destination);
    struct stat existing;
    const bool exists = ::stat(destination.constData(), &existing) == 0;
    if (exists && readOnlyError(m_destination) != 0) {
        m_error = QStringLiteral("Existing file %1 is not writable").arg(m_path);
        return false;
    }
    const QFileInfo info(m_destination);
    const QString folder = info.absolutePath();
    sweepStaleSaveTemporaries(folder);
    for (int attempt = 0;; ++attempt) {
        // The temporary sits in the destination's own folder, so rename replaces the file within
        // one file system.
        m_temporary = ownedTemporaryPath(saveTemporaries, folder, info.fileName());
        m_fd = ::open(QFile::encodeName(m_temporary).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        const int error = errno;
        m_temporary.clear();
        // Only a name taken already is tried anew.
        if (error != EEXIST || attempt >= 100)
            return fail(error);
    }
    // Only the permission bits are copied; a new file keeps 0666 less the umask.
    if (exists && ::fchmod(m_fd, existing.st_mode & 0777) != 0)
        return fail(errno);
    return true;
}

bool AtomicSave::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would never advance, so it is reported as ENOSPC.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool AtomicSave::commit()
{
    if (m_fd < 0)
        return false;
    // Syncing before the rename puts the content on disk before the name points at it.
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // m_fd is cleared before close, so when close fails, fail does not close the descriptor a
    // second time.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(QFile::encodeName(m_temporary).constData(),
            QFile::encodeName(m_destination).constData())
        != 0)
        return fail(errno);
    // Clearing the name keeps the destructor's cancel from unlinking the file now in place.
    m_temporary.clear();
    return true;
}
