/*
 * Builds targets on which a save must fail and runs saves against them. makeFailingTarget lays out
 * each target, and runFailingSave runs the nearly full disk and the read-only file in a forked
 * child. The child reports back in text whose first line is "saved" or "failed" and whose rest is
 * the message. folderState snapshots a folder so it can be compared before and after a save, and
 * expectedReason names the words a failure should carry.
 */
#include "savetargets.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

const char* failingTargetName(FailingTarget target)
{
    switch (target) {
    case FailingTarget::NearlyFullDisk:
        return "NearlyFullDisk";
    case FailingTarget::Fifo:
        return "Fifo";
    case FailingTarget::DeviceThroughLink:
        return "DeviceThroughLink";
    case FailingTarget::ReadOnlyFile:
        return "ReadOnlyFile";
    case FailingTarget::FolderInTheWay:
        return "FolderInTheWay";
    }
    return "?";
}

bool makeFailingTarget(
    FailingTarget target, const QString& path, const QByteArray& old, QString& why)
{
    const QByteArray native = QFile::encodeName(path);
    switch (target) {
    // An ordinary old file: the lack of room comes from the size limit that runFailingSave sets.
    case FailingTarget::NearlyFullDisk:
        return writeFileBytes(path, old);
    case FailingTarget::ReadOnlyFile:
        return writeFileBytes(path, old) && ::chmod(native.constData(), 0444) == 0;
    case FailingTarget::Fifo:
        // Fails when anything already stands at path; only the device branch fills why.
        return ::mkfifo(native.constData(), 0644) == 0;
    case FailingTarget::DeviceThroughLink: {
        // A copy of the null device beside the target, so that nothing outside the test's folder
        // is at stake even if a save went wrong.
        const QString node = QFileInfo(path).absolutePath() + QStringLiteral("/null-device");
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            why = QStringLiteral("cannot make a device node: ")
                + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return QFile::link(node, path);
    }
    case FailingTarget::FolderInTheWay:
        // The folder is made at path itself, so a save finds a folder where its file should go.
        return QDir().mkpath(path) && writeFileBytes(path + QStringLiteral("/inside.txt"), old);
    }
    return false;
}

SaveOutcome runFailingSave(
    FailingTarget target, const std::function<SaveOutcome()>& save, qint64 room)
{
    const bool nearlyFull = target == FailingTarget::NearlyFullDisk;
    if (!nearlyFull && target != FailingTarget::ReadOnlyFile)
        return save();
    // The read-only case needs no size limit, only a child whose dropped rights stay out of this
    // process, so its limit lies far above any save.
    const qint64 limit = nearlyFull ? room : std::numeric_limits<qint64>::max() / 2;
    const QByteArray result = inChildWithFileSizeLimit(limit, [&] {
        if (!nearlyFull && !dropPermissionOverride())
            return QByteArray("cannot drop the permission override");
        const SaveOutcome outcome = save();
        return QByteArray(outcome.saved ? "saved\n" : "failed\n") + outcome.message.toUtf8();
    });
    const qsizetype newline = result.indexOf('\n');
    // No newline means the child could not drop the override or returned nothing. That text comes
    // back as saved, so it cannot pass for the expected failure.
    if (newline < 0)
        return { true, QString::fromUtf8(result) };
    // For example "failed\nFile too large" splits at index 6 into saved false and the message
    // "File too large".
    const SaveOutcome bound { result.left(newline) == "saved",
        QString::fromUtf8(result.mid(newline + 1)) };
    if (nearlyFull)
        return bound;
    // A read-only file is refused for everyone: also by a save with every right of this process
    // (the superuser's, where the tests run as root), and with the same words.
    const SaveOutcome free = save();
    if (free.saved != bound.saved || free.message != bound.message)
        return { true,
            QStringLiteral("with the permission override: %1 (%2); without it: %3 (%4)")
                .arg(free.saved ? "saved" : "failed", free.message,
                    bound.saved ? "saved" : "failed", bound.message) };
    return free;
}

QString folderState(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // lstat describes a link itself, not what it leads to; an entry that vanished in the
        // meantime is left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The octal mode holds kind and permissions together, e.g. 100644 for a regular file with
        // permissions 644.
        QString line = QDir(folder).relativeFilePath(path) + u' ' + QString::number(st.st_mode, 8);
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(st.st_mode))
            line += u' ' + QString::fromLatin1(readFileBytes(path).toHex());
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            line += QStringLiteral(" device ") + QString::number(quint64(st.st_rdev));
        lines << line;
    }
    lines.sort();
    return lines.join(u'\n');
}

QString expectedReason(FailingTarget target)
{
    switch (target) {
    case FailingTarget::NearlyFullDisk:
        // The words for EFBIG, the error a write past the file size limit fails with while SIGXFSZ
        // is ignored.
        return QString::fromLocal8Bit(std::strerror(EFBIG));
    case FailingTarget::Fifo:
    case FailingTarget::DeviceThroughLink:
    case FailingTarget::FolderInTheWay:
        return QStringLiteral("Not a regular file");
    case FailingTarget::ReadOnlyFile:
        return {};
    }
    return {};
}

bool dropPermissionOverride()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER }) {
        // Version 3 spreads the 64 capability bits over two 32-bit structures, so a capability
        // numbered 33 would be bit 1 of data[1]. Clearing permitted too keeps the process from
        // raising the capability again.
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
        data[cap / 32].inheritable &= ~(1u << (cap % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}
