// The engine draws through its canvas and never reaches Qt Widgets.
#include <QWidget>
