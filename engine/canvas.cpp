#include "canvas.h"

#include <iterator>

CanvasFont canvasFontFrom(const TFont& font)
{
    CanvasFont f;
    f.name = font.name;
    f.size = font.size();
    f.style = font.style;
    f.color = font.color;
    f.charset = font.charset;
    f.pitch = font.pitch;
    return f;
}

namespace {
// The usual desktop colours of the system colour indexes 0 to 30, in the stored byte order
// (blue * 65536 + green * 256 + red). A label printed on Linux has no theme to follow, so the
// classic values keep text in clWindowText black and the window colour white.
constexpr quint32 systemColors[] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 background (desktop)
    0xD1B499, // 2 active caption
    0xDBCDBF, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xFCF7F4, // 11 inactive border
    0xABABAB, // 12 application workspace
    0xFF9933, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x544E43, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0x000000, // 25 (unused)
    0xCC6600, // 26 hot light
    0xEAD1B9, // 27 gradient active caption
    0xF2E4D7, // 28 gradient inactive caption
    0xFF9933, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

constexpr qint32 clNone = 0x1FFFFFFF;
constexpr qint32 clDefault = 0x20000000;

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
}

QColor storedColorToQColor(qint32 color)
{
    const quint32 value = quint32(color);
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor(Qt::black);
    if (value & 0x80000000u) {
        const quint32 index = value & 0xFFu;
        return fromBgr(index < std::size(systemColors) ? systemColors[index] : 0);
    }
    return fromBgr(value & 0x00FFFFFFu);
}
