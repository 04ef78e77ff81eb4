/*
 * Checks parseCommandLine, which turns the program's parameters into either a job path or a
 * template-and-data pair, and isExistingFile, which judges real paths. Instead of touching the
 * disk, parseCommandLine gets a caller-given predicate telling which paths exist, so each case
 * controls exactly what is present. A parameterised table runs every case through one test body.
 * Further tests check that long paths survive whole, that the reading grows linearly (through an
 * optional counter of characters read), and that only regular files pass isExistingFile.
 */
#include "commandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {
// One table row: a label printed on failure, the words given, and the expected job, template and
// data paths; an empty template means no pair is expected.
struct CommandLineCase {
    const char* what;
    QStringList parameters;
    QString job, templ, data;
};

// The only paths the table's predicate reports as present; extensions vary in letter case on
// purpose, and "/x/t=y.vnt" serves the case where an option must begin its word.
const std::set<QString> existing = { "/jobs/My Jobs/week 1.vnj", "/jobs/a.VNJ", "/a.vnt", "/b.txt",
    "/jobs/b.VNL", "/x/t=y.vnt" };

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> { };

TEST_P(CommandLineTable, Parses)
{
    const CommandLineCase& c = GetParam();
    const CommandLine cl
        = parseCommandLine(c.parameters, [](const QString& p) { return existing.count(p) > 0; });
    EXPECT_EQ(cl.jobPath, c.job) << c.what;
    // Template and data paths are compared only when a pair is expected; otherwise just the
    // absence of a pair is checked.
    const bool pair = !c.templ.isEmpty();
    EXPECT_EQ(cl.opensTemplateAndData(), pair) << c.what;
    if (pair) {
        EXPECT_EQ(cl.templatePath, c.templ) << c.what;
        EXPECT_EQ(cl.dataPath, c.data) << c.what;
    }
}

// A 305-character path: slash, 300 letters and the extension.
const QString longPath = "/" + QString(300, u'x') + ".vnt";

// For example, "job words joined again" joins its three words with single spaces into "/jobs/My
// Jobs/week 1.vnj", which is in the set; the empty-parameter case expects nothing even though both
// options follow it.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTable,
    ::testing::Values(CommandLineCase { "nothing", {}, {}, {}, {} },
        CommandLineCase { "job words joined again", { "/jobs/My", "Jobs/week", "1.vnj" },
            "/jobs/My Jobs/week 1.vnj", {}, {} },
        CommandLineCase {
            "job in one word, any letter case", { "/jobs/a.VNJ" }, "/jobs/a.VNJ", {}, {} },
        CommandLineCase { "missing job", { "/jobs/none.vnj" }, {}, {}, {} },
        CommandLineCase { "a locked job is not taken", { "/jobs/b.VNL" }, {}, {}, {} },
        CommandLineCase { "job wins over the options", { "/jobs/a.VNJ", "/T=/a.vnt", "/D=/b.txt" },
            "/jobs/a.VNJ", {}, {} },
        CommandLineCase {
            "template and data", { "/T=/a.vnt", "/D=/b.txt" }, {}, "/a.vnt", "/b.txt" },
        CommandLineCase {
            "lower-case options", { "/t=/a.vnt", "/d=/b.txt" }, {}, "/a.vnt", "/b.txt" },
        CommandLineCase { "data first", { "/D=/b.txt", "/T=/a.vnt" }, {}, "/a.vnt", "/b.txt" },
        CommandLineCase { "data missing: nothing", { "/T=/a.vnt", "/D=/none.txt" }, {}, {}, {} },
        CommandLineCase {
            "template missing: nothing", { "/T=/none.vnt", "/D=/b.txt" }, {}, {}, {} },
        CommandLineCase { "data alone is ignored", { "/D=/b.txt" }, {}, {}, {} },
        CommandLineCase { "template alone opens nothing", { "/T=/a.vnt" }, {}, {}, {} },
        CommandLineCase { "an option only at the start of a word",
            { "/x/t=y.vnt", "/T=/a.vnt", "/D=/b.txt" }, {}, "/a.vnt", "/b.txt" },
        CommandLineCase { "a path holding /d= is no data option",
            { "/T=/a.vnt", "/x/d=/b.txt", "/D=/b.txt" }, {}, "/a.vnt", "/b.txt" },
        CommandLineCase { "the search stops at an empty parameter",
            { "/T=/a.vnt", "", "/D=/b.txt" }, {}, {}, {} }));

TEST(CommandLine, LongPathsAreKeptWhole)
{
    const QString data = "/" + QString(400, u'd') + ".txt";
    const CommandLine cl = parseCommandLine({ "/T=" + longPath, "/D=" + data },
        [&](const QString& p) { return p == longPath || p == data; });
    ASSERT_TRUE(cl.opensTemplateAndData());
    EXPECT_EQ(cl.templatePath, longPath);
    EXPECT_EQ(cl.dataPath, data);
}

// 200,000 words took half a minute when each word made the whole joined text be looked at
// again. The reading looks at each character a bounded number of times: the count of characters
// it reads grows with the command line, not with its square, whatever the line asks for.
TEST(CommandLine, TheReadingGrowsWithTheLengthOfTheLine)
{
    struct Line {
        const char* what;
        QString last; // the word after the many
        bool jobAsked;
    };
    const Line lines[] = { { "a job path of all the words", "end.vnj", true },
        { "no job path at all", "end.txt", false },
        { "options after the words", "/T=/a.vnt", false } };
    for (const Line& line : lines) {
        // Each slot receives, through parseCommandLine's third argument, the characters read for
        // 20,000 and for 200,000 words.
        qint64 readFor[2] = {};
        for (int n : { 0, 1 }) {
            const int words = n == 0 ? 20000 : 200000;
            QStringList parameters;
            for (int i = 0; i < words; ++i)
                parameters << QStringLiteral("part%1").arg(i % 100);
            parameters << line.last;
            if (line.last.startsWith("/T="))
                parameters << "/D=/b.txt";
            qint64 characters = 0;
            // Each word plus one separator, so the bound 3 * characters allows at most three reads
            // per character on average.
            for (const QString& p : parameters)
                characters += p.size() + 1;
            QStringList asked;
            const CommandLine cl = parseCommandLine(
                parameters,
                [&](const QString& p) {
                    asked << p;
                    return true;
                },
                &readFor[n]);
            EXPECT_LE(readFor[n], 3 * characters) << line.what;
            const QString joined = parameters.join(u' ');
            // Only the .vnj line makes the whole joined line a job; otherwise the predicate must
            // never even be asked about the joined text.
            EXPECT_EQ(cl.jobPath, line.jobAsked ? joined : QString()) << line.what;
            EXPECT_EQ(asked.contains(joined), line.jobAsked) << line.what;
        }
        // Ten times the words, about ten times the reading.
        EXPECT_LE(readFor[1], 11 * readFor[0]) << line.what;
    }
}

TEST(CommandLine, OnlyRegularFilesCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(isExistingFile(dir.filePath("a.txt")));
    // A directory exists but is not a regular file.
    EXPECT_FALSE(isExistingFile(dir.path()));
    EXPECT_FALSE(isExistingFile(dir.filePath("none")));
    // An empty path names no file.
    EXPECT_FALSE(isExistingFile(QString()));
    // A device exists yet is rejected as well.
    EXPECT_FALSE(isExistingFile("/dev/null"));
}
}
