#include "testsupport.h"

#include "datainfo.h"
#include "seenline.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>

#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList linesOf(const DataLines& lines)
{
    QStringList out;
    for (qint64 i = 0; i < lines.lineCount(); ++i)
        out << lines.line(i);
    return out;
}

QList<QStringList> recordsOf(const DataLines& lines)
{
    QList<QStringList> out;
    for (qint64 n = 0; n < lines.recordCount(); ++n) {
        QStringList record;
        lines.appendRecord(n, record);
        out << record;
    }
    return out;
}

// The rules read plainly, one byte at a time.
struct PlainReading {
    QStringList lines;
    QList<QStringList> records;
    explicit PlainReading(QByteArray bytes)
    {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        if (bytes.contains('\0'))
            bytes.truncate(bytes.indexOf('\0'));
        // Only the one mark at the very start is skipped: a second one is text.
        QString text = QStringDecoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
                           .decode(bytes);
        if (text.toUtf8() != bytes) {
            text.clear();
            for (char c : bytes) {
                const uchar u = uchar(c);
                text += u == 0x80 ? QChar(0x20AC) : QChar(u);
            }
        }
        QString current;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                lines << current;
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.isEmpty())
            lines << current;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            if (i == 0 || lines[i - 1].isEmpty())
                records << QStringList();
            records.back() << lines[i];
        }
    }
};

class DataInfo : public EngineTest {
protected:
    // A data info over a file of these bytes in the temporary folder, loaded.
    TDATAINFO& loaded(const QByteArray& bytes)
    {
        const QString path = tempPath("labels.txt");
        EXPECT_TRUE(writeFileBytes(path, bytes));
        data.FULLFILENAME = path;
        EXPECT_TRUE(data.LOADDATA());
        EXPECT_EQ(data.loadError(), QString());
        return data;
    }
    QList<QStringList> records()
    {
        QList<QStringList> out;
        for (qint32 n = 0; n < data.recordCount(); ++n) {
            QStringList lines;
            EXPECT_TRUE(data.GETLABEL(n, lines));
            out << lines;
        }
        return out;
    }
    TDATAINFO data;
};

TEST(DataLinesSplit, LineEndsNulBlanksAndEncodings)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const QString uUml = QString(QChar(0xFC));
    const Case cases[] = {
        { "CR LF", "A\r\nB\r\n", { "A", "B" } },
        { "lone LF", "A\nB\n", { "A", "B" } },
        { "lone CR", "A\rB\r", { "A", "B" } },
        { "LF CR is two ends", "A\n\rB", { "A", "", "B" } },
        { "CR CR LF", "A\r\r\nB", { "A", "", "B" } },
        { "NUL ends the text", QByteArray("A\0B\r\nC", 6), { "A" } },
        { "NUL after a line end", QByteArray("A\r\n\0B", 5), { "A" } },
        { "no final line end", "A\r\nB", { "A", "B" } },
        { "empty lines at start and end", "\r\n\nA\n\n\r\n", { "", "", "A", "", "" } },
        { "a line of blanks is text", "A\n  \n\tB", { "A", "  ", "\tB" } },
        { "leading and trailing blanks kept", " A \r\n", { " A " } },
        { "empty file", "", {} },
        { "only a line end", "\r\n", { "" } },
        { "UTF-8 with accents", "J\xC3\xBCrgen\nK\xC3\xB6ln \xE2\x82\xAC",
            { "J" + uUml + "rgen", QString::fromUtf8("K\xC3\xB6ln \xE2\x82\xAC") } },
        { "Windows-1252 with accents", "J\xFCrgen\r\nK\xF6ln \x80\x9F\x81",
            { "J" + uUml + "rgen",
                QString::fromUtf8("K\xC3\xB6ln \xE2\x82\xAC\xC5\xB8") + QChar(0x81) } },
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        { "mixed is Windows-1252 throughout", "J\xC3\xBCrgen\n\xE9",
            { QString::fromUtf8("J\xC3\x83\xC2\xBCrgen"), QString(QChar(0xE9)) } },
        { "overlong UTF-8 is not UTF-8", "\xC0\xAF", { QString::fromUtf8("\xC3\x80\xC2\xAF") } },
        { "encoded surrogate is not UTF-8", "\xED\xA0\x80",
            { QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC") } },
        { "cut UTF-8 sequence at the end", "A\xC3", { QString::fromUtf8("A\xC3\x83") } },
        { "byte-order mark skipped",
            "\xEF\xBB\xBF"
            "A\nB",
            { "A", "B" } },
        { "byte-order mark before Windows-1252",
            "\xEF\xBB\xBF"
            "Ren\xE9",
            { "Ren" + QString(QChar(0xE9)) } },
        // Only the mark at the very start of the file is skipped; a U+FEFF anywhere else is text.
        { "a second mark at the start is text",
            "\xEF\xBB\xBF\xEF\xBB\xBF"
            "A\nB",
            { QChar(0xFEFF) + QString("A"), "B" } },
        { "a mark at the start of a later line is text",
            "A\n\xEF\xBB\xBF"
            "B\n\n\xEF\xBB\xBF",
            { "A", QChar(0xFEFF) + QString("B"), "", QString(QChar(0xFEFF)) } },
        { "CR LF across a 16-byte block", QByteArray(15, 'x') + "\r\n" + "y",
            { QString(15, u'x'), "y" } },
        { "CR at the end of a block, LF CR after", QByteArray(15, 'x') + "\r\n\r" + "y",
            { QString(15, u'x'), "", "y" } },
    };
    for (const Case& c : cases) {
        DataLines lines;
        lines.assign(QByteArray(c.bytes));
        EXPECT_EQ(linesOf(lines), c.lines) << c.what;
    }
}

// The block scan against a plain reading of the rules, over random texts made of the bytes that
// matter (line ends, NUL, blanks, UTF-8 and Windows-1252 letters), long enough to cross several
// 64-byte blocks.
TEST(DataLinesSplit, MatchesAPlainReadingOfTheRules)
{
    std::mt19937 random(20260314);
    // Letters of one to four bytes at the edges of the lead and continuation ranges, and bytes
    // that are not UTF-8 at all (which make the whole text Windows-1252).
    const QByteArrayList common = { "x", "x", "x", "x", "A ", "\r", "\n", "\r\n", "\n\r",
        "\xC2\xBF", "\xDF\xA0", "\xC3\xA9", "\xE2\xA0\xBF", "\xF0\xA0\xA0\xA0" };
    const QByteArrayList damaging = { "\xBF", "\xC2", "\xC0\xA9", "\xED\xA0\x80", "\xE2\xA0",
        "\xF0\xA0\xA0", QByteArray(1, '\0'), "\xE9" };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int tokens = int(random() % 160);
        for (int i = 0; i < tokens; ++i) {
            if (round % 3 == 0 && random() % 40 == 0)
                bytes += damaging[qsizetype(random() % damaging.size())];
            else
                bytes += common[qsizetype(random() % common.size())];
        }
        if (round % 7 == 0)
            bytes.prepend("\xEF\xBB\xBF");
        const PlainReading expected(bytes);
        DataLines lines;
        lines.assign(QByteArray(bytes));
        ASSERT_EQ(lines.lineCount(), expected.lines.size()) << bytes.toHex().constData();
        ASSERT_EQ(linesOf(lines), expected.lines) << bytes.toHex().constData();
        ASSERT_EQ(recordsOf(lines), expected.records) << bytes.toHex().constData();
    }
}

// Lines of about longLineBytes, whose ends the scan notes for later: every line and record as the
// plain reading gives them, whatever ends the line, where in a 64-byte block it starts, and in
// either encoding.
TEST(DataLinesSplit, LinesAroundTheLongLineMark)
{
    const qsizetype mark = DataLines::longLineBytes;
    const QByteArrayList ends = { "\r\n", "\n", "\r", "\n\r", QByteArray(1, '\0'), "" };
    const QByteArrayList letters = { "x", "\xC3\xA9", "\xE9" }; // ASCII, UTF-8, Windows-1252
    // The line at the start of the text, three bytes into a block, and at a block's start.
    const QByteArrayList befores = { QByteArray(), "A\r\n", QByteArray(62, 'b') + "\n\n" };
    int round = 0;
    for (const qsizetype length : { mark - 1, mark, 2 * mark + 63 }) {
        for (const QByteArray& end : ends) {
            for (const QByteArray& letter : letters) {
                const QByteArray& before = befores[round++ % befores.size()];
                QByteArray line = letter.repeated(length / letter.size());
                line += QByteArray(length - line.size(), 'y');
                const QByteArray bytes = before + line + end + "Next\r\n\r\nLast";
                SCOPED_TRACE(QString("%1 bytes, end %2, letter %3, %4 before")
                                 .arg(length)
                                 .arg(end.toHex().constData(), letter.toHex().constData())
                                 .arg(before.size())
                                 .toStdString());
                const PlainReading expected(bytes);
                DataLines lines;
                lines.assign(QByteArray(bytes));
                ASSERT_EQ(recordsOf(lines), expected.records);
                ASSERT_EQ(linesOf(lines), expected.lines);
            }
        }
    }
}

// A line longer than the last cut is given as far as it can be seen, with no character split;
// whatever follows it is read as ever.
TEST(DataLinesSplit, ALineLongerThanAnyLabelShowsIsCut)
{
    const qsizetype cut = SeenLine::lastCut;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString euro(QChar(0x20AC));
    const QString eAcute(QChar(0xE9));
    const QString feff(QChar(0xFEFF));
    struct Case {
        const char* what;
        QByteArray line;
        QString seen;
    };
    const Case cases[] = {
        { "one unit short of the cut", QByteArray(cut - 1, 'x'), QString(cut - 1, u'x') },
        { "exactly the cut", QByteArray(cut, 'x'), QString(cut, u'x') },
        { "one unit over", QByteArray(cut + 1, 'x'), QString(cut, u'x') },
        { "far over", QByteArray(2 * cut + 7, 'x'), QString(cut, u'x') },
        { "a pair across the cut stays whole", QByteArray(cut - 1, 'x') + smile.toUtf8() + "yyy",
            QString(cut - 1, u'x') + smile },
        { "a pair just before the cut", QByteArray(cut - 2, 'x') + smile.toUtf8() + "yyy",
            QString(cut - 2, u'x') + smile },
        { "three bytes a unit", euro.toUtf8().repeated(cut + 2), euro.repeated(cut) },
        { "two bytes a unit", eAcute.toUtf8().repeated(cut + 2), eAcute.repeated(cut) },
        { "marks at the start of the line are text",
            QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + QByteArray(cut, 'x'),
            feff + feff + QString(cut - 2, u'x') },
        { "Windows-1252", QByteArray("\x80") + QByteArray(cut + 4, '\xE9'),
            euro + eAcute.repeated(cut - 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataLines lines;
        lines.assign(QByteArray("A\r\n" + c.line + "\r\nB\r\n\r\nC"));
        ASSERT_EQ(lines.lineCount(), 5);
        EXPECT_EQ(lines.line(1), c.seen);
        EXPECT_EQ(lines.line(2), "B");
        EXPECT_EQ(lines.line(4), "C");
        QStringList record;
        lines.appendRecord(0, record);
        EXPECT_EQ(record, (QStringList { "A", c.seen, "B" }));
        record.clear();
        lines.appendRecord(1, record);
        EXPECT_EQ(record, QStringList { "C" });
    }
}

// A line of tens of megabytes: each fetch of its record looks at no more bytes than are seen of it,
// where reading it whole took seconds for every label drawn.
TEST_F(DataInfo, ALineOfMegabytesCostsOnlyWhatIsSeenOfIt)
{
    const qsizetype longLine = 24 << 20;
    QByteArray bytes = "Bob Smith\r\n1 High Street\r\n\r\nTop\r\n";
    bytes += QByteArray(longLine, 'x') + "\r\nBottom\r\n\r\nAnn Jones\r\nLeeds\r\n";
    loaded(bytes);
    ASSERT_EQ(data.recordCount(), 3);
    QElapsedTimer clock;
    clock.start();
    const DataLines& lines = data.FILECONTENT();
    constexpr int fetches = 10;
    for (int k = 0; k < fetches; ++k) {
        QStringList list;
        ASSERT_TRUE(data.GETLABEL(1, list));
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list[0], "Top");
        EXPECT_EQ(list[1], QString(SeenLine::lastCut, u'x'));
        EXPECT_EQ(list[2], "Bottom");
    }
    // The line's start as far as it is seen, and the search for its end.
    const qint64 perFetch = SeenLine::lastCut + DataLines::longLineBytes + 64;
    EXPECT_LE(lines.bytesExamined(), fetches * perFetch);
    EXPECT_EQ(records()[2], (QStringList { "Ann Jones", "Leeds" }));
    const qint64 beforeIndex = lines.bytesExamined();
    EXPECT_EQ(data.line(4), QString(SeenLine::lastCut, u'x'));
    EXPECT_EQ(data.line(5), "Bottom");
    EXPECT_LE(lines.bytesExamined() - beforeIndex, qint64(bytes.size()) - longLine + 2 * perFetch);
    // Only a guard against a hang: the count above is what tells.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(DataInfo, RecordsWithAnyLineEnds)
{
    for (const char* ends : { "\r\n", "\n", "\r" }) {
        const QByteArray e(ends);
        loaded("A" + e + "B" + e + e + "C");
        EXPECT_EQ(records(), (QList<QStringList> { { "A", "B" }, { "C" } })) << e.toHex().data();
        data.RepeatLabelNum = 1;
        EXPECT_EQ(data.LABELCOUNT(), 2);
        data.RepeatLabelNum = 3;
        EXPECT_EQ(data.LABELCOUNT(), 6);
        data.RepeatLabelNum = 1;
    }
}

TEST_F(DataInfo, RecordIndexAndGetLabel)
{
    loaded("\r\n\r\nA\r\nB\r\n\r\n\r\n\r\nC\r\n  \r\nD\r\n\r\n\r\nE");
    EXPECT_EQ(data.recordCount(), 3);
    EXPECT_EQ(data.lineCount(), 13);
    EXPECT_EQ(data.line(8), "  ");

    QStringList list { "kept" };
    EXPECT_TRUE(data.GETLABEL(0, list));
    EXPECT_EQ(list, (QStringList { "kept", "A", "B" }));
    list = { "kept" };
    EXPECT_TRUE(data.GETLABEL(1, list));
    EXPECT_EQ(list, (QStringList { "kept", "C", "  ", "D" }));
    list = { "kept" };
    EXPECT_TRUE(data.GETLABEL(2, list)); // the last record, without a line end
    EXPECT_EQ(list, (QStringList { "kept", "E" }));
    for (qint32 n :
        { -1, 3, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min() }) {
        list = { "kept" };
        EXPECT_FALSE(data.GETLABEL(n, list)) << n;
        EXPECT_EQ(list, QStringList { "kept" }) << n;
    }
}

TEST_F(DataInfo, EdgeCasesOfTheFormat)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QList<QStringList> records;
    };
    const Case cases[] = {
        { "A LF CR B", "A\n\rB", { { "A" }, { "B" } } },
        { "A NUL B CR LF C", QByteArray("A\0B\r\nC", 6), { { "A" } } },
        { "an empty group line splits a record", "A\r\nB\r\n\r\nC\r\n\r\nD\r\nE\r\n\r\n",
            { { "A", "B" }, { "C" }, { "D", "E" } } },
        { "blank line inside a record", "A\n  \nB", { { "A", "  ", "B" } } },
        { "only empty lines", "\r\n\r\n\n", {} },
    };
    for (const Case& c : cases) {
        loaded(c.bytes);
        EXPECT_EQ(records(), c.records) << c.what;
    }
}

TEST_F(DataInfo, StartAndRepeatRaisedByEveryLoad)
{
    EXPECT_EQ(data.STARTLABNUM, 0);
    EXPECT_EQ(data.RepeatLabelNum, 0);
    EXPECT_EQ(data.LABELCOUNT(), 0);

    data.FULLFILENAME = tempPath("missing.txt");
    EXPECT_FALSE(data.LOADDATA());
    EXPECT_EQ(data.loadError(), QString());
    EXPECT_EQ(data.STARTLABNUM, 1);
    EXPECT_EQ(data.RepeatLabelNum, 1);
    EXPECT_EQ(data.lineCount(), 0);

    TDATAINFO unnamed;
    unnamed.STARTLABNUM = -4;
    EXPECT_FALSE(unnamed.LOADDATA());
    EXPECT_EQ(unnamed.STARTLABNUM, 1);
    EXPECT_EQ(unnamed.RepeatLabelNum, 1);

    data.STARTLABNUM = 7;
    data.RepeatLabelNum = 3;
    loaded("A\n");
    EXPECT_EQ(data.STARTLABNUM, 7);
    EXPECT_EQ(data.RepeatLabelNum, 3);
}

TEST_F(DataInfo, EmptyFileIsReadWithoutRecords)
{
    loaded("");
    EXPECT_EQ(data.lineCount(), 0);
    EXPECT_EQ(data.recordCount(), 0);
    EXPECT_EQ(data.LABELCOUNT(), 0);
}

// Only regular files are read: anything else fails at once with the open error and leaves no
// lines and no records of an earlier load.
TEST_F(DataInfo, NonRegularFilesFailWithoutReading)
{
    const QString folder = tempPath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = tempPath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = tempPath("link-to-fifo");
    ASSERT_TRUE(QFile::link(fifo, link));

    for (const QString& path : { folder, fifo, link, QStringLiteral("/dev/zero") }) {
        loaded("A\r\n\r\nB\r\n");
        ASSERT_EQ(data.recordCount(), 2);
        data.FULLFILENAME = path;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(data.LOADDATA()) << path.toStdString();
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(data.loadError(), "Cannot open file " + path);
        EXPECT_EQ(data.lineCount(), 0);
        EXPECT_EQ(data.recordCount(), 0);
        EXPECT_EQ(data.LABELCOUNT(), 0);
        QStringList list;
        EXPECT_FALSE(data.GETLABEL(0, list));
    }
}

TEST_F(DataInfo, UnreadableFileFails)
{
    const QString path = tempPath("locked.txt");
    ASSERT_TRUE(writeFileBytes(path, "A\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // The child passes through the temporary folder to the file, which it may not read.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0711), 0);
    data.FULLFILENAME = path;
    const std::optional<QByteArray> result = inUnprivilegedChild([&] {
        const bool seen = QFileInfo::exists(path);
        const bool loaded = data.LOADDATA();
        return QByteArray(seen ? "seen, " : "not seen, ") + (loaded ? "loaded " : "failed ")
            + QByteArray::number(data.lineCount()) + ": " + data.loadError().toUtf8();
    });
    if (!result)
        GTEST_SKIP() << "root cannot become an unprivileged user here";
    EXPECT_EQ(*result, "seen, failed 0: Cannot open file " + path.toUtf8());
}

TEST_F(DataInfo, AReloadReplacesLinesAndRecordsTogether)
{
    loaded("A\n\nB\n\nC");
    EXPECT_EQ(data.recordCount(), 3);
    loaded("X\nY");
    EXPECT_EQ(records(), (QList<QStringList> { { "X", "Y" } }));
    EXPECT_EQ(data.lineCount(), 2);
}

TEST_F(DataInfo, LoadMainPic)
{
    EXPECT_FALSE(data.LoadMainPic()); // no name

    const QString png = tempPath("pic.png");
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    data.PicFileName = png;
    EXPECT_TRUE(data.LoadMainPic());
    EXPECT_TRUE(data.PICLOADED);
    EXPECT_EQ(data.MAINPICTURE.size(), QSize(7, 5));

    data.PicFileName = tempPath("missing.png"); // PICLOADED keeps its value
    EXPECT_FALSE(data.LoadMainPic());
    EXPECT_TRUE(data.PICLOADED);

    const QString damaged = tempPath("damaged.png");
    ASSERT_TRUE(writeFileBytes(damaged, "not a picture"));
    data.PicFileName = damaged;
    EXPECT_FALSE(data.LoadMainPic());
    EXPECT_FALSE(data.PICLOADED);

    data.PICLOADED = true;
    data.PicFileName = temp.path(); // a folder
    EXPECT_FALSE(data.LoadMainPic());
    EXPECT_FALSE(data.PICLOADED);
}

// A picture far larger than any label picture is not read, neither whole nor up to the limit:
// with a 2 GiB file that would take seconds and gigabytes.
TEST_F(DataInfo, APictureLargerThanAnyLabelPictureIsNotRead)
{
    const QString path = tempPath("huge.png");
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    data.PicFileName = path;
    EXPECT_TRUE(data.LoadMainPic());
    ASSERT_TRUE(QFile::resize(path, qint64(2) << 30)); // sparse: takes no room
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(data.LoadMainPic());
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(data.PICLOADED);
}

} // namespace
