// Loads a label data file the way the labelling program does and reads every record, then prints
// the seconds taken, the peak memory of the process and the ratio of the load time to two floors
// measured in the same run: reading the file into one buffer with the program's own reader, and
// `wc -l` on the same file (best of five each, taken in turns, after one warm-up read that puts
// the file in the page cache).
//
//   dataload <file>

#include "datainfo.h"
#include "regularfile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    struct rusage usage { };
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

double timeWc(const QString& path)
{
    QProcess wc;
    QElapsedTimer timer;
    timer.start();
    wc.start(QStringLiteral("wc"), { QStringLiteral("-l"), path });
    wc.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (wc.exitStatus() != QProcess::NormalExit || wc.exitCode() != 0) {
        std::fprintf(stderr, "wc -l failed\n");
        std::exit(1);
    }
    return seconds;
}

// Reads the whole file into one buffer as the load does, and nothing else.
double timeRead(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    if (readRegularFile(path, bytes) != FileRead::Done) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dataload <file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const double fileMegabytes = QFileInfo(path).size() / (1024.0 * 1024.0);
    const double baseline = peakMegabytes();

    timeWc(path); // warm-up: the file is in the page cache for every measurement after it
    // Taken in turns, so that a busy machine slows both alike.
    double wcBest = 1e9;
    double readBest = 1e9;
    double loadBest = 1e9;
    TDATAINFO data;
    data.FULLFILENAME = path;
    for (int i = 0; i < 5; ++i) {
        wcBest = std::min(wcBest, timeWc(path));
        readBest = std::min(readBest, timeRead(path));
        QElapsedTimer timer;
        timer.start();
        if (!data.LOADDATA()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(data.loadError()));
            return 1;
        }
        loadBest = std::min(loadBest, timer.nsecsElapsed() / 1e9);
    }

    QElapsedTimer timer;
    timer.start();
    qint64 lines = 0;
    QStringList label;
    const qint64 records = data.recordCount();
    for (qint64 n = 0; n < records; ++n) {
        label.clear();
        data.GETLABEL(qint32(n), label);
        lines += label.size();
    }
    const double readAll = timer.nsecsElapsed() / 1e9;
    const double peak = peakMegabytes();

    std::printf("file            %s\n", argv[1]);
    std::printf("size            %.1f MiB, %lld lines, %lld records (%lld label lines)\n",
        fileMegabytes, (long long)data.lineCount(), (long long)records, (long long)lines);
    std::printf("wc -l           %.4f s (best of 5)\n", wcBest);
    std::printf("read into one buffer %.4f s (best of 5)\n", readBest);
    std::printf("LOADDATA        %.4f s (best of 5), %.2f x the read, %.2f x wc -l\n", loadBest,
        loadBest / readBest, loadBest / wcBest);
    std::printf("GETLABEL, all   %.4f s\n", readAll);
    std::printf("peak memory     %.1f MiB (%.2f x file size; %.1f MiB before loading)\n", peak,
        fileMegabytes > 0 ? peak / fileMegabytes : 0.0, baseline);
    return 0;
}
