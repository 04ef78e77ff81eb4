#pragma once

#include "mainwindow.h"
#include "windows.h"

#include "testsupport.h"
#include "units.h"

#include <memory>

class TJOB;

// Puts every program-wide value that the windows read or change back as at program start: the one
// list of them. EngineTest swaps the settings store and the prompt and makes globals() afresh
// (program folder, clock) around each test; everything else the program keeps once is here.
void resetProgramState();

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

// The program's windows over a fresh program-wide state, destroyed and the state put back after
// the test.
class WindowTest : public EngineTest {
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
