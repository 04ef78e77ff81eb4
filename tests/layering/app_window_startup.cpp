// The window sits below the start-up that makes it.
#include "startup.h"
