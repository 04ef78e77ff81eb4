// The converter's core never reaches its windows.
#include "formmain.h"
