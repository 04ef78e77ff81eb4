#include "converterfixture.h"
#include "optionfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

namespace {

TEST(OptionFile, Values)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QChar delimiter;
        QString header;
    };
    const Case cases[] = {
        { "semicolon", "[Options]\r\nDelimiter=;\r\n", u';', {} },
        { "header holding commas", "[Options]\nHeaderToAdd=Title,Name,Street\n", u',',
            "Title,Name,Street" },
        { "two characters", "[Options]\nDelimiter=;;\n", u',', {} },
        { "empty", "[Options]\nDelimiter=\n", u',', {} },
        { "quotation mark", "[Options]\nDelimiter=\"\n", u',', {} },
        { "tab in quotes", "[Options]\nDelimiter=\"\t\"\n", u'\t', {} },
        { "blanks around", "[ options ]\n  delimiter =  |  \n", u'|', {} },
        { "other section", "[Other]\nDelimiter=;\n[Options]\nHeaderToAdd=a,b\n", u',', "a,b" },
        { "first of two", "[Options]\nDelimiter=;\nDelimiter=|\n", u';', {} },
        { "comment line", "[Options]\n;Delimiter=|\nHeaderToAdd=x;y\n", u',', "x;y" },
        { "BOM", "\xEF\xBB\xBF[Options]\nDelimiter=;\n", u';', {} },
        { "no section", "Delimiter=;\n", u',', {} },
        { "empty file", "", u',', {} },
    };
    for (const Case& c : cases) {
        const FieldsmithOptions options = parseOptionFile(c.bytes);
        EXPECT_EQ(options.delimiter, c.delimiter) << c.what;
        EXPECT_EQ(options.headerToAdd, c.header) << c.what;
    }
}

class OptionFileLookup : public ConverterTest { };

TEST_F(OptionFileLookup, ProgramFolderFirstThenBesideTheProgram)
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/Fieldsmith.Ini";
    ASSERT_FALSE(QFile::exists(besideProgram));
    EXPECT_EQ(optionFilePath(), QString());
    const FieldsmithOptions defaults = readOptionFile(optionFilePath());
    EXPECT_EQ(defaults.delimiter, u',');
    EXPECT_EQ(defaults.headerToAdd, QString());
    EXPECT_EQ(readOptionFile(tempPath("missing.ini")).delimiter, u',');

    writeOptions("[Options]\nDelimiter=;\n");
    EXPECT_EQ(optionFilePath(), programFolder() + "Fieldsmith.Ini");
    EXPECT_EQ(readOptionFile(optionFilePath()).delimiter, u';');
    // The name is exact: Linux file names keep their case.
    QFile::rename(programFolder() + "Fieldsmith.Ini", programFolder() + "fieldsmith.ini");
    EXPECT_EQ(optionFilePath(), QString());
}

// A FIFO or a folder under the option file's name gives the defaults at once: a plain open of a
// FIFO would wait for a writer that never comes.
TEST_F(OptionFileLookup, NoRegularFileGivesTheDefaultsWithoutWaiting)
{
    const QString fifo = tempPath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = tempPath("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : { fifo, folder }) {
        QElapsedTimer timer;
        timer.start();
        const FieldsmithOptions options = readOptionFile(path);
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(options.delimiter, u',');
        EXPECT_EQ(options.headerToAdd, QString());
    }
}

}
