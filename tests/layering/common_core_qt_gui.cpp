// The shared core is Qt Core only.
#include <QImage>
