#pragma once

#include "component.h"
#include "font.h"
#include "units.h"

#include <QString>

// The label format of a job: insets and border of each label, text placement, the label font and
// the picture drawn into each label. Lengths are micrometres; colours are blue x 65536 + green x
// 256 + red. Members are in stream order and named as the stored properties.
class TJOBINFO : public TBASECONTROL {
public:
    // Takes every value from the "Format" section of the settings; a stored text that does not
    // convert (a real where an integer belongs, another locale's real, a damaged font text) gives
    // that value's built-in default, so a new label format can always be made.
    TJOBINFO();

    QString className() const override { return QStringLiteral("TJOBINFO"); }
    const PropertyTable& properties() const override;

    Micrometre MUBORDERLEFT = 2000; // inset of border line and text box from the label's left edge
    Micrometre MUBORDERTOP = 2000;
    Micrometre MUBORDERRIGHT = 2000;
    Micrometre MUBORDERBOTTOM = 2000;
    Micrometre MUBORDERWIDTH = 100; // width of the border line
    qint32 BORDERCOLOR = 0;
    qint32 TEXTALIGNVERT = 1; // text block: 0 top, 1 centre, 2 bottom
    qint32 TEXTALIGNHORIZ = 1; // text block: 0 left, 1 centre, 2 right
    qint32 TEXTJUSTIFY = 0; // each line within the block: 0 left, 1 centre, 2 right
    bool TEXTSHRINKTOFIT = true;
    bool SHOWBORDER = false;
    TFont FONT; // the label font (owned)
    bool ShowPic = true;
    bool FitToLabel = true;
    bool KeepRatio = false;
    double PicPCLeft = 0.0; // percent of the label's width, used when UsePicPCLeft
    double PicPCTop = 0.0; // percent of the label's height, used when UsePicPCTop
    double PicPCWidth = 100.0; // percent of the label's width, used when UsePicPCWidth
    double PicPCHeight = 100.0; // percent of the label's height, used when UsePicPCHeight
    bool UsePicPCLeft = false;
    bool UsePicPCTop = false;
    bool UsePicPCWidth = false;
    bool UsePicPCHeight = false;
    qint32 PicAlignVert = 1; // picture: 0 top, 1 centre, 2 bottom
    qint32 PicAlignHoriz = 1; // picture: 0 left, 1 centre, 2 right
};
