#pragma once

#include "units.h"

#include <QSize>

// The preview bitmap is the paper at the screen's pixels per inch times the zoom. A paper size read
// from a file can be far larger than any sheet, so the bitmap is bounded: no side beyond
// maxPreviewSide pixels and no more than maxPreviewPixels in all; a larger sheet is shown smaller,
// with its proportions kept. A zoom that is not a positive number gives an empty bitmap.
inline constexpr int maxPreviewSide = 16384;
inline constexpr qint64 maxPreviewPixels = qint64(48) * 1024 * 1024;

QSize previewBitmapSize(Micrometre paperWidth, Micrometre paperHeight, double zoom);
