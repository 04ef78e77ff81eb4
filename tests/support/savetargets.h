#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Targets that a save must refuse or fail on, leaving what was there as it was and no temporary
// file behind.
enum class FailingTarget {
    NearlyFullDisk, // an old regular file; the save runs with only a few KiB of room
    Fifo,
    DeviceThroughLink, // a link to a character device that swallows what is written to it
    ReadOnlyFile, // an old regular file without write permission
    FolderInTheWay, // a folder, with a file in it, where the file should go
};
inline constexpr FailingTarget allFailingTargets[]
    = { FailingTarget::NearlyFullDisk, FailingTarget::Fifo, FailingTarget::DeviceThroughLink,
          FailingTarget::ReadOnlyFile, FailingTarget::FolderInTheWay };
const char* failingTargetName(FailingTarget target);

// The room a save has on the nearly full disk: a save that is to fail there writes more.
inline constexpr qint64 nearlyFullDiskRoom = 2048;

// Makes the target at path (the folder of path exists; old is the content of an old regular
// file). False when this system cannot make it, with the reason in why (a device node needs the
// superuser).
bool makeFailingTarget(
    FailingTarget target, const QString& path, const QByteArray& old, QString& why);

struct SaveOutcome {
    bool saved = false;
    QString message; // what the user is told
};

// Runs the save as the target needs it: for a nearly full disk in a child whose files may grow
// only by room bytes; for a read-only file twice, first in a child that may not override file
// permissions (also as the superuser), then in this process with all its rights: both must
// come to the same outcome, else the outcome says how they differ and counts as saved.
// Everything else in this process.
SaveOutcome runFailingSave(FailingTarget target, const std::function<SaveOutcome()>& save,
    qint64 room = nearlyFullDiskRoom);

// Everything under folder, one line each: name, kind (file, folder, FIFO, device, link and where
// it leads), permissions and a regular file's content. Equal before and after a save that wrote
// nothing and left no temporary file.
QString folderState(const QString& folder);

// The system's reason that a failed save must name for the target, when it is the same for every
// writer (empty for a read-only file, whose words differ between the writers).
QString expectedReason(FailingTarget target);

// Drops the right to override file permissions in this process (the superuser's included).
bool dropPermissionOverride();
