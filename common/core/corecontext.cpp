/*
 * Forwards to the process's CurrentContext for CoreContext, to read or swap it.
 */
#include "corecontext.h"

CoreContext& coreContext() { return currentContext<CoreContext>().get(); }

CoreContext* setCoreContext(CoreContext* context)
{
    return currentContext<CoreContext>().exchange(context);
}
