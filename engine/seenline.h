#pragma once

#include <QString>

// How much of one line of label text is ever kept, and the pieces a long line is measured and
// drawn in. A label data file may hold a line of gigabytes; only a window of it can ever be seen
// in a label, but which window depends on the whole line's width once the line is centred or
// right-aligned. Lengths count UTF-16 code units, as QString does.
namespace SeenLine {
// The data file reader keeps no more of any line than this, far beyond what a label shows (a few
// centimetres of one-point type hold a few hundred characters).
inline constexpr qsizetype lastCut = qsizetype(1) << 20; // 1,048,576
// A line longer than this is measured and drawn in pieces of about this length: the text layout
// of a million characters at once is slow, and its fixed-point widths overflow at printer sizes.
inline constexpr qsizetype pieceLength = 4096;
// The length of the first n units of text, one more where the n-th is the first half of a
// surrogate pair, so that no character is split; text's own length when it is no longer.
inline qsizetype cutLength(const QString& text, qsizetype n)
{
    if (n >= text.size())
        return text.size();
    return n > 0 && text.at(n - 1).isHighSurrogate() ? n + 1 : n;
}
}
