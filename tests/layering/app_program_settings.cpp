// The program's seams sit below its settings.
#include "softwaresettings.h"
