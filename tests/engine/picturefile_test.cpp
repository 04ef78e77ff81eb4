/*
 * Tests loadPictureFile, which turns a path into a PictureFile with a result of Missing, Failed or
 * Loaded, an image that is non-null only when loaded, and a message for the caller. The fixture
 * writes small encoded pictures, named pipes and symbolic links into the temporary folder
 * EngineTest provides. A table of paths is then run through the loader, checking each result,
 * image size and exact message, and that no single load takes a second. Two further tests cover a
 * file whose mode forbids reading, checked from an unprivileged child process, and a path that
 * another thread keeps swapping for a pipe while loads run, where every load must end without
 * waiting.
 */
#include "picturefile.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Result = PictureFile::Result;

// Saves a 7 by 5 picture filled with red into memory in the given Qt image format, so the bytes
// form a valid file of that kind; the loaded cases later check for exactly this size.
QByteArray encoded(const char* format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Each helper returns the path it made inside the temporary folder and records a non-fatal failure
// if making it fails, so the whole case table can be built in one initializer.
class PictureFileTest : public EngineTest {
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = tempPath(name);
        EXPECT_TRUE(writeFileBytes(path, bytes));
        return path;
    }
    QString fifo(const QString& name)
    {
        const QString path = tempPath(name);
        // A named pipe opened for reading waits until a writer appears, which is the situation the
        // loader has to avoid.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    QString link(const QString& name, const QString& target)
    {
        const QString path = tempPath(name);
        // The target need not exist when the link is made, which is how the dangling-link case is
        // built.
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }

    // Encoded anew for each test, as fixture members are built with each test object.
    const QByteArray png = encoded("PNG");
    const QByteArray bmp = encoded("BMP");
};

// Every kind of path the picture name can hold, and what each comes to: nothing, a picture, or a
// failure with the message the caller shows.
TEST_F(PictureFileTest, EachPathGivesNoPictureAPictureOrOneMessage)
{
    const QString huge = file("huge.png", png);
    // The PNG bytes stay at the start, so only the size can make this file fail, one byte past the
    // limit.
    ASSERT_TRUE(QFile::resize(huge, maxPictureBytes + 1)); // sparse: takes no room
    // A folder carrying a picture extension, so its refusal has to come from what it is and not
    // from its name.
    ASSERT_TRUE(QDir().mkpath(tempPath("folder.png")));

    const QString cannotOpen = QStringLiteral("Cannot open file %1");
    // Besides being a message prefix, this value marks the cases whose message is checked by its
    // start only, since the decoder's wording is not fixed.
    const QString undecoded = QStringLiteral("The picture %1 could not be loaded: ");
    struct Case {
        const char* what;
        QString path;
        Result result;
        QString error; // %1: the path; for a decoder failure, the start of the message
    };
    // The array is built in order, so good.png and fifo.png exist before the loop runs, and the
    // links to them resolve at load time.
    const Case cases[] = {
        { "no name", QString(), Result::Missing, {} },
        { "missing", tempPath("missing.png"), Result::Missing, {} },
        { "in a missing folder", tempPath("nowhere/missing.png"), Result::Missing, {} },
        { "link that leads nowhere", link("dangling.png", tempPath("gone.png")), Result::Missing,
            {} },
        { "folder", tempPath("folder.png"), Result::Failed, cannotOpen },
        { "FIFO", fifo("fifo.png"), Result::Failed, cannotOpen },
        { "link to a FIFO", link("to-fifo.png", tempPath("fifo.png")), Result::Failed, cannotOpen },
        { "device", QStringLiteral("/dev/zero"), Result::Failed, cannotOpen },
        { "too large", huge, Result::Failed,
            QStringLiteral("The picture %1 could not be loaded: it is larger than 256 MiB.") },
        { "unknown extension", file("picture.xyz", png), Result::Failed,
            QStringLiteral("Unknown picture file extension (.xyz)") },
        { "unknown upper-case extension", file("PICTURE.XYZ", png), Result::Failed,
            QStringLiteral("Unknown picture file extension (.xyz)") },
        { "no extension", file("noextension", png), Result::Failed,
            QStringLiteral("Unknown picture file extension (.)") },
        { "a bare dot", file("bare.", png), Result::Failed,
            QStringLiteral("Unknown picture file extension (.)") },
        { "content of another kind", file("png-inside.bmp", png), Result::Failed, undecoded },
        { "damaged", file("damaged.png", "not a picture"), Result::Failed, undecoded },
        { "damaged with its kind's mark", file("damaged.bmp", "BM not really a bitmap"),
            Result::Failed, undecoded },
        { "empty", file("empty.png", {}), Result::Failed, undecoded },
        { "good", file("good.png", png), Result::Loaded, {} },
        { "good of another kind", file("good.bmp", bmp), Result::Loaded, {} },
        { "upper-case extension", file("UPPER.PNG", png), Result::Loaded, {} },
        { "mixed-case extension", file("Mixed.Bmp", bmp), Result::Loaded, {} },
        { "link to a good file", link("to-good.png", tempPath("good.png")), Result::Loaded, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        // The one-second bound catches a load that blocks on a pipe or device, or that reads the
        // oversized file.
        const PictureFile picture = loadPictureFile(c.path);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(picture.result, c.result);
        // The image is null exactly when the result is not Loaded, so Missing and Failed never
        // carry a partial picture.
        EXPECT_EQ(picture.image.isNull(), c.result != Result::Loaded);
        if (c.result == Result::Loaded) {
            EXPECT_EQ(picture.image.size(), QSize(7, 5));
        }
        if (c.error == undecoded) {
            // The decoder's own words follow, then a full stop.
            const QString start = undecoded.arg(c.path);
            EXPECT_TRUE(picture.error.startsWith(start)) << picture.error.toStdString();
            // Requiring more than the prefix plus one character ensures the decoder added at least
            // one character of its own before the full stop.
            EXPECT_GT(picture.error.size(), start.size() + 1);
            EXPECT_TRUE(picture.error.endsWith('.'));
        } else {
            // Messages without a placeholder, such as the extension ones, are compared as they
            // stand; Missing and Loaded cases expect an empty message.
            EXPECT_EQ(picture.error, c.error.contains("%1") ? c.error.arg(c.path) : c.error);
        }
    }
}

// A file that is there but may not be read is a failure like any other that cannot be opened.
TEST_F(PictureFileTest, AFileThatMayNotBeReadCannotBeOpened)
{
    const QString path = file("locked.png", png);
    // The file keeps its place but loses every permission bit, so only a process that ignores
    // modes could open it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Others may pass through the folder but not list it, so the child reaches the file and is
    // stopped by the file's own mode, not by the folder's.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0711), 0);
    const std::optional<QByteArray> result = inUnprivilegedChild([&] {
        const PictureFile picture = loadPictureFile(path);
        // The result number and the message are packed into one byte string, the form the helper
        // hands back from the child.
        return QByteArray::number(int(picture.result)) + ": " + picture.error.toUtf8();
    });
    if (!result)
        GTEST_SKIP() << "root cannot become an unprivileged user here";
    EXPECT_EQ(
        *result, QByteArray::number(int(Result::Failed)) + ": Cannot open file " + path.toUtf8());
}

// The path flips between a picture and a FIFO while it is loaded again and again: a FIFO that
// takes the file's place after the first look must be refused, never opened and waited on.
TEST_F(PictureFileTest, APathSwappedForAFifoNeverBlocks)
{
    const QString regular = file("regular.png", png);
    const QString pipe = fifo("pipe");
    const QString path = tempPath("pic.png");
    // The path starts out as a regular picture, so the first loads can succeed before the swapping
    // catches up.
    ASSERT_TRUE(QFile::copy(regular, path));
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray nativeSpare = QFile::encodeName(tempPath("spare"));
    // Index 0 is the pipe and index 1 the picture, so the swapper alternates between them.
    const QByteArray sources[] = { QFile::encodeName(pipe), QFile::encodeName(regular) };

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (unsigned i = 0; !stop; ++i) {
            const QByteArray& source = sources[i % 2];
            ::unlink(nativeSpare.constData());
            if (::link(source.constData(), nativeSpare.constData()) == 0)
                ::rename(nativeSpare.constData(), nativePath.constData());
        }
    });
    // Loads run on their own thread so the main thread can give up after a deadline instead of
    // hanging with them.
    std::future<QByteArray> loads = std::async(std::launch::async, [&] {
        int loaded = 0;
        // Refusal of the pipe is the only failure allowed; any other message stops the run and is
        // returned for the report.
        const QString refused = QStringLiteral("Cannot open file %1").arg(path);
        for (int i = 0; i < 2000; ++i) {
            const PictureFile picture = loadPictureFile(path);
            if (picture.result == Result::Loaded)
                ++loaded;
            else if (picture.error != refused)
                return picture.error.toUtf8();
        }
        // Both endings begin with "done"; whether any load succeeded is informative only and not
        // checked.
        return QByteArray("done, loaded ") + (loaded > 0 ? "some" : "none");
    });
    const bool finished = loads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The swapper is stopped before the join, or join() would wait on an endless loop.
    stop = true;
    swapper.join();
    if (!finished) {
        // A reader waits in open(): a writer on the FIFO lets it go, so that the test can end.
        while (loads.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // A non-blocking open for writing fails while no reader has the pipe open, so it is
            // retried every 10 ms until the stuck reader is there and released.
            const int fd = ::open(sources[0].constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    EXPECT_TRUE(finished) << "a load waited on the FIFO";
    // By now the future is ready on both paths, so get() returns without waiting.
    const QByteArray outcome = loads.get();
    EXPECT_TRUE(outcome.startsWith("done")) << outcome.toStdString();
}

} // namespace
