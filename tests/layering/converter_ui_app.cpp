// Neither program reaches the other's code: the converter's windows never see the labelling
// program's.
#include "mainwindow.h"
