#pragma once

#include "component.h"
#include "units.h"

#include <QString>

// The sheet template: paper size and the grid of labels on it, in micrometres from the paper's
// top-left corner. The label at column c, row r covers x from MULEFT + c x (MULABELWIDTH + MUHGAP)
// to that plus MULABELWIDTH, and y likewise with MUTOP, MULABELHEIGHT and MUVGAP; its sheet
// position is r x NUMACROSS + c. Members are in stream order and named as the stored properties.
class TTEMPLATE : public TBASECONTROL {
public:
    // One label the size of an empty paper: paper 0 by 0, 1 by 1 labels of size 0, portrait.
    TTEMPLATE() = default;

    QString className() const override { return QStringLiteral("TTEMPLATE"); }
    const PropertyTable& properties() const override;

    // The writer of LANDSCAPE (also when read from a stream): a different value marks the template
    // changed; an equal one changes nothing.
    void SETLANDSCAPE(bool value);

    // The sheet position of the label whose inside holds the point (x, y), or -1 for a point on an
    // edge, in a gap, off the grid or when a count is 0 or less. Where labels overlap, the highest
    // column wins, and within it the highest row. Computed in 64 bits without walking the grid, so
    // any stored counts and lengths are answered at once.
    qint32 GetTemplateNumFromMuXY(Micrometre x, Micrometre y) const;

    Micrometre PAPERMUWIDTH = 0; // as the sheet is drawn; orientation never swaps it
    Micrometre PAPERMUHEIGHT = 0;
    qint32 NUMACROSS = 1;
    qint32 NUMDOWN = 1;
    Micrometre MULEFT = 0; // paper's left edge to the first column
    Micrometre MUTOP = 0; // paper's top edge to the first row
    Micrometre MULABELWIDTH = 0;
    Micrometre MULABELHEIGHT = 0;
    Micrometre MUHGAP = 0; // between neighbouring columns; negative gaps overlap
    Micrometre MUVGAP = 0; // between neighbouring rows
    bool LANDSCAPE = false; // orientation given to the printer; write through SETLANDSCAPE
    QString FULLFILENAME; // path recorded in the template file; empty when never saved

    // Not stored: changed since created, opened or saved.
    bool ALTERED = false;
};
