#pragma once

#include <QString>

// How much of one line of label text is ever measured or shown. A label data file may hold a line
// of gigabytes; only its start can ever be seen in a label, so both the data file reader and the
// renderer cut such a line by the same rule. Lengths count UTF-16 code units, as QString does.
namespace SeenLine {
// Lines up to this length are fitted as they stand; the renderer never measures them first.
inline constexpr qsizetype firstCut = 4096;
// The renderer tries each cut at this many times the one before (firstCut, 16384, 65536, ...).
inline constexpr qsizetype cutGrowth = 4;
// The last cut the renderer would try, far beyond what a label shows (a few centimetres of
// one-point type hold a few hundred characters; only characters without width could make more
// fit), so the data file reader keeps no more of any line. The renderer's result for a line
// differs only where every cut up to this one would have fitted.
inline constexpr qsizetype lastCut
    = firstCut * cutGrowth * cutGrowth * cutGrowth * cutGrowth; // 1,048,576
// The length of the first n units of text, one more where the n-th is the first half of a
// surrogate pair, so that no character is split; text's own length when it is no longer.
inline qsizetype cutLength(const QString& text, qsizetype n)
{
    if (n >= text.size())
        return text.size();
    return n > 0 && text.at(n - 1).isHighSurrogate() ? n + 1 : n;
}
}
