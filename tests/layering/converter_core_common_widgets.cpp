// The converter's core asks through the prompt interface, never through a message box.
#include "messageboxprompt.h"
