#pragma once

#include "corecontext.h"
#include "drawcontext.h"
#include "job.h"
#include "programvalues.h"
#include "settingsstore.h"

#include <memory>

// The program-wide values of the engine, for one run of a program or one test: making another
// context current replaces them all at once.
struct EngineContext {
    // globals().
    ProgramValues values;
    // PREVIEWCONTEXT().
    TDRAWCONTEXT preview;
    // settingsStore(); never null.
    std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    // CURRENTJOB(); null before the first job and after the last.
    std::unique_ptr<TJOB> job;
};

// The current context of the engine.
EngineContext& engineContext();
// Makes context (not owned) current and returns the one it replaces; nullptr: the default one.
EngineContext* setEngineContext(EngineContext* context);

// A fresh context of the common core and one of the engine, both current from the making of the
// scope to its end, when the ones current before come back: every value they hold starts afresh
// and none outlives the scope. The labelling program's context is one; an engine test makes one.
class EngineScope {
public:
    EngineScope();
    virtual ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    CoreContext core;
    EngineContext engine;

private:
    CoreContext* m_previousCore;
    EngineContext* m_previousEngine;
};
