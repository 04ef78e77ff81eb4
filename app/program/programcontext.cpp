/*
 * Makes a program context current on construction and restores the previous ones on destruction.
 */
#include "programcontext.h"

AppContext& appContext() { return currentContext<AppContext>().get(); }

ProgramContext::ProgramContext()
    : m_previousCommon(setCommonContext(&common))
    , m_previousApp(currentContext<AppContext>().exchange(&app))
{
}

ProgramContext::~ProgramContext()
{
    // Restored in the reverse order of installation.
    currentContext<AppContext>().exchange(m_previousApp);
    setCommonContext(m_previousCommon);
}
