// The settings sit below printing.
#include "spool.h"
