// Writes the sample template of examples/ with the engine's own template writer: a common A4
// address sheet of 3 by 7 labels of 63.5 by 38.1 mm, 7.2 mm from the left and 15.15 mm from the
// top edge, 2.5 mm between the columns. Run by hand from examples/ when the sample must be made
// again: make_sample_template A4-3x7.VNT

#include "job.h"
#include "sampletemplate.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_template <file.VNT>\n");
        return 2;
    }
    TJOB job;
    applySampleSheet(job.TEMPLATE());
    return job.SAVETEMPLATETOFILE(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
