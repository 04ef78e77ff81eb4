// Everything the engine may use: its own headers, the shared core and Qt Gui.
#include "job.h"
#include "prompt.h"
#include "textcodec.h"

#include <QImage>
