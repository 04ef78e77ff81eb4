/*
 * Maps a stored property, named by its class and path, to the inclusive range of values it may
 * hold, with the limits taken from ValueBounds. storedValueRange scans the fixed table in order
 * and compares both names exactly and case-sensitively. The first row that matches both names
 * gives the range. A property with no row gives no range, which means any value is allowed.
 */
#include "valuebounds.h"

namespace {

using namespace ValueBounds;

// One table row: the names as Latin-1 C strings and the limits, which are handed back unchanged.
struct Bound {
    const char* className;
    const char* path;
    double min;
    double max;
};

// Counts and label numbers start at 0, while lengths, font heights and percentages take either
// sign. The qint32 limits widen to double here.
constexpr Bound bounds[] = {
    { "TJOBINFO", "MUBORDERLEFT", -maxLength, maxLength },
    { "TJOBINFO", "MUBORDERTOP", -maxLength, maxLength },
    { "TJOBINFO", "MUBORDERRIGHT", -maxLength, maxLength },
    { "TJOBINFO", "MUBORDERBOTTOM", -maxLength, maxLength },
    { "TJOBINFO", "MUBORDERWIDTH", -maxLength, maxLength },
    { "TJOBINFO", "FONT.Height", -maxFontHeight, maxFontHeight },
    { "TJOBINFO", "PicPCLeft", -maxPercent, maxPercent },
    { "TJOBINFO", "PicPCTop", -maxPercent, maxPercent },
    { "TJOBINFO", "PicPCWidth", -maxPercent, maxPercent },
    { "TJOBINFO", "PicPCHeight", -maxPercent, maxPercent },
    { "TTEMPLATE", "PAPERMUWIDTH", -maxLength, maxLength },
    { "TTEMPLATE", "PAPERMUHEIGHT", -maxLength, maxLength },
    { "TTEMPLATE", "NUMACROSS", 0, maxCount },
    { "TTEMPLATE", "NUMDOWN", 0, maxCount },
    { "TTEMPLATE", "MULEFT", -maxLength, maxLength },
    { "TTEMPLATE", "MUTOP", -maxLength, maxLength },
    { "TTEMPLATE", "MULABELWIDTH", -maxLength, maxLength },
    { "TTEMPLATE", "MULABELHEIGHT", -maxLength, maxLength },
    { "TTEMPLATE", "MUHGAP", -maxLength, maxLength },
    { "TTEMPLATE", "MUVGAP", -maxLength, maxLength },
    { "TDATAINFO", "STARTLABNUM", 0, maxLabelNumber },
    { "TDATAINFO", "RepeatLabelNum", 0, maxLabelNumber },
};

}

std::optional<ValueRange> storedValueRange(const QString& className, const QString& path)
{
    // A row whose class matches but whose path differs does not stop the search.
    for (const Bound& b : bounds)
        if (className == QLatin1String(b.className) && path == QLatin1String(b.path))
            return ValueRange { b.min, b.max };
    return std::nullopt;
}
