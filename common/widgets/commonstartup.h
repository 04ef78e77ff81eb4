#pragma once

#include "programversion.h"

// What each program's start-up sets up before its first window: the running program's version
// and the message boxes of the prompt interface.
void setUpCommon(Program program);
