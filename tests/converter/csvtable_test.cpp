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
        cells << table.cell(r, c).toString();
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
    EXPECT_EQ(
        r.table.cell(0, 0).toString(), QString::fromUtf8("Jos\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC"));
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
