// The converter's core is Qt Core only.
#include <QWidget>
