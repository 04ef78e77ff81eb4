// The dialogs sit below the file commands.
#include "filecommands.h"
