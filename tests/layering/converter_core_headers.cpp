// Everything the converter's core may use: its own headers, the shared core and Qt Core.
#include "conversion.h"
#include "csvtable.h"
#include "csvtext.h"
#include "labeltext.h"
#include "optionfile.h"
#include "prompt.h"

#include <QString>
