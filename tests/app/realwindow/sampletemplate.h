#pragma once

#include "labeltemplate.h"

// The geometry of the sample sheet in examples/A4-3x7.VNT, in micrometres.
inline void applySampleSheet(TTEMPLATE& t)
{
    t.PAPERMUWIDTH = 210000;
    t.PAPERMUHEIGHT = 297000;
    t.NUMACROSS = 3;
    t.NUMDOWN = 7;
    t.MULEFT = 7200;
    t.MUTOP = 15150;
    t.MULABELWIDTH = 63500;
    t.MULABELHEIGHT = 38100;
    t.MUHGAP = 2500;
    t.MUVGAP = 0;
}
