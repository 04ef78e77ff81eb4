#include "windowtest.h"

#include "currentprinter.h"
#include "dialogsupport.h"
#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "softwaresettings.h"
#include "spool.h"

void resetProgramState()
{
    // The spool, as the program opens documents; kept from before any test put in its own.
    static const OpenPrintDocument spool = openPrintDocument();
    openPrintDocument() = spool;
    modalRun() = nullptr;
    softwareSwitches() = SoftwareSwitches();
    PREVIEWCONTEXT = TDRAWCONTEXT();
    setCurrentPrinterName(QString());
    setCurrentPrinterOrientation(QPageLayout::Portrait);
    globals().PRINTABORT = false;
    globals().CURRENTUNITS = TUnits::Millimetres;
    globals().screenPixelsPerInch = 96;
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
    EngineTest::SetUp();
    resetProgramState();
    beforeWindows();
    if (IsSkipped() || HasFatalFailure())
        return;
    makeWindows();
}

void WindowTest::TearDown()
{
    windows.reset();
    main = nullptr;
    resetProgramState();
    EngineTest::TearDown();
}

void WindowTest::makeWindows()
{
    windows.reset();
    windows = std::make_unique<ProgramWindows>();
    main = FormMAIN;
}

void WindowTest::makeSheet(const SheetShape& shape)
{
    ::makeSheet(*CURRENTJOB, shape);
    main->SIZEPAPER();
}
