#pragma once

#include "mainwindow.h"
#include "programcontext.h"
#include "windows.h"

#include "testsupport.h"
#include "units.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TJOB;

// A sheet of test labels on A4.
struct SheetShape {
    qint32 across = 3;
    qint32 down = 4;
    Micrometre margin = 0; // paper's left and top edges to the first label
    Micrometre width = 60000;
    Micrometre height = 30000;
    Micrometre gap = 0; // between columns and between rows
    bool unchanged = false; // the job and its template not marked changed
};
void makeSheet(TJOB& job, const SheetShape& shape);

// The print system that a test sees, made by the test whatever the machine has: the CUPS
// scheduler on socket, for libcups in every thread and Qt's print support (CUPS_SERVER) and in this
// thread (cupsSetServer), with no default queue of the user's own (LPDEST, PRINTER). A socket that
// nobody listens on is no scheduler at all: no printers. Its end puts back what was there before.
class ScopedPrintSystem {
public:
    explicit ScopedPrintSystem(const QString& socket);
    ~ScopedPrintSystem();
    ScopedPrintSystem(const ScopedPrintSystem&) = delete;
    ScopedPrintSystem& operator=(const ScopedPrintSystem&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_before;
};

// A test over a fresh context of the whole labelling program (ProgramContext): every program-wide
// value as at program start, none kept from the test before or left to the test after. The print
// system is none (no scheduler, no printer) unless the test chooses one.
class ProgramTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<EngineScope> makeContext() override;
    // Makes the scheduler on socket the machine's print system until the test ends (the private
    // queue's, say).
    void usePrintSystem(const QString& socket);

private:
    std::unique_ptr<ScopedPrintSystem> m_printSystem;
};

// The program's windows over a fresh program-wide context, destroyed after the test and before
// the context ends.
class WindowTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the windows are made; a skip or a fatal failure here makes none.
    virtual void beforeWindows() { }
    // The program's windows made afresh (those before are destroyed first).
    virtual void makeWindows();
    // A sheet in the current job, laid out in the preview.
    void makeSheet(const SheetShape& shape);

    std::unique_ptr<ProgramWindows> windows;
    TFormMAIN* main = nullptr;
};
