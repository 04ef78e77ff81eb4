/*
 * Tests the converter's path from CSV bytes to label text and on to disk. A CsvTable is built with
 * readCsv. buildLabelText then walks each record in the given column order and puts columns
 * sharing a group key on one line, whole or in pieces handed to a callback. saveLabelText writes
 * with CR LF line ends and leaves any old file whole when the write fails. The remaining tests
 * check the work stays linear in the number of fields, and the proposed save names.
 */
#include "conversion.h"
#include "converterfixture.h"
#include "csvtable.h"
#include "csvtext.h"
#include "savetargets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// A parse failure is reported through the expectation, but the table is returned anyway so the
// test goes on.
CsvTable table(const QByteArray& bytes)
{
    CsvTable t;
    EXPECT_EQ(readCsv(bytes, {}, t), CsvOpenResult::Ok);
    return t;
}

// The columns in their file order, as if none had been dragged.
QList<int> fileOrder(const CsvTable& t)
{
    QList<int> order;
    for (int c = 0; c < t.columnCount(); ++c)
        order << c;
    return order;
}

// A null entry becomes an empty key, which stands for a column that is not ticked.
QList<GroupKey> keys(std::initializer_list<const char*> texts)
{
    QList<GroupKey> list;
    for (const char* t : texts)
        list << (t ? GroupKey(QString::fromLatin1(t)) : std::nullopt);
    return list;
}

TEST(BuildLabelText, Grouping)
{
    struct Case {
        const char* what;
        QByteArray csv;
        QList<GroupKey> keys;
        QString text;
    };
    // Each record gives one line per group, in the order groups first appear in the shown columns;
    // fields of one group are joined by single spaces. Empty fields, and groups left empty, are
    // dropped. A record with nothing left gives no text, and any other ends with a blank line.
    // Keys compare as text, and a column with no key is left out.
    const Case cases[] = {
        { "address", "Title,First,Last,Street,Town,Zip\nMr,John,Smith,1 High Street,Leeds,LS1\n",
            keys({ "1", "1", "1", "2", "3", "3" }),
            "Mr John Smith\r\n1 High Street\r\nLeeds LS1\r\n\r\n" },
        { "interleaved", "A,B,C\na,b,c\nd,e,f\n", keys({ "1", "2", "1" }),
            "a c\r\nb\r\n\r\nd f\r\ne\r\n\r\n" },
        { "empty first field", "A,B\n,b\n", keys({ "1", "1" }), "b\r\n\r\n" },
        { "group all empty", "A,B,C\n,,c\n", keys({ "1", "1", "2" }), "c\r\n\r\n" },
        { "record all empty", "A,B\n,\nx,y\n", keys({ "1", "2" }), "x\r\ny\r\n\r\n" },
        { "unticked skipped", "A,B\na,b\n", keys({ nullptr, "2" }), "b\r\n\r\n" },
        { "all unticked", "A,B\na,b\n", keys({ nullptr, nullptr }), "" },
        { "1 and 01 differ", "A,B\na,b\n", keys({ "1", "01" }), "a\r\nb\r\n\r\n" },
        { "0 is a group", "A,B,C\na,b,c\n", keys({ "0", "0", "0" }), "a b c\r\n\r\n" },
        { "blanks kept", "A,B\n  ,b \n", keys({ "1", "2" }), "  \r\nb \r\n\r\n" },
        { "multi-line field", "A,B\n\"1 Main\nStreet\",x\n", keys({ "1", "2" }),
            "1 Main\r\nStreet\r\nx\r\n\r\n" },
        { "missing key", "A,B\na,b\n", keys({ "1" }), "a\r\n\r\n" },
    };
    for (const Case& c : cases) {
        const CsvTable t = table(c.csv);
        EXPECT_EQ(buildLabelText(t, fileOrder(t), c.keys), c.text) << c.what;
    }
}

TEST(BuildLabelText, PiecesHoldWholeRecordsAndMakeTheWholeText)
{
    const CsvTable t = table("A,B,C\na,,c\n,,\nlong line,b,\nd,e,f\n");
    const QList<GroupKey> k = keys({ "1", "2", "1" });
    const QString whole = buildLabelText(t, fileOrder(t), k);
    // Seen through the whole text, the table gives three records' text: "a c", then "long line"
    // with "b", then "d f" with "e"; the all-empty record gives none. Each is longer than 5
    // characters, so limits of 1 and 5 give three pieces and 1000 gives one. Pieces end on record
    // ends and join back into the whole.
    for (const qsizetype pieceChars : { 1, 5, 1000 }) {
        QStringList pieces;
        buildLabelText(t, fileOrder(t), k, pieceChars, [&](QString& piece) { pieces << piece; });
        EXPECT_EQ(pieces.join(QString()), whole) << pieceChars;
        for (const QString& piece : pieces)
            EXPECT_TRUE(piece.endsWith("\r\n\r\n")) << pieceChars;
        EXPECT_EQ(pieces.size(), pieceChars == 1 ? 3 : pieceChars == 5 ? 3 : 1);
    }
    int calls = 0;
    // With no keys every column is unticked, so the callback is never called.
    buildLabelText(t, fileOrder(t), keys({}), 1, [&](QString&) { ++calls; });
    EXPECT_EQ(calls, 0) << "no field ticked gives no piece";
}

TEST(BuildLabelText, ShownOrderGivesTheOrder)
{
    const CsvTable t = table("A,B,C\na,b,c\n");
    // C dragged to the front: its line comes first; within a group, shown order holds.
    EXPECT_EQ(buildLabelText(t, { 2, 0, 1 }, keys({ "1", "2", "3" })), "c\r\na\r\nb\r\n\r\n");
    EXPECT_EQ(buildLabelText(t, { 2, 0, 1 }, keys({ "1", "1", "1" })), "c a b\r\n\r\n");
}

// A header of very many fields, each its own group and all in one: naming, grouping and the text
// cost a few steps a field. Grouping each record's columns by comparing keys, or naming by
// comparing each name with every later one, would take hundreds of millions.
TEST(BuildLabelText, AWideHeaderTakesLinearTime)
{
    // Names F0 to F6 repeat every seven fields, so most header names must be made distinct.
    // makeFieldNames counts its steps, which must stay within ten per field.
    constexpr int fields = 20000;
    QByteArray header, record;
    for (int c = 0; c < fields; ++c) {
        header += (c ? ",F" : "F") + QByteArray::number(c % 7); // many equal names
        record += (c ? ",v" : "v") + QByteArray::number(c);
    }
    QStringList headerFields;
    SplitCsvLine(QString::fromLatin1(header), headerFields, u',');
    qsizetype namingSteps = 0;
    makeFieldNames(headerFields, &namingSteps);
    EXPECT_LE(namingSteps, 10 * fields);

    const CsvTable t = table(header + "\n" + record + "\n" + record + "\n");
    ASSERT_EQ(t.columnCount(), fields);
    QList<GroupKey> own, one;
    for (int c = 0; c < fields; ++c) {
        own << GroupKey(QString::number(c + 1));
        one << GroupKey(QStringLiteral("1"));
    }
    // Whether every field is its own group or all share one, grouping takes one step per field.
    for (const QList<GroupKey>* keys : { &own, &one })
        EXPECT_EQ(LabelTextRecords(t, fileOrder(t), *keys).groupingSteps(), fields);
    // Each cell is measured once for the text's room and read once into it.
    const qsizetype before = t.cellReads();
    const QString lines = buildLabelText(t, fileOrder(t), own);
    const QString joined = buildLabelText(t, fileOrder(t), one);
    // Two builds, each reading every cell at most twice, over two records of fields cells.
    EXPECT_LE(t.cellReads() - before, 2 * 2 * (2 * fields));
    // With a group per field, each record gives fields lines plus one blank line, in both records.
    EXPECT_EQ(lines.count(u'\n'), 2 * (fields + 1));
    EXPECT_TRUE(lines.startsWith("v0\r\nv1\r\n"));
    EXPECT_TRUE(lines.endsWith(QString("v%1\r\n\r\n").arg(fields - 1)));
    EXPECT_TRUE(joined.startsWith("v0 v1 v2 "));
    // All in one group, each record's line holds fields - 1 separating spaces.
    EXPECT_EQ(joined.count(u' '), 2 * (fields - 1));
}

// Reuses the converter fixture's temporary folder and tempPath for the save tests.
class SaveLabelText : public ConverterTest { };

TEST_F(SaveLabelText, LineEndsAndEncoding)
{
    const QString path = tempPath("out.txt");
    // Line and paragraph separators are characters of the text like any other: only LF, CR LF and
    // CR end a line.
    const QString text = QString::fromUtf8("M\xC3\xBCller\xC2\xA0x\nb\r\nc\rd")
        + QChar::ParagraphSeparator + "e" + QChar::LineSeparator + "f\n\n";
    // An empty result means the save worked. LF, CR LF and lone CR all become CR LF, while U+2029
    // and U+2028 are written as their UTF-8 bytes. The text is UTF-8 with no leading mark.
    EXPECT_EQ(saveLabelText(path, text), QString());
    EXPECT_EQ(readFileBytes(path),
        "M\xC3\xBCller\xC2\xA0x\r\nb\r\nc\r\nd\xE2\x80\xA9"
        "e\xE2\x80\xA8"
        "f\r\n\r\n");
    // Saving empty text still leaves the file, now of zero bytes.
    EXPECT_EQ(saveLabelText(path, u""), QString());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readFileBytes(path), QByteArray());
}

TEST_F(SaveLabelText, FailureKeepsTheOldFile)
{
    const QString nowhere = tempPath("missing/out.txt");
    EXPECT_TRUE(saveLabelText(nowhere, u"x").startsWith("Cannot create file \"" + nowhere + "\""));
    // A failure to create the file leaves nothing behind at that name.
    EXPECT_FALSE(QFile::exists(nowhere));

    // A write that fails half way (here: over the process's file size limit, which holds for any
    // user) leaves the old file whole.
    const QString path = tempPath("out.txt");
    ASSERT_TRUE(writeFileBytes(path, "old"));
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // A 4096-byte file size limit makes a 100000-character write fail part way through.
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
    // process; the limit and the handler are both put back right after the save.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString failure = saveLabelText(path, QString(100000, u'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failure.startsWith("Cannot create file \"" + path + "\"")) << failure.toStdString();
    EXPECT_EQ(readFileBytes(path), "old");
    // Only the original file remains in the folder, so no temporary file was left behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList { "out.txt" });

    // A full disk under a text that fits the file's buffer: only the flush meets the failure.
    const QByteArray result = inChildWithFileSizeLimit(
        16, [&] { return saveLabelText(path, u"Bob Smith\nSome Street 12\nTown\n").toUtf8(); });
    EXPECT_EQ(QString::fromUtf8(result),
        "Cannot create file \"" + path + "\". " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList { "out.txt" });
}

class SaveLabelTextOnto : public SaveLabelText,
                          public ::testing::WithParamInterface<FailingTarget> { };

// Whatever stands where the text is saved, a save that cannot be made says why, leaves what was
// there as it was and leaves no temporary file.
TEST_P(SaveLabelTextOnto, AFailingTargetIsReportedAndLeftAsItWas)
{
    // Each parameter builds one kind of failing target; a target that cannot be built here skips
    // the test with the reason.
    const FailingTarget target = GetParam();
    const QString folder = tempPath("target");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/labels.txt";
    QString why;
    if (!makeFailingTarget(target, path, "old", why))
        GTEST_SKIP() << why.toStdString();
    // The folder's state is taken before the save and must match it afterwards.
    const QString before = folderState(folder);
    QElapsedTimer timer;
    timer.start();
    const SaveOutcome outcome = runFailingSave(target, [&]() -> SaveOutcome {
        const QString failure = saveLabelText(path, QString(3000, u'x'));
        return { failure.isEmpty(), failure };
    });
    EXPECT_LT(timer.elapsed(), 10000);
    // A read-only file's reason names its path; every other target has a fixed expected reason.
    const QString reason = target == FailingTarget::ReadOnlyFile
        ? "Existing file " + path + " is not writable"
        : expectedReason(target);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, "Cannot create file \"" + path + "\". " + reason);
    EXPECT_EQ(folderState(folder), before);
}

// Each instance is named after its target, so a failure names the kind of target.
INSTANTIATE_TEST_SUITE_P(Table, SaveLabelTextOnto, ::testing::ValuesIn(allFailingTargets),
    [](const ::testing::TestParamInfo<FailingTarget>& info) {
        return std::string(failingTargetName(info.param));
    });

TEST(SaveNames, ProposedNameAndExtension)
{
    // The proposed name is the bare file name with its last extension swapped for .txt, and empty
    // stays empty. withTextExtension adds .txt only when the file name has no extension; a dot in
    // a folder does not count.
    EXPECT_EQ(proposedSaveName("/data/club.csv"), "club.txt");
    EXPECT_EQ(proposedSaveName("/data/list.txt"), "list.txt");
    EXPECT_EQ(proposedSaveName("/data/a.b.csv"), "a.b.txt");
    EXPECT_EQ(proposedSaveName(""), "");
    EXPECT_EQ(withTextExtension("/data/out"), "/data/out.txt");
    EXPECT_EQ(withTextExtension("/data/out.dat"), "/data/out.dat");
    EXPECT_EQ(withTextExtension("/data.d/out"), "/data.d/out.txt");
}

}
