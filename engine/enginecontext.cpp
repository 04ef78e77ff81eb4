/*
 * Switches the current engine context; EngineScope makes its own core and engine contexts current
 * and, when destroyed, restores the earlier ones in reverse order.
 */
#include "enginecontext.h"

EngineContext& engineContext() { return currentContext<EngineContext>().get(); }

EngineContext* setEngineContext(EngineContext* context)
{
    return currentContext<EngineContext>().exchange(context);
}

EngineScope::EngineScope()
    : m_previousCore(setCoreContext(&core))
    , m_previousEngine(setEngineContext(&engine))
{
}

EngineScope::~EngineScope()
{
    setEngineContext(m_previousEngine);
    setCoreContext(m_previousCore);
}
