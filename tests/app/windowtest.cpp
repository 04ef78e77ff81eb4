/*
 * Fixtures for the program's tests. ScopedPrintSystem points libcups and Qt's printing at a chosen
 * CUPS socket and puts the environment back afterwards. ProgramTest gives every test such a print
 * system, by default a socket with no scheduler. WindowTest then builds the program's windows and
 * destroys them before the context ends. makeSheet fills the current job's template with a grid of
 * labels.
 */
#include "windowtest.h"

#include "job.h"

#include <QFile>

#include <cups/cups.h>

namespace {
// The variables through which the machine's print system reaches libcups.
constexpr const char* printSystemVariables[] = { "CUPS_SERVER", "LPDEST", "PRINTER" };
}

ScopedPrintSystem::ScopedPrintSystem(const QString& socket)
{
    // Records each variable's value or that it was unset, so the destructor can unset it rather
    // than leave it set but empty.
    for (const char* name : printSystemVariables)
        m_before.emplace_back(name,
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                            : std::nullopt);
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    const QByteArray server = QFile::encodeName(socket);
    qputenv("CUPS_SERVER", server);
    cupsSetServer(server.constData());
}

ScopedPrintSystem::~ScopedPrintSystem()
{
    for (const auto& [name, value] : m_before) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // The server of this thread goes back to the one the environment names.
    cupsSetServer(nullptr);
}

void ProgramTest::SetUp()
{
    EngineTest::SetUp();
    // A socket in the test's temporary folder that nobody listens on: no scheduler, no printers.
    usePrintSystem(tempPath("no-print-scheduler.sock"));
}

void ProgramTest::TearDown()
{
    // The print system goes first, so the environment is restored before the context ends.
    m_printSystem.reset();
    EngineTest::TearDown();
}

void ProgramTest::usePrintSystem(const QString& socket)
{
    // Resets first: otherwise the new object would be built while the old one lives, record the
    // old socket as the value from before, and restore it at the end.
    m_printSystem.reset();
    m_printSystem = std::make_unique<ScopedPrintSystem>(socket);
}

std::unique_ptr<EngineScope> ProgramTest::makeContext()
{
    return std::make_unique<ProgramContext>();
}

void makeSheet(TJOB& job, const SheetShape& shape)
{
    // 210000 by 297000 micrometres is A4.
    job.MAKENEWTEMPLATE(210000, 297000);
    TTEMPLATE& t = job.TEMPLATE();
    t.NUMACROSS = shape.across;
    t.NUMDOWN = shape.down;
    t.MULEFT = t.MUTOP = shape.margin;
    t.MULABELWIDTH = shape.width;
    t.MULABELHEIGHT = shape.height;
    t.MUHGAP = t.MUVGAP = shape.gap;
    // Clears both the template's and the job's changed flags.
    if (shape.unchanged) {
        t.ALTERED = false;
        job.setALTERED(false);
    }
}

void WindowTest::SetUp()
{
    ProgramTest::SetUp();
    beforeWindows();
    // A skip or a fatal failure in beforeWindows leaves windows and main unset.
    if (IsSkipped() || HasFatalFailure())
        return;
    makeWindows();
}

void WindowTest::TearDown()
{
    // The windows go before ProgramTest tears down the context they use.
    windows.reset();
    main = nullptr;
    ProgramTest::TearDown();
}

void WindowTest::makeWindows()
{
    // Resets first so the old windows are destroyed before the new ones are made.
    windows.reset();
    windows = std::make_unique<ProgramWindows>();
    main = FormMAIN();
}

void WindowTest::makeSheet(const SheetShape& shape)
{
    ::makeSheet(*CURRENTJOB(), shape);
    // Lays the new sheet out in the main window's preview.
    main->SIZEPAPER();
}
