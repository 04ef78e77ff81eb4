#include "labeltemplate.h"

#include <algorithm>

namespace {
qint64 floorDiv(qint64 a, qint64 b) // b > 0
{
    const qint64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The highest index i in [0, count) with start + i * pitch < point < start + i * pitch + size,
// or -1. The indices that hold the point form one run, as both edges move the same way with i,
// so the run's top end is found from one edge and checked against the other.
qint64 lastCellHolding(qint64 point, qint64 start, qint64 size, qint64 pitch, qint64 count)
{
    if (count <= 0 || size <= 0)
        return -1;
    const qint64 a = point - start; // need a - size < i * pitch < a
    qint64 i = count - 1;
    if (pitch > 0)
        i = std::min(i, floorDiv(a - 1, pitch)); // largest i with i * pitch < a
    else if (pitch < 0)
        i = std::min(i, floorDiv(size - a - 1, -pitch)); // largest i with i * pitch > a - size
    if (i < 0)
        return -1;
    const qint64 offset = i * pitch;
    return (a - size < offset && offset < a) ? i : -1;
}
}

void TTEMPLATE::SETLANDSCAPE(bool value)
{
    if (value == LANDSCAPE)
        return;
    ALTERED = true;
    LANDSCAPE = value;
}

qint32 TTEMPLATE::GetTemplateNumFromMuXY(Micrometre x, Micrometre y) const
{
    const qint64 c
        = lastCellHolding(x, MULEFT, MULABELWIDTH, qint64(MULABELWIDTH) + MUHGAP, NUMACROSS);
    const qint64 r
        = lastCellHolding(y, MUTOP, MULABELHEIGHT, qint64(MULABELHEIGHT) + MUVGAP, NUMDOWN);
    if (c < 0 || r < 0)
        return -1;
    return saturate32(r * NUMACROSS + c);
}

const PropertyTable& TTEMPLATE::properties() const
{
    using T = TTEMPLATE;
    static const PropertyTable table = {
        integerProperty<T>("PAPERMUWIDTH", &T::PAPERMUWIDTH),
        integerProperty<T>("PAPERMUHEIGHT", &T::PAPERMUHEIGHT),
        integerProperty<T>("NUMACROSS", &T::NUMACROSS),
        integerProperty<T>("NUMDOWN", &T::NUMDOWN),
        integerProperty<T>("MULEFT", &T::MULEFT),
        integerProperty<T>("MUTOP", &T::MUTOP),
        integerProperty<T>("MULABELWIDTH", &T::MULABELWIDTH),
        integerProperty<T>("MULABELHEIGHT", &T::MULABELHEIGHT),
        integerProperty<T>("MUHGAP", &T::MUHGAP),
        integerProperty<T>("MUVGAP", &T::MUVGAP),
        { QStringLiteral("LANDSCAPE"), PropertyType::Boolean, std::nullopt,
            [](const TBASECONTROL& o) { return PropertyValue(static_cast<const T&>(o).LANDSCAPE); },
            [](TBASECONTROL& o, const PropertyValue& v) {
                static_cast<T&>(o).SETLANDSCAPE(std::get<bool>(v));
            },
            {} },
        textProperty<T>("FULLFILENAME", &T::FULLFILENAME),
    };
    return table;
}
