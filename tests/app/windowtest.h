#pragma once

#include "mainwindow.h"
#include "programcontext.h"
#include "windows.h"

#include "testsupport.h"
#include "units.h"

#include <memory>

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

// A test over a fresh context of the whole labelling program (ProgramContext): every program-wide
// value as at program start, none kept from the test before or left to the test after.
class ProgramTest : public EngineTest {
protected:
    std::unique_ptr<EngineScope> makeContext() override;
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
