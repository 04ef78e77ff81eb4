// The file commands reach the window only through its interface (jobwindow.h).
#include "mainwindow.h"
