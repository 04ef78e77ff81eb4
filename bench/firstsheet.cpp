// The time to the first sheet of a label data file: the file loaded as the labelling program loads
// it and the first sheet of an A4 3 x 8 template drawn at screen resolution with the default label
// font shrunk to fit, as the preview draws it. Prints the seconds to load, to draw, and the peak
// memory of the process in MB.
//
//   firstsheet <file>

#include "drawcontext.h"
#include "job.h"
#include "paintercanvas.h"
#include "programvalues.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    globals().programFolder.clear();
    TJOB job;
    job.MAKENEWTEMPLATE(210000, 297000);
    TTEMPLATE& t = job.TEMPLATE();
    t.NUMACROSS = 3;
    t.NUMDOWN = 8;
    t.MULABELWIDTH = 63500;
    t.MULABELHEIGHT = 33900;
    t.MULEFT = 7200;
    t.MUTOP = 12900;
    t.MUHGAP = 2500;
    job.JOBINFO().TEXTSHRINKTOFIT = true;
    QElapsedTimer timer;
    timer.start();
    job.DATAINFO().FULLFILENAME = QString::fromLocal8Bit(argv[1]);
    if (!job.DATAINFO().LOADDATA()) {
        std::fprintf(stderr, "the file did not load\n");
        return 1;
    }
    const double load = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, 96);
    TDRAWCONTEXT context;
    if (!SETUPPRINTERPAGE(
            context, { "screen", 96, 96, 0, 0, &canvas }, t.PAPERMUWIDTH, t.PAPERMUHEIGHT))
        return 1;
    context.SHOWLABELS = true;
    context.SHOWTEMPLATE = true;
    context.REPEATCOUNT = 1;
    context.STARTINDEX = 0;
    context.PAGEINDEX = 0;
    job.PRINT(context);
    painter.end();
    const double draw = double(timer.nsecsElapsed()) / 1e9;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %.0f\n", load, draw, usage.ru_maxrss / 1024.0);
    return 0;
}
