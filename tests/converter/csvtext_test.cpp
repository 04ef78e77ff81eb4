#include "csvtext.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

namespace {

QStringList split(const QString& line, char32_t delimiter = U',')
{
    QStringList fields;
    SplitCsvLine(line, fields, delimiter);
    return fields;
}

TEST(SplitCsvLine, FieldsByTheQuotingRules)
{
    struct Case {
        QString line;
        QStringList fields;
    };
    const Case cases[] = {
        { "a,b,c", { "a", "b", "c" } },
        { "a,,b", { "a", "", "b" } },
        { ",a", { "", "a" } },
        { "a,b,", { "a", "b" } },
        { "a,,", { "a", "" } },
        { ",", { "" } },
        { "", {} },
        { "\"a,b\",c", { "a,b", "c" } },
        { "\"say \"\"hi\"\"\",x", { "say \"hi\"", "x" } },
        { "\"\",x", { "", "x" } },
        { "\"a\",", { "a" } },
        { "\"ab\"cd,e", { "ab", "e" } },
        { " \"a\",b", { " \"a\"", "b" } },
        { "a\"b,c", { "a\"b", "c" } },
        { "\"abc", { "abc" } },
        { "\"\"\"\"", { "\"" } },
        { "\"a\"\"", { "a\"" } },
        { "\"1\r\n2\",x", { "1\r\n2", "x" } },
        { " a , b ", { " a ", " b " } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.line), c.fields) << c.line.toStdString();
    // The list is emptied first.
    QStringList fields { "old" };
    SplitCsvLine(u"x", fields, u',');
    EXPECT_EQ(fields, QStringList { "x" });
}

TEST(SplitCsvLine, OtherDelimiter)
{
    EXPECT_EQ(split("a;b,c", u';'), (QStringList { "a", "b,c" }));
    EXPECT_EQ(split("\"x;y\";z;", u';'), (QStringList { "x;y", "z" }));
    EXPECT_EQ(split("a\tb", u'\t'), (QStringList { "a", "b" }));
    // An emoji is one character of two UTF-16 units. Its neighbour U+1F601 shares the first unit
    // and is text; inside quotation marks the emoji is text too.
    EXPECT_EQ(split(QStringLiteral("a\U0001F600b\U0001F601c\U0001F600\"x\U0001F600y\"\U0001F600"),
                  U'\U0001F600'),
        (QStringList { "a", QStringLiteral("b\U0001F601c"), QStringLiteral("x\U0001F600y") }));
}

// The joining as first described: count again after every join. The reader must give the same.
void rejoinByRecounting(QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size();) {
        if (lines[i].count(u'"') % 2 != 0 && i + 1 < lines.size()) {
            lines[i] = lines[i] + "\r\n" + lines[i + 1];
            lines.removeAt(i + 1);
        } else {
            ++i;
        }
    }
}

// The lines the open reads from a file's bytes.
QStringList fileLines(const QByteArray& bytes)
{
    QStringList lines;
    ByteLineReader reader(bytes);
    QByteArrayView line;
    while (reader.next(line))
        lines.append(QString::fromUtf8(line));
    return lines;
}

TEST(RejoinQuotedLines, Examples)
{
    QStringList lines { "1,\"Main", "Street\",X", "2,Y" };
    RejoinQuotedLines(lines);
    EXPECT_EQ(lines, (QStringList { "1,\"Main\r\nStreet\",X", "2,Y" }));
    EXPECT_EQ(split(lines[0]), (QStringList { "1", "Main\r\nStreet", "X" }));

    // An odd line followed only by the last line is joined with it; a last odd line stays.
    lines = QStringList { "a", "b\"", "c" };
    RejoinQuotedLines(lines);
    EXPECT_EQ(lines, (QStringList { "a", "b\"\r\nc" }));
    lines = QStringList { "a", "b\"" };
    RejoinQuotedLines(lines);
    EXPECT_EQ(lines, (QStringList { "a", "b\"" }));

    // A stray quotation mark in an unquoted field starts a join too.
    lines = QStringList { "a,5\"", "b,6\"" };
    RejoinQuotedLines(lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(split(lines[0]), (QStringList { "a", "5\"\r\nb", "6\"" }));

    // One line with three marks joins until the count is even again.
    lines = QStringList { "\"a\"\"", "b", "c\"", "d" };
    RejoinQuotedLines(lines);
    EXPECT_EQ(lines, (QStringList { "\"a\"\"\r\nb\r\nc\"", "d" }));
}

TEST(RejoinQuotedLines, SameAsRecountingAndAsTheReader)
{
    // Random lines of quotation marks, letters, a character of two bytes in UTF-8 and line ends of
    // all three kinds.
    QRandomGenerator random(20261215);
    const QString alphabet = QString::fromUtf8("ab,\"\"\r\n\n\r\xC3\xA9");
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random.bounded(alphabet.size()))];
        QStringList expected = splitTextLines(text);
        rejoinByRecounting(expected);
        QStringList joined = splitTextLines(text);
        RejoinQuotedLines(joined);
        EXPECT_EQ(joined, expected) << text.toStdString();
        EXPECT_EQ(fileLines(text.toUtf8()), expected) << text.toStdString();
    }
}

TEST(RejoinQuotedLines, StrayMarkInALargeFileStaysFast)
{
    // One stray mark at the top joins the whole rest of the file into one line. The reader looks at
    // each byte once and copies it once into the joined line; counting again after every join
    // would look at the joined line once per line joined, a hundred thousand times here.
    QByteArray bytes = "h,\"\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "name " + QByteArray::number(i) + ",street,town\n";
    ByteLineReader reader(bytes);
    QByteArrayView line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.size(), bytes.size() + 100000 - 1); // each LF but the last as CR LF
    EXPECT_FALSE(reader.next(line));
    EXPECT_LE(reader.bytesExamined(), 2 * bytes.size());

    QStringList lines = splitTextLines(QString::fromUtf8(bytes));
    RejoinQuotedLines(lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(fileLines(bytes), lines);
}

TEST(SplitTextLines, LineEnds)
{
    EXPECT_EQ(splitTextLines(u"a\r\nb\nc\rd"), (QStringList { "a", "b", "c", "d" }));
    EXPECT_EQ(splitTextLines(u"a\n"), QStringList { "a" });
    EXPECT_EQ(splitTextLines(u"a\n\n"), (QStringList { "a", "" }));
    EXPECT_EQ(splitTextLines(u"a\n\rb"), (QStringList { "a", "", "b" }));
    EXPECT_EQ(splitTextLines(u""), QStringList());
    EXPECT_EQ(splitTextLines(u"\n"), QStringList { "" });
}

TEST(DecodeText, Utf8BomAndWindows1252)
{
    EXPECT_EQ(decodeText("Z\xC3\xBCrich"), QString::fromUtf8("Z\xC3\xBCrich"));
    EXPECT_EQ(decodeText("\xEF\xBB\xBFName"), QStringLiteral("Name"));
    // Not valid UTF-8: the whole file is Windows-1252, also its bytes 0x80 to 0x9F.
    EXPECT_EQ(decodeText("Z\xFCrich \x80 \x93q\x94 \xE9"),
        QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC3\xA9"));
    // A UTF-8 sequence cut off at the end is not UTF-8.
    EXPECT_EQ(decodeText("ab\xC3"), QString::fromUtf8("ab\xC3\x83"));
    EXPECT_EQ(decodeText("\xEF\xBB\xBF"), QString());
    // Only the one mark at the very start is skipped: a second one, or one later on, is text.
    EXPECT_EQ(decodeText("\xEF\xBB\xBF\xEF\xBB\xBFName"), QChar(0xFEFF) + QString("Name"));
    // The first mark is skipped also when the rest is Windows-1252, which reads a later one as
    // its three characters.
    EXPECT_EQ(decodeText("\xEF\xBB\xBFN\xE9\n\xEF\xBB\xBF"),
        QString::fromUtf8("N\xC3\xA9\n\xC3\xAF\xC2\xBB\xC2\xBF"));
    EXPECT_EQ(decodeText("A\n\xEF\xBB\xBF"), QString("A\n") + QChar(0xFEFF));
}

TEST(FieldNames, CleaningAndNumbering)
{
    struct Case {
        QString header;
        QStringList names;
    };
    const Case cases[] = {
        { "First Name,E-mail,Tel.", { "FirstName", "Email", "Tel" } },
        { QString::fromUtf8("Stra\xC3\x9F"
                            "e,Caf\xC3\xA9"),
            { "Strae", "Caf" } },
        { "Name,#,#", { "Name", "", "3" } },
        { "Name,City,,", { "Name", "City" } },
        { "Name,name,NAME", { "Name", "name2", "NAME3" } },
        { "Tel,Tel,Tel2", { "Tel", "Tel2", "Tel23" } },
        // Numbering made A3 twice; it goes on until all differ.
        { "A3,A,A", { "A3", "A", "A33" } },
        // An empty field before a named one keeps its column, as a name cleaned to empty does.
        { "Name,,City", { "Name", "", "City" } },
        { ",,City,,", { "", "2", "City" } },
        { ",,", {} },
        { "\"Post, code\",x", { "Postcode", "x" } },
    };
    for (const Case& c : cases) {
        QStringList fields;
        SplitCsvLine(c.header, fields, u',');
        const QStringList names = makeFieldNames(fields);
        EXPECT_EQ(names, c.names) << c.header.toStdString();
        for (qsizetype i = 0; i < names.size(); ++i)
            for (qsizetype j = i + 1; j < names.size(); ++j)
                EXPECT_NE(names[i].toLower(), names[j].toLower()) << c.header.toStdString();
    }
    EXPECT_EQ(KeepAlphaNumeric(u"a-B_9 \u00e9z"), QStringLiteral("aB9z"));
}

// Numbering looks at each name a few times a pass, however many are equal: comparing each name
// with every later one would look at a hundred million pairs here.
TEST(FieldNames, ManyEqualNamesStayDistinctAndFast)
{
    constexpr int count = 20000;
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << (i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("A%1").arg(i % 7));
    qsizetype steps = 0;
    const QStringList names = makeFieldNames(fields, &steps);
    ASSERT_EQ(names.size(), fields.size());
    QSet<QString> seen;
    for (const QString& n : names)
        seen.insert(n.toLower());
    EXPECT_EQ(seen.size(), names.size());
    EXPECT_LE(steps, 10 * count) << steps;

    // Every name the same: one pass numbers them all, and tells that they now differ.
    steps = 0;
    const QStringList same = makeFieldNames(QStringList(count, QStringLiteral("Name")), &steps);
    EXPECT_EQ(same[1], "Name2");
    EXPECT_EQ(same.last(), QString("Name%1").arg(count));
    EXPECT_LE(steps, 5 * count) << steps;
}
}
