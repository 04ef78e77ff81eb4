// Printing never reaches the main window.
#include "mainwindow.h"
