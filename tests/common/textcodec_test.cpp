/*
 * Tests the text decoding helpers. windows1252Char maps one byte to a character, and
 * decodeWindows1252 maps a whole buffer byte by byte. decodeUtf8OrWindows1252 takes the whole
 * input as UTF-8 when it is valid and otherwise falls back to Windows-1252 for every byte.
 * decodeText first skips one leading UTF-8 mark and then applies that same rule to the rest.
 */
#include "textcodec.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Windows1252, CharacterOfEachByte)
{
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    // Bytes below 0x80 and from 0xA0 up keep their value. 0x80 to 0x9F take their Windows-1252
    // characters, except the five unassigned ones, which keep their value too.
    const Case cases[] = {
        { 0x00, 0x0000 },
        { 'A', u'A' },
        { 0x7F, 0x007F },
        { 0x80, 0x20AC }, // euro sign
        { 0x8A, 0x0160 },
        { 0x93, 0x201C },
        { 0x96, 0x2013 },
        { 0x9F, 0x0178 },
        // Unassigned: the C1 control of the same value.
        { 0x81, 0x0081 },
        { 0x8D, 0x008D },
        { 0x8F, 0x008F },
        { 0x90, 0x0090 },
        { 0x9D, 0x009D },
        // Latin-1 from 0xA0 on.
        { 0xA0, 0x00A0 },
        { 0xE9, 0x00E9 },
        { 0xFF, 0x00FF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(windows1252Char(c.byte), c.character);
        // The single-byte function and the buffer decoder must agree on each byte.
        const char byte = char(c.byte);
        EXPECT_EQ(decodeWindows1252(QByteArrayView(&byte, 1)), QString(QChar(c.character)));
    }
}

TEST(Windows1252, NoTwoBytesShareACharacter)
{
    // Text read this way can be written back to the very bytes it came from.
    std::set<char16_t> seen;
    // insert reports false on a repeated character, so all 256 bytes must give 256 distinct
    // characters.
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(seen.insert(windows1252Char(static_cast<unsigned char>(b))).second) << b;
    // The buffer is filled with every byte value in order, so index b of the decoded text belongs
    // to byte b.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text[b].unicode(), windows1252Char(static_cast<unsigned char>(b))) << b;
}

TEST(Windows1252, Utf8WhenValidElseWindows1252Throughout)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // The choice is made for the whole input. A lone 0xFC, or a cut, overlong or surrogate
    // sequence, turns everything into Windows-1252, so a valid C3 BC before it becomes two
    // characters. Here the mark is only dropped when the input is UTF-8.
    const Case cases[] = {
        { "empty", QByteArray(), QString() },
        { "ASCII", "Name", "Name" },
        { "UTF-8", "Z\xC3\xBCrich \xE2\x82\xAC", QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC") },
        { "byte-order mark dropped from UTF-8", "\xEF\xBB\xBFx", "x" },
        { "byte-order mark before Windows-1252", "\xEF\xBB\xBF\xE9",
            QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9") },
        { "one bad byte makes all Windows-1252", "\xC3\xBC \xFC",
            QString::fromUtf8("\xC3\x83\xC2\xBC \xC3\xBC") },
        { "sequence cut at the end", "ab\xC3", QString::fromUtf8("ab\xC3\x83") },
        { "overlong form", "\xC0\xAF", QString::fromUtf8("\xC3\x80\xC2\xAF") },
        { "encoded surrogate", "\xED\xA0\x80", QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC") },
        { "unassigned bytes kept", "\x81\x9D", QString(QChar(0x81)) + QChar(0x9D) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeUtf8OrWindows1252(c.bytes), c.text);
    }
}

// The rule of the text files: the mark is skipped once, whatever the rest is read as.
TEST(TextFileRule, OneMarkSkippedThenUtf8ElseWindows1252)
{
    const QString feff(QChar(0xFEFF));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // Exactly one mark at the very start is skipped, even when the rest is Windows-1252. A second
    // mark, or one further on, stays as U+FEFF. Half a mark, or one after a space, makes its bytes
    // Windows-1252 text.
    const Case cases[] = {
        { "empty", QByteArray(), QString() },
        { "mark alone", "\xEF\xBB\xBF", QString() },
        { "mark before UTF-8", "\xEF\xBB\xBFZ\xC3\xBCrich", QString::fromUtf8("Z\xC3\xBCrich") },
        { "mark before Windows-1252", "\xEF\xBB\xBF\xE9t\xE9",
            QString::fromUtf8("\xC3\xA9t\xC3\xA9") },
        { "a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFName", feff + "Name" },
        { "a mark further on is text", "A\xEF\xBB\xBF", "A" + feff },
        { "half a mark", "\xEF\xBBx", QString::fromUtf8("\xC3\xAF\xC2\xBBx") },
        { "mark not at the start", " \xEF\xBB\xBF\xE9",
            QString::fromUtf8(" \xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeText(c.bytes), c.text);
    }
}

}
