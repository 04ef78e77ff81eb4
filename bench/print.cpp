// Prints a job the way File > Print does, through the spool: page by page into a PDF at the
// printer's resolution and layout, then to a CUPS queue or into a PDF file, and reports pages,
// seconds and peak memory of this process. The time runs from the command to the file written:
// for a queue, until the queue has finished the job and its output file is there.
//
//   vintor_bench_print --job FILE.VNJ --out FILE.pdf
//   vintor_bench_print --job FILE.VNJ --queue NAME --wait-folder FOLDER
//       FOLDER is where the queue writes its output (cups-pdf's Out); the first new PDF file there
//       ends the clock. With tools/cups-test-queue.sh: CUPS_SERVER=DIR/cups.sock, queue PDF,
//       folder DIR/out.
//
// Make the job with vintor_bench_render generate N FOLDER (the render benchmark's sheet).

#include "currentprinter.h"
#include "spool.h"

#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cups/cups.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {
long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int activeJobs(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(
        CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No calibration and never the user's settings.
    setSettingsStore(std::make_unique<MemorySettingsStore>());
    setStartupValues(QStringLiteral("Vintor"));
    QString jobFile, out, queue, waitFolder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--job")
            jobFile = args[i + 1];
        else if (args[i] == "--out")
            out = args[i + 1];
        else if (args[i] == "--queue")
            queue = args[i + 1];
        else if (args[i] == "--wait-folder")
            waitFolder = args[i + 1];
    }
    if (jobFile.isEmpty() || out.isEmpty() == queue.isEmpty()
        || (!queue.isEmpty() && waitFolder.isEmpty())) {
        std::fprintf(stderr,
            "usage: vintor_bench_print --job FILE.VNJ (--out FILE.pdf | --queue NAME "
            "--wait-folder FOLDER)\n");
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    auto loaded = std::make_unique<TJOB>();
    TJOB& job = *loaded;
    if (!job.LOADFROMFILE(jobFile) || !job.DATAINFO().LOADDATA()) {
        std::fprintf(stderr, "cannot read the job %s or its data\n", qPrintable(jobFile));
        return 1;
    }
    replaceCurrentJob(std::move(loaded));
    const qint64 loadMs = clock.elapsed();
    const TTEMPLATE& paper = job.TEMPLATE();
    const auto orientation = paper.LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    PrintTarget target = queue.isEmpty()
        ? fileTarget(out, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation)
        : printerTarget(queue, paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT, orientation);
    target.title = QStringLiteral("vintor_bench_print");
    const QStringList before
        = waitFolder.isEmpty() ? QStringList() : QDir(waitFolder).entryList({ "*.pdf" });

    const qint32 pages = std::max(1, job.PAGECOUNT());
    TDRAWCONTEXT context;
    context.LASTPAGEINDEX = pages - 1;
    context.SHOWLABELS = true;
    context.STARTINDEX = job.DATAINFO().STARTLABNUM - 1;
    context.REPEATCOUNT = job.DATAINFO().RepeatLabelNum;
    const PrintOutcome outcome
        = printPages(target, pages, [&](const PrinterDescription& printer, qint32 page) {
              if (page == 0 && !SETUPPRINTERPAGE(context, printer))
                  return QStringLiteral("no resolution");
              context.PAGEINDEX = page;
              job.PRINT(context);
              return context.errorText;
          });
    const qint64 spooledMs = clock.elapsed();
    // No longer current, the job stays until the end as before.
    const std::unique_ptr<TJOB> printed = replaceCurrentJob(nullptr);
    if (outcome != PrintOutcome::Printed) {
        std::fprintf(stderr, "the print failed\n");
        return 1;
    }
    QString written = out;
    if (!queue.isEmpty()) {
        for (;;) {
            const QStringList now = QDir(waitFolder).entryList({ "*.pdf" });
            for (const QString& f : now)
                if (!before.contains(f))
                    written = waitFolder + "/" + f;
            if (!written.isEmpty() && activeJobs(queue) == 0)
                break;
            if (clock.elapsed() > 30 * 60 * 1000) {
                std::fprintf(stderr, "the queue wrote nothing in 30 minutes\n");
                return 1;
            }
            QThread::msleep(20);
        }
    }
    const qint64 totalMs = clock.elapsed();
    std::printf("pages %d\nload %.3f s\nspooled %.3f s (drawn and handed over)\nwritten %.3f s "
                "(%s)\npeak memory of this process %ld MB\n",
        pages, loadMs / 1000.0, spooledMs / 1000.0, totalMs / 1000.0, qPrintable(written),
        peakMegabytes());
    return 0;
}
