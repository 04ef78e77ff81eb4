#include "sampletemplate.h"

#include "datainfo.h"
#include "job.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
using SampleFiles = EngineTest;

// The sample that ./run.sh opens: the engine reads it as a template of the sample sheet, and the
// data file fills all 21 labels of the first sheet with text in accented letters.
TEST_F(SampleFiles, TemplateAndDataOpenAsTheSampleSheet)
{
    TJOB job;
    ASSERT_TRUE(job.LOADTEMPLATEFROMFILE(VINTOR_EXAMPLES "/A4-3x7.VNT"));
    TTEMPLATE expected;
    applySampleSheet(expected);
    const TTEMPLATE& t = job.TEMPLATE();
    EXPECT_EQ(t.PAPERMUWIDTH, expected.PAPERMUWIDTH);
    EXPECT_EQ(t.PAPERMUHEIGHT, expected.PAPERMUHEIGHT);
    EXPECT_EQ(t.NUMACROSS, expected.NUMACROSS);
    EXPECT_EQ(t.NUMDOWN, expected.NUMDOWN);
    EXPECT_EQ(t.MULEFT, expected.MULEFT);
    EXPECT_EQ(t.MUTOP, expected.MUTOP);
    EXPECT_EQ(t.MULABELWIDTH, expected.MULABELWIDTH);
    EXPECT_EQ(t.MULABELHEIGHT, expected.MULABELHEIGHT);
    EXPECT_EQ(t.MUHGAP, expected.MUHGAP);
    EXPECT_EQ(t.MUVGAP, expected.MUVGAP);
    EXPECT_FALSE(t.LANDSCAPE);
    // The labels fit on the paper.
    EXPECT_LE(t.MULEFT + 3 * t.MULABELWIDTH + 2 * t.MUHGAP, t.PAPERMUWIDTH);
    EXPECT_LE(t.MUTOP + 7 * t.MULABELHEIGHT, t.PAPERMUHEIGHT);

    job.DATAINFO().FULLFILENAME = VINTOR_EXAMPLES "/Addresses.txt";
    ASSERT_TRUE(job.DATAINFO().LOADDATA());
    EXPECT_GE(job.DATAINFO().recordCount(), 24);
    EXPECT_EQ(job.PAGECOUNT(), 2);
    QStringList first;
    ASSERT_TRUE(job.GETLABEL(0, first));
    EXPECT_EQ(first.first(), QString::fromUtf8("Anaïs Lefèvre"));
    EXPECT_TRUE(prompt.boxes.empty());
}
}
