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
        char32_t delimiter;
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
        // The first [Options] section holds: a second one adds nothing, not even what the first
        // left out, whatever the case of its name and whatever section stands between.
        { "second section",
            "[Options]\nDelimiter=;\n[Other]\nx=1\n[options]\nDelimiter=|\n"
            "HeaderToAdd=a,b\n",
            u';', {} },
        { "second section right after", "[Options]\nHeaderToAdd=a\n[OPTIONS]\nDelimiter=;\n", u',',
            "a" },
        // One character is one code point: an emoji is two UTF-16 units, e and a combining accent
        // two characters.
        { "emoji", "[Options]\nDelimiter=\xF0\x9F\x98\x80\n", U'\U0001F600', {} },
        { "two emoji", "[Options]\nDelimiter=\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n", u',', {} },
        { "combining accent", "[Options]\nDelimiter=e\xCC\x81\n", u',', {} },
        { "accented letter", "[Options]\nDelimiter=\xC3\xA9\n", u'\u00E9', {} },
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

// No real option file is large: beyond 1 MiB the file is not read whole (a 2 GiB file cost 6 to
// 10 GB and many seconds) and gives the defaults, telling the caller why.
TEST_F(OptionFileLookup, BeyondTheLimitIsRefusedAtOnce)
{
    QByteArray exact("[Options]\nDelimiter=;\n");
    exact += QByteArray(maxOptionFileBytes - exact.size() - 1, ' ') + '\n';
    ASSERT_EQ(exact.size(), 1 << 20);
    const QString atLimit = writeFile("limit.ini", exact);
    bool tooLarge = true;
    EXPECT_EQ(readOptionFile(atLimit, &tooLarge).delimiter, u';');
    EXPECT_FALSE(tooLarge);
    const QString overLimit = writeFile("over.ini", exact + ' ');
    EXPECT_EQ(readOptionFile(overLimit, &tooLarge).delimiter, u',');
    EXPECT_TRUE(tooLarge);

    // 2 GiB, sparse: it takes no disk, but reading it whole would.
    const QString huge = writeFile("huge.ini", "[Options]\nDelimiter=;\n");
    ASSERT_TRUE(QFile::resize(huge, qint64(2) << 30));
    QElapsedTimer timer;
    timer.start();
    const FieldsmithOptions options = readOptionFile(huge, &tooLarge);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(options.delimiter, u',');
    EXPECT_EQ(options.headerToAdd, QString());
    // Nothing read is nothing too large.
    readOptionFile(tempPath("missing.ini"), &tooLarge);
    EXPECT_FALSE(tooLarge);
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
