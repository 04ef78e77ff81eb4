// The shared windows sit above the engine.
#include "messageboxprompt.h"
