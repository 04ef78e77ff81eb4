// Times job saves into a folder that holds many other files against the same saves into an empty
// folder: a save that looked through its whole folder every time would cost in proportion to
// the files there.
//
//   vintor_bench_saves [files] [saves]      (defaults: 87000 files, 100 saves)

#include "job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

double timeSaves(const QString& folder, int saves)
{
    TJOB job;
    const QString path = folder + QStringLiteral("/bench.VNJ");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < saves; ++i) {
        job.DATAINFO().STARTLABNUM = i + 2;
        if (!job.SAVETOFILE(path)) {
            std::fprintf(stderr, "the save into %s failed\n", qPrintable(folder));
            std::exit(1);
        }
    }
    return timer.nsecsElapsed() / 1e9;
}

}

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 87000;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 100;
    if (files < 0 || saves < 1) {
        std::fprintf(stderr, "usage: vintor_bench_saves [files] [saves]\n");
        return 2;
    }
    QTemporaryDir base;
    const QString crowded = base.filePath(QStringLiteral("crowded"));
    const QString empty = base.filePath(QStringLiteral("empty"));
    if (!base.isValid() || !QDir().mkpath(crowded) || !QDir().mkpath(empty)) {
        std::fprintf(stderr, "cannot make the folders\n");
        return 1;
    }
    for (int i = 0; i < files; ++i) {
        const QByteArray name = QFile::encodeName(crowded + QStringLiteral("/label%1.txt").arg(i));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror("cannot make the files");
            return 1;
        }
        ::close(fd);
    }
    const double inEmpty = timeSaves(empty, saves);
    const double inCrowded = timeSaves(crowded, saves);
    std::printf("%d saves: %.3f s into a folder of %d files, %.3f s into an empty folder\n", saves,
        inCrowded, files, inEmpty);
    return 0;
}
