// Everything the program's seams may use: their own headers, the shared windows, the engine.
#include "job.h"
#include "jobwindow.h"
#include "messageboxprompt.h"
#include "modal.h"
#include "programforms.h"
