#include "csvtable.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Read {
    CsvOpenResult result;
    CsvTable table;
};

Read read(const QByteArray& bytes, const FieldsmithOptions& options = {})
{
    Read r;
    r.result = readCsv(bytes, options, r.table);
    return r;
}

QStringList row(const CsvTable& table, int r)
{
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c)
        cells << table.cell(r, c);
    return cells;
}

TEST(ReadCsv, Stops)
{
    FieldsmithOptions withHeader;
    withHeader.headerToAdd = "Title,Name";
    struct Case {
        const char* what;
        QByteArray bytes;
        FieldsmithOptions options;
        CsvOpenResult result;
    };
    const Case cases[] = {
        { "empty file", "", {}, CsvOpenResult::StopNoLines },
        { "only a header", "Name,City\r\n", {}, CsvOpenResult::StopNoRecords },
        { "empty header line", "\r\nBob,Leeds\r\n", {}, CsvOpenResult::StopEmptyHeader },
        { "header of empty fields", ",,\r\nBob,Leeds\r\n", {}, CsvOpenResult::StopEmptyHeader },
        { "empty file with header", "", withHeader, CsvOpenResult::StopNoRecords },
        { "one line with header", "Mr,Smith", withHeader, CsvOpenResult::Ok },
        { "BOM only", "\xEF\xBB\xBF", {}, CsvOpenResult::StopNoLines },
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes, c.options).result, c.result) << c.what;
}

TEST(ReadCsv, RecordsUnderTheirNames)
{
    const Read r
        = read("Name,City,,\r\nBob,Leeds,x,y\r\nAnn\r\n\r\n\"Cy, Jr\",\"York\r\nNorth\"\n");
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(r.table.names(), (QStringList { "Name", "City" }));
    ASSERT_EQ(r.table.rowCount(), 4);
    EXPECT_EQ(row(r.table, 0), (QStringList { "Bob", "Leeds" })); // extra fields dropped
    EXPECT_EQ(row(r.table, 1), (QStringList { "Ann", "" })); // missing field empty
    EXPECT_EQ(row(r.table, 2), (QStringList { "", "" })); // empty line: a row of empty cells
    EXPECT_EQ(row(r.table, 3), (QStringList { "Cy, Jr", "York\r\nNorth" }));
    EXPECT_EQ(r.table.cell(4, 0), QStringView());
    EXPECT_EQ(r.table.cell(0, 2), QStringView());
}

TEST(ReadCsv, EmptyHeaderFieldKeepsItsColumn)
{
    const Read r = read("Name,,City\nBob,x,Leeds\n");
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(r.table.names(), (QStringList { "Name", "", "City" }));
    EXPECT_EQ(row(r.table, 0), (QStringList { "Bob", "x", "Leeds" }));
}

TEST(ReadCsv, OptionFileHeaderAndDelimiter)
{
    FieldsmithOptions options;
    options.headerToAdd = "Title,Name";
    Read r = read("Mr,Smith\r\nMrs,\"Jones\r\n", options);
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(r.table.names(), (QStringList { "Title", "Name" }));
    ASSERT_EQ(r.table.rowCount(), 2);
    EXPECT_EQ(row(r.table, 0), (QStringList { "Mr", "Smith" }));
    EXPECT_EQ(row(r.table, 1), (QStringList { "Mrs", "Jones" }));

    // The header from the options takes no part in the joining: its odd mark joins nothing.
    options.headerToAdd = "A\",B";
    r = read("1,2\n3,4\n", options);
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(r.table.rowCount(), 2);

    options = {};
    options.delimiter = u';';
    r = read("A;B\na;b,c\n", options);
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(row(r.table, 0), (QStringList { "a", "b,c" }));
}

TEST(ReadCsv, Windows1252File)
{
    const Read r = read("Name\r\nJos\xE9 M\xFCller \x80\r\n");
    ASSERT_EQ(r.result, CsvOpenResult::Ok);
    EXPECT_EQ(r.table.cell(0, 0), QString::fromUtf8("Jos\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC"));
}

// The file is split line by line from its bytes and checked for UTF-8 in pieces of a megabyte: a
// character across a piece's end, a byte that breaks UTF-8 far into the file, a U+FEFF after the
// start and characters beyond the Basic Multilingual Plane decide as a decoding of the whole file
// would.
TEST(ReadCsv, EncodingIsDecidedForTheWholeFile)
{
    const QByteArray filler((1 << 20) - 8, 'x');
    struct Case {
        const char* what;
        QByteArray bytes;
        QString lastCell;
    };
    const Case cases[] = {
        { "UTF-8 across a piece", "A\n" + filler + "\n\xE2\x82\xAC\xF0\x9F\x98\x80,z\n",
            QString::fromUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80") },
        { "a broken byte far in", "A\n\xC3\xA9\n" + filler + filler + "\n\xE9\n",
            QString::fromUtf8("\xC3\xA9") },
        { "a byte-order mark within",
            "\xEF\xBB\xBF"
            "A\n\xEF\xBB\xBFq\n",
            QChar(0xFEFF) + QString("q") },
        { "a cut sequence at the end", "A\nb\n\xE2\x82",
            QString::fromUtf8("\xC3\xA2\xE2\x80\x9A") },
    };
    for (const Case& c : cases) {
        const Read r = read(c.bytes);
        ASSERT_EQ(r.result, CsvOpenResult::Ok) << c.what;
        EXPECT_EQ(r.table.names().first(), "A") << c.what;
        EXPECT_EQ(r.table.cell(r.table.rowCount() - 1, 0), c.lastCell) << c.what;
    }
    // The first record of the broken file keeps its bytes as Windows-1252 characters.
    EXPECT_EQ(read(cases[1].bytes).table.cell(0, 0), QString::fromUtf8("\xC3\x83\xC2\xA9"));
}

// The cells are split from the file's bytes and written over the lines already read: quoted and
// doubled marks, a delimiter of two bytes in UTF-8 (one in Windows-1252), and joined lines, which
// gain a CR at every lone LF and can outgrow the bytes they were read from.
TEST(ReadCsv, CellsFromTheBytes)
{
    FieldsmithOptions section;
    section.delimiter = u'\u00a7';
    FieldsmithOptions headed;
    headed.headerToAdd = "A";
    struct Case {
        const char* what;
        QByteArray bytes;
        FieldsmithOptions options;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        { "quoting", "A,B,C\n\"say \"\"hi\"\"\",\"a,b\"x,\"\"\n\"\"\"\"\n", {},
            { { "say \"hi\"", "a,b", "" }, { "\"", "", "" } } },
        { "two-byte delimiter, UTF-8",
            "A\xC2\xA7"
            "B\n\"x\xC2\xA7y\"\xC2\xA7\xC3\xA9\xC2\xA7z\n",
            section, { { QString::fromUtf8("x\xC2\xA7y"), QString::fromUtf8("\xC3\xA9") } } },
        { "the same in Windows-1252",
            "A\xA7"
            "B\n\"x\xA7y\"\xA7\xE9\xA7z\n",
            section, { { QString::fromUtf8("x\xC2\xA7y"), QString::fromUtf8("\xC3\xA9") } } },
        { "joined lines outgrow their bytes", "x\"\na\nb\nc\"\nq\n\"1\n2\",\"\"\"\n", headed,
            { { "x\"\r\na\r\nb\r\nc\"" }, { "q" }, { "1\r\n2" } } },
        { "joined at CR LF", "A,B\r\n\"1\r\n2\",3\r\n4,5\r\n", {},
            { { "1\r\n2", "3" }, { "4", "5" } } },
    };
    for (const Case& c : cases) {
        const Read r = read(c.bytes, c.options);
        ASSERT_EQ(r.result, CsvOpenResult::Ok) << c.what;
        QList<QStringList> rows;
        for (int i = 0; i < r.table.rowCount(); ++i)
            rows << row(r.table, i);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(CsvTable, EditsAndBlank)
{
    Read r = read("A,B\n1,2\n3,4\n");
    r.table.setCell(1, 0, "x");
    r.table.setCell(9, 0, "ignored");
    EXPECT_EQ(row(r.table, 1), (QStringList { "x", "4" }));
    r.table.blank();
    EXPECT_EQ(r.table.columnCount(), 2);
    EXPECT_EQ(r.table.rowCount(), 2);
    EXPECT_EQ(r.table.names(), (QStringList { "", "" }));
    EXPECT_EQ(row(r.table, 1), (QStringList { "", "" }));
}

// The open reads the file as readCsv reads bytes, and nothing but a regular file.
TEST(OpenCsvFile, ReadsARegularFileOnly)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("names.csv");
    ASSERT_TRUE(writeFileBytes(file, "\xEF\xBB\xBFName;Town\r\nAnna;Z\xFCrich\r\n"));
    CsvTable table;
    ASSERT_EQ(openCsvFile(file, { u';', QString() }, table), CsvOpenResult::Ok);
    EXPECT_EQ(table.names(), (QStringList { "Name", "Town" }));
    EXPECT_EQ(row(table, 0), (QStringList { "Anna", QString::fromUtf8("Z\xC3\xBCrich") }));

    ASSERT_TRUE(QDir().mkpath(temp.filePath("folder.csv")));
    for (const QString& path : { temp.filePath("missing.csv"), temp.filePath("folder.csv") }) {
        CsvTable untouched;
        EXPECT_EQ(openCsvFile(path, {}, untouched), CsvOpenResult::CannotOpen);
        EXPECT_EQ(untouched.rowCount(), 0);
    }
}

}
