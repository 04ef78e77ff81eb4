#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

// Temporary files named after the process that writes them, so that a later run can tell those
// of a program that has ended (killed, crashed) from those of one that is still at work:
//   <MARKER><pid>-<random><SUFFIX>          a kind without a file name (the print documents)
//   .<NAME><MARKER><pid>-<random><SUFFIX>   a kind that names the file it stands for (the saves)
struct OwnedTemporaryKind {
    QLatin1StringView marker; // ".vintor-print-", ".vintor-save-"
    QLatin1StringView suffix; // ".pdf", or empty
    bool named = false; // whether the hidden name of the file it stands for comes first
};

// The print documents and the saves' temporaries.
inline constexpr OwnedTemporaryKind printTemporaries { QLatin1StringView(".vintor-print-"),
    QLatin1StringView(".pdf"), false };
inline constexpr OwnedTemporaryKind saveTemporaries { QLatin1StringView(".vintor-save-"),
    QLatin1StringView(), true };

// A fresh name of the kind in folder, owned by this process. For a named kind, name is the file's
// name; it is shortened where the whole would be longer than a file name may be.
QString ownedTemporaryPath(
    const OwnedTemporaryKind& kind, const QString& folder, const QString& name = QString());

// The process id that a file name of the kind carries; 0 for any other name.
qint64 ownerOfTemporary(const OwnedTemporaryKind& kind, const QString& fileName);

// Removes the temporaries of the kind in folder whose process is gone: only this user's own
// regular files, never what a link leads to, never one of a process that runs (this one's
// included).
void removeStaleTemporaries(const OwnedTemporaryKind& kind, const QString& folder);

// Removes the stale temporaries of saveTemporaries in folder, once in a run (the current core
// context): a later call for the same folder returns at once. Listing a folder of many files at
// every save would cost more than the save. True when this call swept the folder.
bool sweepStaleSaveTemporaries(const QString& folder);

// Puts a whole file in place of path, or nothing at all. The content is written into a temporary
// of saveTemporaries beside the file, every byte unbuffered (a full disk shows at the write that
// meets it, with its reason), synced to the disk and renamed into place in one step; on any
// failure the temporary is removed and the old file stays whole. A link is followed: the file it
// leads to is replaced and the link stays. An existing file keeps its permissions; a new one gets
// those that the umask allows of 0666. Opening refuses a target that is no regular file
// (saveTargetRefusal) or a read-only file (readOnlyError, also for the superuser) before anything
// else, then sweeps the folder of stale save temporaries at its first save in the run.
class AtomicSave {
public:
    explicit AtomicSave(const QString& path);
    ~AtomicSave(); // without a commit: the temporary is removed
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    bool commit();
    void cancel();

    QString errorString() const { return m_error; }
    QString temporaryPath() const { return m_temporary; }

private:
    bool fail(int error);
    void removeTemporary();

    QString m_path; // as the caller named it
    QString m_destination; // the file a link leads to, else m_path
    QString m_temporary;
    int m_fd = -1;
    QString m_error;
};
