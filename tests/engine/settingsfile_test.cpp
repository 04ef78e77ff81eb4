#include "inisettings.h"
#include "registry.h"
#include "savetargets.h"
#include "settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString words(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class SettingsFile : public EngineTest {
protected:
    QString folder() const { return tempPath("config"); }
    QString path() const { return folder() + "/Vintor.ini"; }
    void writeOld() { ASSERT_TRUE(QDir().mkpath(folder()) && writeFileBytes(path(), old)); }
    const QByteArray old = "[Settings]\nUnits=inches\n";
};

// Where the store cannot write, every change is kept for the run and for a later write, and each
// flush says why it failed; once the cause is gone the next flush writes them all.
struct Unwritable {
    const char* what;
    std::function<void(const QString& folder, const QString& path)> make;
    std::function<void(const QString& folder, const QString& path)> mend;
    int error;
    bool withoutOverride; // the superuser would write there all the same
};

class UnwritableSettings : public SettingsFile,
                           public ::testing::WithParamInterface<Unwritable> { };

TEST_P(UnwritableSettings, KeepEveryChangeAndSayWhy)
{
    const Unwritable& c = GetParam();
    const QString inner = folder() + "/Tovex/Vintor.ini";
    ASSERT_TRUE(QDir().mkpath(folder()));
    c.make(folder(), inner);
    const QByteArray result = inChildWithFileSizeLimit(qint64(1) << 40, [&] {
        if (c.withoutOverride && !dropPermissionOverride())
            return QByteArray("cannot drop the permission override");
        std::unique_ptr<SettingsStore> store = openSettingsStore(inner);
        QStringList seen { store->takeReadError() };
        const bool set = store->setValue(RegKeys::Settings, RegKeys::Units, "centimeters")
            && store->setValue(RegKeys::FilesClosed, "Job0", "/a.vnj")
            && store->removeValue(RegKeys::FilesClosed, "Job0");
        seen << (set ? "accepted" : "refused");
        seen << (store->flush() ? "written" : "failed") << store->errorString();
        seen << (store->flush() ? "written" : "failed") << store->errorString();
        seen << store->value(RegKeys::Settings, RegKeys::Units).value_or("<lost>");
        c.mend(folder(), inner);
        seen << (store->flush() ? "written" : "failed") << store->errorString();
        store.reset();
        seen << QString::fromUtf8(readFileBytes(inner));
        return seen.join(u'|').toUtf8();
    });
    EXPECT_EQ(result.toStdString(),
        ("|accepted|failed|" + words(c.error) + "|failed|" + words(c.error)
            + "|centimeters|written||[Settings]\nUnits=centimeters\n")
            .toStdString())
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, UnwritableSettings,
    ::testing::Values(Unwritable { "a read-only file",
                          [](const QString&, const QString& path) {
                              QDir().mkpath(QFileInfo(path).absolutePath());
                              writeFileBytes(path, "");
                              ::chmod(QFile::encodeName(path).constData(), 0444);
                          },
                          [](const QString&, const QString& path) {
                              ::chmod(QFile::encodeName(path).constData(), 0644);
                          },
                          EACCES, true },
        Unwritable { "a folder that cannot be made: a file in the way",
            [](const QString& folder, const QString&) {
                writeFileBytes(folder + "/Tovex", "in the way");
            },
            [](const QString& folder, const QString&) { QFile::remove(folder + "/Tovex"); },
            ENOTDIR, false },
        Unwritable { "a folder that cannot be made: no right to write where it goes",
            [](const QString& folder, const QString&) {
                ::chmod(QFile::encodeName(folder).constData(), 0555);
            },
            [](const QString& folder, const QString&) {
                ::chmod(QFile::encodeName(folder).constData(), 0755);
            },
            EACCES, true }));

// Only a regular file of a sound size is read: anything else is told of once, the run starts
// with defaults, and nothing is ever written onto the path. Reading a FIFO would never end.
TEST_F(SettingsFile, OnlyARegularFileOfASoundSizeIsRead)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (FailingTarget target :
        { FailingTarget::Fifo, FailingTarget::DeviceThroughLink, FailingTarget::FolderInTheWay }) {
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        QString why;
        if (!makeFailingTarget(target, path(), old, why))
            continue;
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<SettingsStore> store = openSettingsStore(path());
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(store->takeReadError(),
            "Cannot read the settings file " + path() + ". Not a regular file")
            << failingTargetName(target);
        EXPECT_EQ(store->takeReadError(), QString());
        EXPECT_FALSE(store->keyExists(RegKeys::Settings));
        EXPECT_TRUE(store->flush()); // nothing to write yet
        EXPECT_TRUE(store->setValue(RegKeys::Settings, RegKeys::Units, "inches"));
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->errorString(), "Not a regular file");
        EXPECT_EQ(store->value(RegKeys::Settings, RegKeys::Units), "inches");
    }

    // A file far larger than any settings file is not read whole, and not replaced.
    QDir(folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        QFile big(path());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.write(old) == old.size());
        ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse: 2 GiB that take no room
    }
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<SettingsStore> store = openSettingsStore(path());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(
        store->takeReadError(), "Cannot read the settings file " + path() + ". File too large");
    EXPECT_EQ(store->value(RegKeys::Settings, RegKeys::Units), std::nullopt);
    store->setValue(RegKeys::Settings, RegKeys::Units, "centimeters");
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->errorString(), "File too large");
    store.reset();
    EXPECT_EQ(QFileInfo(path()).size(), qint64(2) << 30);

    // At the limit it is read.
    ASSERT_TRUE(QFile::resize(path(), maxSettingsFileBytes));
    store = openSettingsStore(path());
    EXPECT_EQ(store->takeReadError(), QString());
    EXPECT_EQ(store->value(RegKeys::Settings, RegKeys::Units), "inches");
}

// A FIFO, a device or a folder put in the settings file's place while the program runs is
// neither read nor replaced; the changes wait for the file to be one again.
TEST_F(SettingsFile, ANodeInTheFilesPlaceDuringTheRunIsLeftAlone)
{
    writeOld();
    auto store = std::make_unique<QSettingsStore>(path());
    for (FailingTarget target :
        { FailingTarget::Fifo, FailingTarget::DeviceThroughLink, FailingTarget::FolderInTheWay }) {
        ASSERT_TRUE(QFile::remove(path()));
        QString why;
        if (!makeFailingTarget(target, path(), old, why))
            continue;
        const QString before = folderState(folder());
        store->setValue(RegKeys::Settings, RegKeys::Units, failingTargetName(target));
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(store->flush()) << failingTargetName(target);
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(store->errorString(), "Not a regular file");
        EXPECT_EQ(folderState(folder()), before);
        QDir(path()).removeRecursively();
        QFile::remove(path());
        QFile::remove(folder() + "/null-device");
        ASSERT_TRUE(writeFileBytes(path(), old));
    }
    // With a file there again, the changes are written.
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(readFileBytes(path()), "[Settings]\nUnits=FolderInTheWay\n");
}

// A written settings file keeps its mode exactly: the platform's settings writer would give it
// the owner's rights that the superuser has anyway (0601 became 0701).
TEST_F(SettingsFile, AWrittenFileKeepsItsMode)
{
    writeOld();
    const QByteArray native = QFile::encodeName(path());
    for (const int mode : { 0600, 0640, 0601, 0604 }) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(native.constData(), mode_t(mode)), 0);
        const QString units = QString::number(mode, 8);
        {
            std::unique_ptr<SettingsStore> store = openSettingsStore(path());
            store->setValue(RegKeys::Settings, RegKeys::Units, units);
            EXPECT_TRUE(store->flush()) << store->errorString().toStdString();
        }
        struct stat st { };
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), mode);
        EXPECT_TRUE(readFileBytes(path()).contains("Units=" + units.toUtf8()));
    }
}

// A disk with no room left at all: the write is reported with the system's reason, not as an
// unknown failure, whether it fails on making the new file or on writing it.
TEST_F(SettingsFile, AFullDiskNamesItsReason)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray mountPoint = QFile::encodeName(folder());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k,nr_inodes=64") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount { mountPoint };
    ASSERT_TRUE(writeFileBytes(path(), old));
    auto store = std::make_unique<QSettingsStore>(path());
    // Fill the disk.
    {
        QFile filler(folder() + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
    }
    store->setValue(RegKeys::Settings, RegKeys::MainScale, QString(8000, u'2'));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->errorString(), words(ENOSPC));
    EXPECT_EQ(readFileBytes(path()), old);
    ASSERT_TRUE(QFile::remove(folder() + "/filler"));
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "Vintor.ini" });
}

TEST(SettingsFilePlace, IsWhereQSettingsPutsTheUsersFile)
{
    const QSettings qt(checkedIniFormat(), QSettings::UserScope, "Tovex", "Vintor");
    EXPECT_EQ(userSettingsPath("Tovex", "Vintor"), qt.fileName());
}

} // namespace
