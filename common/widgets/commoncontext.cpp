/*
 * Reads and swaps the common widgets' current context through currentContext.
 */
#include "commoncontext.h"

CommonContext& commonContext() { return currentContext<CommonContext>().get(); }

CommonContext* setCommonContext(CommonContext* context)
{
    return currentContext<CommonContext>().exchange(context);
}
