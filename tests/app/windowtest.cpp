#include "windowtest.h"

#include "job.h"

std::unique_ptr<EngineScope> ProgramTest::makeContext()
{
    return std::make_unique<ProgramContext>();
}

void makeSheet(TJOB& job, const SheetShape& shape)
{
    job.MAKENEWTEMPLATE(210000, 297000);
    TTEMPLATE& t = job.TEMPLATE();
    t.NUMACROSS = shape.across;
    t.NUMDOWN = shape.down;
    t.MULEFT = t.MUTOP = shape.margin;
    t.MULABELWIDTH = shape.width;
    t.MULABELHEIGHT = shape.height;
    t.MUHGAP = t.MUVGAP = shape.gap;
    if (shape.unchanged) {
        t.ALTERED = false;
        job.setALTERED(false);
    }
}

void WindowTest::SetUp()
{
    ProgramTest::SetUp();
    beforeWindows();
    if (IsSkipped() || HasFatalFailure())
        return;
    makeWindows();
}

void WindowTest::TearDown()
{
    windows.reset();
    main = nullptr;
    ProgramTest::TearDown();
}

void WindowTest::makeWindows()
{
    windows.reset();
    windows = std::make_unique<ProgramWindows>();
    main = FormMAIN();
}

void WindowTest::makeSheet(const SheetShape& shape)
{
    ::makeSheet(*CURRENTJOB(), shape);
    main->SIZEPAPER();
}
