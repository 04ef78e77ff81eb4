#pragma once

#include "corecontext.h"

class LinkOpener;

// The program-wide values of the common widgets, for one run of a program or one test: making
// another context current replaces them all at once.
struct CommonContext {
    // linkOpener(); not owned. Null: the desktop's.
    LinkOpener* linkOpener = nullptr;
};

// The current context of the common widgets.
CommonContext& commonContext();
// Makes context (not owned) current and returns the one it replaces; nullptr: the default one.
CommonContext* setCommonContext(CommonContext* context);
