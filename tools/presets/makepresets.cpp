// Writes the preset label sheets that come with Vintor, with the engine's own template writer,
// into the folder given: the usual A4 and Letter address sheets with the label sizes, margins and
// gaps that their makers publish. The build runs it; the program copies the sheets into its
// Templates/ folder when it makes that folder.
//
// Usage: vintor_make_presets <folder>

#include "job.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {
struct Sheet {
    const char* name;
    qint32 paperWidth, paperHeight; // micrometres
    qint32 across, down;
    qint32 left, top, width, height, hgap, vgap; // micrometres
};

constexpr qint32 inch = 25400;
constexpr qint32 a4Width = 210000, a4Height = 297000;
constexpr qint32 letterWidth = 8 * inch + inch / 2, letterHeight = 11 * inch;

// Margins are measured from the paper's left and top edges to the first label; gaps lie between
// neighbouring labels.
constexpr Sheet sheets[] = {
    { "A4 3x7 63.5x38.1 mm", a4Width, a4Height, 3, 7, 7200, 15150, 63500, 38100, 2500, 0 },
    { "A4 3x8 63.5x33.9 mm", a4Width, a4Height, 3, 8, 7200, 12900, 63500, 33900, 2500, 0 },
    { "A4 2x7 99.1x38.1 mm", a4Width, a4Height, 2, 7, 4650, 15150, 99100, 38100, 2500, 0 },
    { "A4 2x8 99.1x33.9 mm", a4Width, a4Height, 2, 8, 4650, 12900, 99100, 33900, 2500, 0 },
    { "A4 2x4 99.1x67.7 mm", a4Width, a4Height, 2, 4, 4650, 13100, 99100, 67700, 2500, 0 },
    { "Letter 3x10 2.625x1 in", letterWidth, letterHeight, 3, 10, 3 * inch / 16, inch / 2,
        21 * inch / 8, inch, inch / 8, 0 },
    { "Letter 2x10 4x1 in", letterWidth, letterHeight, 2, 10, 5 * inch / 32, inch / 2, 4 * inch,
        inch, 3 * inch / 16, 0 },
    { "Letter 2x7 4x1.33 in", letterWidth, letterHeight, 2, 7, 5 * inch / 32, 21167, 4 * inch,
        33867, 3 * inch / 16, 0 },
    { "Letter 2x5 4x2 in", letterWidth, letterHeight, 2, 5, 5 * inch / 32, inch / 2, 4 * inch,
        2 * inch, 3 * inch / 16, 0 },
    { "Letter 4x20 1.75x0.5 in", letterWidth, letterHeight, 4, 20, 9 * inch / 32, inch / 2,
        7 * inch / 4, inch / 2, 5 * inch / 16, 0 },
};
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vintor_make_presets <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "vintor_make_presets: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const Sheet& s : sheets) {
        TJOB job;
        TTEMPLATE& t = job.TEMPLATE();
        t.PAPERMUWIDTH = s.paperWidth;
        t.PAPERMUHEIGHT = s.paperHeight;
        t.NUMACROSS = s.across;
        t.NUMDOWN = s.down;
        t.MULEFT = s.left;
        t.MUTOP = s.top;
        t.MULABELWIDTH = s.width;
        t.MULABELHEIGHT = s.height;
        t.MUHGAP = s.hgap;
        t.MUVGAP = s.vgap;
        if (!job.SAVETEMPLATETOFILE(folder + u'/' + QLatin1String(s.name) + QStringLiteral(".VNT")))
            return 1;
    }
    return 0;
}
