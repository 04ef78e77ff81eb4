// Printing belongs to the program, not to the engine.
#include <QPrinter>
