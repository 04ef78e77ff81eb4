// Printing sits below the dialogs: it shows its own dialogs through the modal seam.
#include "dialogsupport.h"
