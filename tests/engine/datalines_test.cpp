#include "datalines.h"
#include "textcodec.h"

#include <gtest/gtest.h>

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
