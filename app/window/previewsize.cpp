#include "previewsize.h"

#include <algorithm>
#include <cmath>

namespace {
qint64 zoomedPixels(Micrometre mu, double zoom)
{
    const long double px = static_cast<long double>(FNMUTOSCREENPIXELS(mu)) * zoom;
    if (!(px > 0.0L))
        return 0;
    // FNMUTOSCREENPIXELS gives at most a few million pixels and the caller checked the zoom, so
    // the product stays far inside the 32-bit range before the bound below.
    return roundHalfEven(std::min(px, static_cast<long double>(1 << 30)));
}
}

QSize previewBitmapSize(Micrometre paperWidth, Micrometre paperHeight, double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0.0)
        return {};
    qint64 w = zoomedPixels(paperWidth, zoom);
    qint64 h = zoomedPixels(paperHeight, zoom);
    if (w <= 0 || h <= 0)
        return { int(std::max<qint64>(w, 0)), int(std::max<qint64>(h, 0)) };
    double shrink
        = std::min({ 1.0, double(maxPreviewSide) / double(w), double(maxPreviewSide) / double(h),
            std::sqrt(double(maxPreviewPixels) / (double(w) * h)) });
    if (shrink < 1.0) {
        w = std::max<qint64>(1, qint64(std::floor(double(w) * shrink)));
        h = std::max<qint64>(1, qint64(std::floor(double(h) * shrink)));
    }
    return { int(w), int(h) };
}
