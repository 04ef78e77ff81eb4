/*
 * Sets the running program's version, then installs the message-box prompt.
 */
#include "commonstartup.h"

#include "messageboxprompt.h"

void setUpCommon(Program program)
{
    setProgramVersion(builtVersion(program));
    installMessageBoxPrompt();
}
