#pragma once

#include "programversion.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <set>
#include <tuple>
#include <utility>

class Prompt;

// Which context of a layer is current: the one a program or a test made current, else the layer's
// default, there from the start for a program or a test that never makes one (Fieldsmith, the
// engine's tests, the benchmarks). One per layer: a layer below cannot see a context above it.
template <class Context> class CurrentContext {
public:
    CurrentContext() = default;
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

    Context& get() { return *m_current; }
    // Makes context (not owned; nullptr: the default) current and returns the one it replaces.
    Context* exchange(Context* context)
    {
        return std::exchange(m_current, context ? context : &m_default);
    }

private:
    Context m_default;
    Context* m_current = &m_default;
};

// The one CurrentContext of the process for a layer's type of context.
template <class Context> CurrentContext<Context>& currentContext()
{
    static CurrentContext<Context> current;
    return current;
}

// The program-wide values of the common core, for one run of a program or one test: making
// another context current replaces them all at once.
struct CoreContext {
    // prompt(); not owned. Null: the silent prompt.
    Prompt* prompt = nullptr;
    // programVersion().
    std::optional<VersionNumbers> version;
    // The folders already swept of stale save temporaries in this run
    // (sweepStaleSaveTemporaries()): path, device and node, so that a folder made anew under an
    // old name, or under a new name on a node that was freed, is swept again.
    std::set<std::tuple<QString, quint64, quint64>> sweptFolders;
};

// The current context of the common core.
CoreContext& coreContext();
// Makes context (not owned) current and returns the one it replaces; nullptr: the default one.
CoreContext* setCoreContext(CoreContext* context);
