#pragma once

#include <QByteArrayView>
#include <QString>

// The decoding of 8-bit text that both programs read: files made on Windows hold its code page,
// Windows-1252, which differs from Latin-1 only in the bytes 0x80 to 0x9F.

// The characters of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control of the same value, as Windows itself converts
// them, so that no byte is lost and the text can be turned back into the same bytes.
inline constexpr char16_t windows1252High[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// The character of one Windows-1252 byte; every character lies in the Basic Multilingual Plane.
constexpr char16_t windows1252Char(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? windows1252High[b - 0x80] : char16_t(b);
}

// The bytes as Windows-1252 text, one character a byte.
QString decodeWindows1252(QByteArrayView bytes);

// Bytes that are valid UTF-8 as a whole are read as UTF-8, a byte-order mark at their start
// dropped; any others are read as Windows-1252 as a whole, so no character is lost either way.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

// The rule for the text files both programs read (a label data file, a CSV file, an option file):
// one UTF-8 byte-order mark at the very start is skipped, also when the rest is then read as
// Windows-1252; the rest is read as UTF-8 when it is valid UTF-8 and as Windows-1252 as a whole
// otherwise. Every other character, a U+FEFF further on included, is kept.
inline constexpr QByteArrayView utf8ByteOrderMark("\xEF\xBB\xBF");
QString decodeText(QByteArrayView bytes);
