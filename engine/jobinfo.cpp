/*
 * Builds a new label format from the settings' "Format" section and lists the properties a job
 * file stores for it. Border insets, border width and picture percentages go through the same
 * range lookup (storedValueRange) the job file reader uses, so a value the reader would refuse
 * becomes the built-in default. The other integers and flags are taken as read. The font comes
 * from its stored text, falling back to the program's default label font. The property table maps
 * each stored name to its member for reading and writing.
 */
#include "jobinfo.h"

#include "fontwrapper.h"
#include "programvalues.h"
#include "registry.h"
#include "valuebounds.h"

namespace {
// A stored label-format default the job file reader would refuse falls back to the built-in one:
// a damaged settings file must not give every new job a border a kilometre wide.
qint32 boundedInteger(const QString& name, const char* path, qint32 defaultValue)
{
    // Missing or unconvertible keys already yield defaultValue here; the check below catches
    // values that convert but lie outside the range.
    const qint32 value = readRegInteger(RegKeys::Format, name, defaultValue);
    const std::optional<ValueRange> range = storedValueRange(QStringLiteral("TJOBINFO"), path);
    // With no range known for the path, the value is kept; a stored MUBORDERLEFT outside its range
    // gives 2000, not the stored number.
    return !range || range->contains(value) ? value : defaultValue;
}

double boundedReal(const QString& name, const char* path, double defaultValue)
{
    const double value = readRegReal(RegKeys::Format, name, defaultValue);
    const std::optional<ValueRange> range = storedValueRange(QStringLiteral("TJOBINFO"), path);
    return !range || range->contains(value) ? value : defaultValue;
}

// The label font from the settings' font text. An empty text means the program's default label
// font; a damaged one gives that font too, so one bad value never stops a job from being made.
TFont storedLabelFont()
{
    // DEFAULTFONT is tested for null before use; without it, defaultLabelFont() supplies the
    // fallback.
    const TFont fallback = globals().DEFAULTFONT ? *globals().DEFAULTFONT : defaultLabelFont();
    const QString text = readRegString(RegKeys::Format, RegKeys::Font, QString());
    if (text.isEmpty())
        return fallback;
    TFont font; // attributes the text leaves out keep a new font's values
    // TEXTTOFONT reports whether the text parsed; on failure whatever it put into font is dropped
    // for the fallback.
    return TEXTTOFONT(text, font) ? font : fallback;
}
}

TJOBINFO::TJOBINFO()
{
    using namespace RegKeys;
    MUBORDERLEFT = boundedInteger(BorderLeft, "MUBORDERLEFT", 2000);
    MUBORDERTOP = boundedInteger(BorderTop, "MUBORDERTOP", 2000);
    MUBORDERRIGHT = boundedInteger(BorderRight, "MUBORDERRIGHT", 2000);
    MUBORDERBOTTOM = boundedInteger(BorderBottom, "MUBORDERBOTTOM", 2000);
    MUBORDERWIDTH = boundedInteger(BorderWidth, "MUBORDERWIDTH", 100);
    // BORDERCOLOR and the alignments are not bounded: any stored integer is taken as it is.
    BORDERCOLOR = readRegInteger(Format, BorderColor, 0);
    TEXTALIGNVERT = readRegInteger(Format, TextAlignVert, 1);
    TEXTALIGNHORIZ = readRegInteger(Format, TextAlignHoriz, 1);
    TEXTJUSTIFY = readRegInteger(Format, TextJustify, 0);
    TEXTSHRINKTOFIT = readRegBoolean(Format, ShrinkToFit, true);
    SHOWBORDER = readRegBoolean(Format, ShowBorder, false);
    ShowPic = readRegBoolean(Format, RegKeys::ShowPic, true);
    FitToLabel = readRegBoolean(Format, RegKeys::FitToLabel, true);
    KeepRatio = readRegBoolean(Format, RegKeys::KeepRatio, false);
    PicPCLeft = boundedReal(RegKeys::PicPCLeft, "PicPCLeft", 0.0);
    PicPCTop = boundedReal(RegKeys::PicPCTop, "PicPCTop", 0.0);
    PicPCWidth = boundedReal(RegKeys::PicPCWidth, "PicPCWidth", 100.0);
    PicPCHeight = boundedReal(RegKeys::PicPCHeight, "PicPCHeight", 100.0);
    UsePicPCLeft = readRegBoolean(Format, RegKeys::UsePicPCLeft, false);
    UsePicPCTop = readRegBoolean(Format, RegKeys::UsePicPCTop, false);
    UsePicPCWidth = readRegBoolean(Format, RegKeys::UsePicPCWidth, false);
    UsePicPCHeight = readRegBoolean(Format, RegKeys::UsePicPCHeight, false);
    PicAlignVert = readRegInteger(Format, RegKeys::PicAlignVert, 1);
    PicAlignHoriz = readRegInteger(Format, RegKeys::PicAlignHoriz, 1);
    FONT = storedLabelFont();
}

const PropertyTable& TJOBINFO::properties() const
{
    using T = TJOBINFO;
    // Built once and shared by all instances; each entry binds a stored property name to a member
    // through typed accessors, in the order the header declares the members.
    static const PropertyTable table = {
        integerProperty<T>("MUBORDERLEFT", &T::MUBORDERLEFT),
        integerProperty<T>("MUBORDERTOP", &T::MUBORDERTOP),
        integerProperty<T>("MUBORDERRIGHT", &T::MUBORDERRIGHT),
        integerProperty<T>("MUBORDERBOTTOM", &T::MUBORDERBOTTOM),
        integerProperty<T>("MUBORDERWIDTH", &T::MUBORDERWIDTH),
        integerProperty<T>("BORDERCOLOR", &T::BORDERCOLOR),
        integerProperty<T>("TEXTALIGNVERT", &T::TEXTALIGNVERT),
        integerProperty<T>("TEXTALIGNHORIZ", &T::TEXTALIGNHORIZ),
        integerProperty<T>("TEXTJUSTIFY", &T::TEXTJUSTIFY),
        booleanProperty<T>("TEXTSHRINKTOFIT", &T::TEXTSHRINKTOFIT),
        booleanProperty<T>("SHOWBORDER", &T::SHOWBORDER),
        fontProperty<T>("FONT", &T::FONT),
        booleanProperty<T>("ShowPic", &T::ShowPic),
        booleanProperty<T>("FitToLabel", &T::FitToLabel),
        booleanProperty<T>("KeepRatio", &T::KeepRatio),
        realProperty<T>("PicPCLeft", &T::PicPCLeft),
        realProperty<T>("PicPCTop", &T::PicPCTop),
        realProperty<T>("PicPCWidth", &T::PicPCWidth),
        realProperty<T>("PicPCHeight", &T::PicPCHeight),
        booleanProperty<T>("UsePicPCLeft", &T::UsePicPCLeft),
        booleanProperty<T>("UsePicPCTop", &T::UsePicPCTop),
        booleanProperty<T>("UsePicPCWidth", &T::UsePicPCWidth),
        booleanProperty<T>("UsePicPCHeight", &T::UsePicPCHeight),
        integerProperty<T>("PicAlignVert", &T::PicAlignVert),
        integerProperty<T>("PicAlignHoriz", &T::PicAlignHoriz),
    };
    return table;
}
