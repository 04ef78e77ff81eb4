#include "datalines.h"
#include "textcodec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The data-line reader decodes in place for speed; it must still follow the one rule of the text
// files, byte for byte, as decodeText gives it.
TEST(DataLines, DecodesAsTheTextFileRule)
{
    const QByteArray cases[] = {
        "Name",
        "\xEF\xBB\xBFName",
        "\xEF\xBB\xBF\xEF\xBB\xBFName",
        "Z\xC3\xBCrich \xE2\x82\xAC",
        "\xEF\xBB\xBFZ\xC3\xBCrich",
        "Z\xFCrich \x80 \x93q\x94",
        "\xEF\xBB\xBF\xE9t\xE9",
        "ab\xC3",
        "\xEF\xBBx",
        "A\xEF\xBB\xBF",
        "\x81\x9D",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        DataLines lines;
        lines.assign(QByteArray(bytes));
        ASSERT_EQ(lines.lineCount(), 1);
        EXPECT_EQ(lines.line(0), decodeText(bytes));
        QStringList record;
        lines.appendRecord(0, record);
        EXPECT_EQ(record, QStringList { decodeText(bytes) });
    }
}

// A long Windows-1252 text holding every byte but the line ends and NUL, in runs of letters above
// 0x7F and of ASCII of every length, in lines that start anywhere in a 16-byte step of the
// conversion: every line and record as the byte-by-byte rule gives them.
TEST(DataLines, EveryWindows1252ByteIsConvertedInPlace)
{
    std::mt19937 random(1252);
    QByteArray bytes;
    QList<QByteArray> expectedLines;
    for (int line = 0; line < 400; ++line) {
        QByteArray text;
        const int length = 1 + int(random() % 70);
        for (int k = 0; k < length; ++k) {
            const bool high = (k / (1 + line % 9)) % 2 == 0;
            char c = high ? char(0x80 + random() % 128) : char(0x20 + random() % 95);
            text += c;
        }
        bytes += text;
        expectedLines.append(text);
        bytes += (line % 5 == 4) ? "\r\n\r\n" : "\r\n";
        if (line % 5 == 4)
            expectedLines.append(QByteArray());
    }
    DataLines lines;
    lines.assign(QByteArray(bytes));
    ASSERT_EQ(lines.lineCount(), expectedLines.size());
    for (qsizetype i = 0; i < expectedLines.size(); ++i)
        ASSERT_EQ(lines.line(i), decodeWindows1252(expectedLines[i])) << i;
    ASSERT_EQ(lines.recordCount(), 80);
    QStringList record;
    lines.appendRecord(79, record);
    QStringList expectedRecord;
    for (qsizetype i = expectedLines.size() - 6; i < expectedLines.size() - 1; ++i)
        expectedRecord.append(decodeWindows1252(expectedLines[i]));
    EXPECT_EQ(record, expectedRecord);
}

TEST(DataLines, AMarkAtTheStartOfALaterLineIsText)
{
    DataLines lines;
    lines.assign(QByteArray("\xEF\xBB\xBF"
                            "A\r\n\xEF\xBB\xBF"
                            "B\n\n\xEF\xBB\xBF\xEF\xBB\xBF"
                            "C"));
    const QString feff(QChar(0xFEFF));
    ASSERT_EQ(lines.lineCount(), 4);
    EXPECT_EQ(lines.line(0), "A");
    EXPECT_EQ(lines.line(1), feff + "B");
    EXPECT_EQ(lines.line(3), feff + feff + "C");
    QStringList record;
    lines.appendRecord(1, record);
    EXPECT_EQ(record, QStringList { feff + feff + "C" });
}

}
