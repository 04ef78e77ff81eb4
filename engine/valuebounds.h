#pragma once

#include <QString>

#include <optional>

// The values the program can work with, in one place: the job and template file reader refuses a
// file holding anything beyond them, the dialogs refuse to accept it, and the label format read
// from the settings falls back to its defaults instead. Each bound is generous: ten metres is far
// beyond any sheet, and a value no dialog can produce would only make the preview or the printout
// hang or overflow.
namespace ValueBounds {
inline constexpr qint32 maxLength = 10'000'000; // micrometres, either sign
inline constexpr qint32 maxCount = 10'000; // labels across or down
inline constexpr qint32 maxLabelNumber = maxCount * maxCount; // start label and repeat count
inline constexpr double maxPercent = 100'000; // picture placement: a thousand times the label
// The font height in pixels, either sign: far above any font that fits a label, and small enough
// that no size computation overflows.
inline constexpr qint32 maxFontHeight = 5000;
}

struct ValueRange {
    double min;
    double max;
    bool contains(double value) const { return value >= min && value <= max; }
};

// The range of a stored property, named by its class ("TJOBINFO", "TTEMPLATE", "TDATAINFO") and
// its path as the class spells it ("NUMACROSS", "FONT.Height"); nothing when any value goes.
std::optional<ValueRange> storedValueRange(const QString& className, const QString& path);
