/*
 * Tests for the job model: building a job's format, template and data parts from the settings
 * store, where each value falls back to its default on its own; the property tables that fix
 * stream order; the changed flags; mapping a point to a grid position and a label number; and
 * counting pages. The JobModel fixture writes format values into the store before a part is built,
 * because the tests show parts read the store when they are constructed. Its helpers fill a 3 by 2
 * template and load a temporary data file. A seeded random test checks the direct hit computation
 * against a brute-force walk over every label.
 */
#include "testsupport.h"

#include "component.h"
#include "fontwrapper.h"
#include "job.h"
#include "programvalues.h"
#include "record.h"
#include "registry.h"
#include "sheetposition.h"

#include <limits>
#include <random>

namespace {

// Extreme 32-bit inputs used to probe overflow and saturation in hit tests and page counts.
constexpr qint32 int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();

class JobModel : public EngineTest {
protected:
    // Must run before the TJOBINFO or TJOB under test is constructed, since a part only sees
    // values stored at that moment (a later setJOBINFO with a fresh part picks up a newer value).
    void setFormat(const QString& name, const QString& text)
    {
        WRITEREGSTRING(RegKeys::Format, name, text);
    }
    // A template of 3 across, 2 down, left 5000, top 10000, labels 60000 by 30000, gaps 2000, 0.
    static void sampleGrid(TTEMPLATE& t)
    {
        // Pitches are 62000 across (60000 + 2000) and 30000 down (30000 + 0), so columns start at
        // 5000, 67000 and 129000 and rows at 10000 and 40000; the grid ends at x 189000 and y
        // 70000.
        t.NUMACROSS = 3;
        t.NUMDOWN = 2;
        t.MULEFT = 5000;
        t.MUTOP = 10000;
        t.MULABELWIDTH = 60000;
        t.MULABELHEIGHT = 30000;
        t.MUHGAP = 2000;
        t.MUVGAP = 0;
    }
    // A job whose data has the given number of records (repeat 1, start 1).
    void loadRecords(TJOB& job, int records)
    {
        // Each record is two lines followed by a blank line; the final assert confirms the loader
        // counts one record per block.
        QByteArray bytes;
        for (int i = 0; i < records; ++i)
            bytes += "Name " + QByteArray::number(i) + "\r\nStreet\r\n\r\n";
        const QString path = tempPath("data.txt");
        ASSERT_TRUE(writeFileBytes(path, bytes));
        job.DATAINFO().FULLFILENAME = path;
        ASSERT_TRUE(job.DATAINFO().LOADDATA());
        ASSERT_EQ(job.DATAINFO().recordCount(), records);
    }
};

QStringList namesOf(const PropertyTable& table)
{
    // Collects names in table order so a whole table can be compared against the expected stream
    // order in one check.
    QStringList names;
    for (const PropertyInfo& p : table)
        names << p.name;
    return names;
}

TEST_F(JobModel, NewJobFromAnEmptyStore)
{
    // With nothing stored, every format value takes its built-in default, the template is an empty
    // 1 by 1 grid with zero paper, and neither template nor data exists.
    TJOB job;
    const TJOBINFO& f = job.JOBINFO();
    EXPECT_EQ(f.MUBORDERLEFT, 2000);
    EXPECT_EQ(f.MUBORDERTOP, 2000);
    EXPECT_EQ(f.MUBORDERRIGHT, 2000);
    EXPECT_EQ(f.MUBORDERBOTTOM, 2000);
    EXPECT_EQ(f.MUBORDERWIDTH, 100);
    EXPECT_EQ(f.BORDERCOLOR, 0);
    EXPECT_EQ(f.TEXTALIGNVERT, 1);
    EXPECT_EQ(f.TEXTALIGNHORIZ, 1);
    EXPECT_EQ(f.TEXTJUSTIFY, 0);
    EXPECT_TRUE(f.TEXTSHRINKTOFIT);
    EXPECT_FALSE(f.SHOWBORDER);
    EXPECT_TRUE(f.ShowPic);
    EXPECT_TRUE(f.FitToLabel);
    EXPECT_FALSE(f.KeepRatio);
    EXPECT_EQ(f.PicPCLeft, 0.0);
    EXPECT_EQ(f.PicPCTop, 0.0);
    EXPECT_EQ(f.PicPCWidth, 100.0);
    EXPECT_EQ(f.PicPCHeight, 100.0);
    EXPECT_FALSE(f.UsePicPCLeft || f.UsePicPCTop || f.UsePicPCWidth || f.UsePicPCHeight);
    EXPECT_EQ(f.PicAlignVert, 1);
    EXPECT_EQ(f.PicAlignHoriz, 1);
    EXPECT_EQ(f.FONT, defaultLabelFont());
    EXPECT_EQ(f.FONT.name, "COURIER NEW");
    EXPECT_EQ(f.FONT.size(), 12);
    EXPECT_TRUE(f.FONT.style.bold);

    const TTEMPLATE& t = job.TEMPLATE();
    EXPECT_EQ(t.PAPERMUWIDTH, 0);
    EXPECT_EQ(t.PAPERMUHEIGHT, 0);
    EXPECT_EQ(t.NUMACROSS, 1);
    EXPECT_EQ(t.NUMDOWN, 1);
    EXPECT_EQ(t.MULABELWIDTH, 0);
    EXPECT_EQ(t.MULABELHEIGHT, 0);
    EXPECT_FALSE(t.LANDSCAPE);
    EXPECT_TRUE(t.FULLFILENAME.isEmpty());

    const TDATAINFO& d = job.DATAINFO();
    EXPECT_EQ(d.STARTLABNUM, 0);
    EXPECT_EQ(d.RepeatLabelNum, 0);
    EXPECT_EQ(d.lineCount(), 0);

    EXPECT_FALSE(job.ALTERED());
    EXPECT_FALSE(job.TEMPLATEEXISTS());
    EXPECT_FALSE(job.DATAEXISTS());
}

TEST_F(JobModel, StoredFormatValuesAndTheDefaultFont)
{
    // The font goes through FONTTOTEXT so the stored text is whatever the reader expects, and the
    // comparison checks the full round trip.
    TFont font = defaultLabelFont();
    font.name = "Times New Roman";
    font.setSize(20);
    font.style.italic = true;
    font.color = 0x0000FF;
    setFormat(RegKeys::Font, FONTTOTEXT(font));
    setFormat(RegKeys::BorderLeft, "1500");
    setFormat(RegKeys::BorderColor, "-5");
    setFormat(RegKeys::ShowBorder, "TRUE");
    setFormat(RegKeys::ShrinkToFit, "FALSE");
    setFormat(RegKeys::PicPCWidth, "12.5");
    // A comma as the decimal separator is accepted: "40,25" reads as 40.25.
    setFormat(RegKeys::PicPCHeight, "40,25");
    setFormat(RegKeys::PicAlignHoriz, "2");
    {
        TJOBINFO f;
        EXPECT_EQ(f.FONT, font);
        EXPECT_EQ(f.MUBORDERLEFT, 1500);
        EXPECT_EQ(f.BORDERCOLOR, -5);
        EXPECT_TRUE(f.SHOWBORDER);
        EXPECT_FALSE(f.TEXTSHRINKTOFIT);
        EXPECT_EQ(f.PicPCWidth, 12.5);
        EXPECT_EQ(f.PicPCHeight, 40.25);
        EXPECT_EQ(f.PicAlignHoriz, 2);
    }
    // No font text: a copy of the program's default label font, whatever it is.
    store().removeValue(globals().REGROOT + "\\" + RegKeys::Format, RegKeys::Font);
    TFont other = defaultLabelFont();
    other.name = "Arial";
    // The fallback copies DEFAULTFONT when the part is constructed, so changing it first shows the
    // copy is taken from there.
    globals().DEFAULTFONT = other;
    EXPECT_EQ(TJOBINFO().FONT, other);
}

// One bad stored value never stops a job from being made: each falls back to its own default and
// the good values beside it are kept.
TEST_F(JobModel, BadStoredValuesFallBackOneByOne)
{
    // Rejected cases: a real for an integer, empty text, a value beyond 32 bits, letters, stray
    // characters, two decimal points, a real that overflows ("1e999") and hex text; "3000", "2"
    // and "7.5" are kept.
    setFormat(RegKeys::BorderLeft, "2.5");
    setFormat(RegKeys::BorderTop, "");
    setFormat(RegKeys::BorderRight, "99999999999");
    setFormat(RegKeys::BorderBottom, "3000");
    setFormat(RegKeys::BorderWidth, "abc");
    setFormat(RegKeys::TextAlignVert, "|1|");
    setFormat(RegKeys::TextJustify, "2");
    setFormat(RegKeys::PicPCLeft, "1.2.3");
    setFormat(RegKeys::PicPCWidth, "");
    setFormat(RegKeys::PicPCHeight, "1e999");
    setFormat(RegKeys::PicPCTop, "7.5");
    setFormat(RegKeys::PicAlignVert, "0x2");
    setFormat(RegKeys::Font, "not a font text");

    TJOB job;
    const TJOBINFO& f = job.JOBINFO();
    EXPECT_EQ(f.MUBORDERLEFT, 2000);
    EXPECT_EQ(f.MUBORDERTOP, 2000);
    EXPECT_EQ(f.MUBORDERRIGHT, 2000);
    EXPECT_EQ(f.MUBORDERBOTTOM, 3000);
    EXPECT_EQ(f.MUBORDERWIDTH, 100);
    EXPECT_EQ(f.TEXTALIGNVERT, 1);
    EXPECT_EQ(f.TEXTJUSTIFY, 2);
    EXPECT_EQ(f.PicPCLeft, 0.0);
    EXPECT_EQ(f.PicPCWidth, 100.0);
    EXPECT_EQ(f.PicPCHeight, 100.0);
    EXPECT_EQ(f.PicPCTop, 7.5);
    EXPECT_EQ(f.PicAlignVert, 1);
    EXPECT_EQ(f.FONT, defaultLabelFont());
}

// A stored value that converts but lies beyond what a job file may hold (a damaged settings file)
// falls back to its default too, each on its own; values at the bounds are kept.
TEST_F(JobModel, StoredValuesBeyondTheFileBoundsFallBack)
{
    // Border values of magnitude 10000000 are kept while 10000001 falls back; reals of -100000 are
    // kept while 100000.5 and 1e300 fall back. A font whose height is out of range falls back as a
    // whole.
    setFormat(RegKeys::BorderWidth, "2000000000");
    setFormat(RegKeys::BorderLeft, "-10000001");
    setFormat(RegKeys::BorderTop, "10000000");
    setFormat(RegKeys::BorderRight, "-10000000");
    setFormat(RegKeys::PicPCWidth, "100000.5");
    setFormat(RegKeys::PicPCHeight, "-100000");
    setFormat(RegKeys::PicPCLeft, "1e300");
    TFont huge = defaultLabelFont();
    huge.height = -5001;
    setFormat(RegKeys::Font, FONTTOTEXT(huge));

    const TJOBINFO f;
    EXPECT_EQ(f.MUBORDERWIDTH, 100);
    EXPECT_EQ(f.MUBORDERLEFT, 2000);
    EXPECT_EQ(f.MUBORDERTOP, 10000000);
    EXPECT_EQ(f.MUBORDERRIGHT, -10000000);
    EXPECT_EQ(f.PicPCWidth, 100.0);
    EXPECT_EQ(f.PicPCHeight, -100000.0);
    EXPECT_EQ(f.PicPCLeft, 0.0);
    EXPECT_EQ(f.FONT, defaultLabelFont());
}

TEST_F(JobModel, FailingStoreGivesTheDefaults)
{
    setFormat(RegKeys::BorderLeft, "1500");
    // With reads failing, the 1500 stored above is ignored and every value takes its default.
    store().failReads = true;
    TJOB job;
    EXPECT_EQ(job.JOBINFO().MUBORDERLEFT, 2000);
    EXPECT_EQ(job.JOBINFO().FONT, defaultLabelFont());
}

// The stream order of every class is its file format.
TEST_F(JobModel, PropertyTablesInStreamOrder)
{
    TJOB job;
    EXPECT_EQ(namesOf(job.JOBINFO().properties()),
        (QStringList { "MUBORDERLEFT", "MUBORDERTOP", "MUBORDERRIGHT", "MUBORDERBOTTOM",
            "MUBORDERWIDTH", "BORDERCOLOR", "TEXTALIGNVERT", "TEXTALIGNHORIZ", "TEXTJUSTIFY",
            "TEXTSHRINKTOFIT", "SHOWBORDER", "FONT", "ShowPic", "FitToLabel", "KeepRatio",
            "PicPCLeft", "PicPCTop", "PicPCWidth", "PicPCHeight", "UsePicPCLeft", "UsePicPCTop",
            "UsePicPCWidth", "UsePicPCHeight", "PicAlignVert", "PicAlignHoriz" }));
    EXPECT_EQ(namesOf(job.TEMPLATE().properties()),
        (QStringList { "PAPERMUWIDTH", "PAPERMUHEIGHT", "NUMACROSS", "NUMDOWN", "MULEFT", "MUTOP",
            "MULABELWIDTH", "MULABELHEIGHT", "MUHGAP", "MUVGAP", "LANDSCAPE", "FULLFILENAME" }));
    const PropertyTable& data = job.DATAINFO().properties();
    EXPECT_EQ(namesOf(data),
        (QStringList { "FULLFILENAME", "STARTLABNUM", "RepeatLabelNum", "PicFileName" }));
    // STARTLABNUM and RepeatLabelNum carry a stream default of 1, while MUBORDERLEFT has none;
    // TJOB itself streams no properties of its own.
    EXPECT_EQ(data[1].defaultInteger, 1);
    EXPECT_EQ(data[2].defaultInteger, 1);
    EXPECT_EQ(job.JOBINFO().properties()[0].defaultInteger, std::nullopt);
    EXPECT_TRUE(job.properties().empty());

    // The table reaches the members it names.
    const PropertyTable& t = job.TEMPLATE().properties();
    // Entry 6 is MULABELWIDTH in the order above; set and get go through PropertyValue holding a
    // qint32.
    t[6].set(job.TEMPLATE(), PropertyValue(qint32(61000)));
    EXPECT_EQ(job.TEMPLATE().MULABELWIDTH, 61000);
    EXPECT_EQ(std::get<qint32>(t[6].get(job.TEMPLATE())), 61000);
    // Entry 11 is FONT; its font accessor returns a reference to the member, so editing the result
    // edits the part.
    job.JOBINFO().properties()[11].font(job.JOBINFO()).name = "Arial";
    EXPECT_EQ(job.JOBINFO().FONT.name, "Arial");
}

// The tables stream every stored value and read it back; a real the writer left out (it was 0)
// reads as 0, not as the fresh part's default, and a landscape template read into a fresh one is
// marked changed.
TEST_F(JobModel, PartsStreamThroughTheirTables)
{
    TJOBINFO format;
    format.MUBORDERLEFT = -1500;
    format.SHOWBORDER = true;
    format.FONT.name = "Arial";
    format.PicPCWidth = 0.0;
    format.PicPCLeft = 12.25;
    format.PicAlignHoriz = 2;
    TTEMPLATE sheet;
    sheet.NUMACROSS = 3;
    sheet.MULABELWIDTH = 63500;
    // A non-ASCII file name checks that text survives the stream unchanged.
    sheet.FULLFILENAME = QString::fromUtf8("Vorlagen/B\xC3\xBCro.tpl");
    sheet.SETLANDSCAPE(true);
    TDATAINFO data;
    data.FULLFILENAME = "Data/addresses.txt";
    data.STARTLABNUM = 4;
    // RepeatLabelNum 1 equals its stream default of 1, so the writer leaves it out and the reader
    // keeps the fresh part's 0.
    data.RepeatLabelNum = 1;

    QByteArray bytes;
    // All three parts share one buffer and are read back in the same order, so atEnd shows each
    // reader consumed exactly its own records.
    writeComponent(bytes, format);
    writeComponent(bytes, sheet);
    writeComponent(bytes, data);
    RecordReader in(bytes);
    TJOBINFO formatBack;
    TTEMPLATE sheetBack;
    TDATAINFO dataBack;
    readComponent(in, formatBack);
    readComponent(in, sheetBack);
    readComponent(in, dataBack);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(formatBack.MUBORDERLEFT, -1500);
    EXPECT_TRUE(formatBack.SHOWBORDER);
    EXPECT_EQ(formatBack.FONT, format.FONT);
    EXPECT_EQ(formatBack.PicPCWidth, 0.0); // not the default 100
    EXPECT_EQ(formatBack.PicPCHeight, 100.0);
    EXPECT_EQ(formatBack.PicPCLeft, 12.25);
    EXPECT_EQ(formatBack.PicAlignHoriz, 2);
    EXPECT_EQ(sheetBack.NUMACROSS, 3);
    EXPECT_EQ(sheetBack.MULABELWIDTH, 63500);
    EXPECT_EQ(sheetBack.FULLFILENAME, sheet.FULLFILENAME);
    EXPECT_TRUE(sheetBack.LANDSCAPE);
    EXPECT_TRUE(sheetBack.ALTERED);
    EXPECT_EQ(dataBack.FULLFILENAME, "Data/addresses.txt");
    EXPECT_EQ(dataBack.STARTLABNUM, 4);
    EXPECT_EQ(dataBack.RepeatLabelNum, 0); // left out at its stream default; LOADDATA raises it
}

TEST_F(JobModel, LandscapeMarksTheTemplateChanged)
{
    TTEMPLATE t;
    // SETLANDSCAPE marks the template changed only when the value actually changes: false to false
    // leaves it clear, and setting true twice marks it only once.
    t.SETLANDSCAPE(false);
    EXPECT_FALSE(t.ALTERED);
    t.SETLANDSCAPE(true);
    EXPECT_TRUE(t.LANDSCAPE);
    EXPECT_TRUE(t.ALTERED);
    t.ALTERED = false;
    t.SETLANDSCAPE(true);
    EXPECT_FALSE(t.ALTERED);

    // A landscape template read from a stream into a fresh template counts as changed.
    TTEMPLATE fresh;
    // Entry 10 is LANDSCAPE; a stream write of true goes through the same change rule, while false
    // on a portrait template leaves the flag clear.
    const PropertyInfo& landscape = fresh.properties()[10];
    landscape.set(fresh, PropertyValue(true));
    EXPECT_TRUE(fresh.LANDSCAPE);
    EXPECT_TRUE(fresh.ALTERED);
    TTEMPLATE portrait;
    landscape.set(portrait, PropertyValue(false));
    EXPECT_FALSE(portrait.ALTERED);
}

TEST_F(JobModel, ChangedFlags)
{
    TJOB job;
    EXPECT_FALSE(job.ALTERED());
    // MAKENEWTEMPLATE sets only the paper size, keeps the 1 by 1 grid and the zero label size, and
    // marks the template changed.
    job.MAKENEWTEMPLATE(210000, 297000);
    EXPECT_TRUE(job.TEMPLATEEXISTS());
    EXPECT_TRUE(job.TEMPLATE().ALTERED);
    EXPECT_TRUE(job.ALTERED());
    EXPECT_EQ(job.TEMPLATE().PAPERMUWIDTH, 210000);
    EXPECT_EQ(job.TEMPLATE().PAPERMUHEIGHT, 297000);
    EXPECT_EQ(job.TEMPLATE().MULABELWIDTH, 0);
    EXPECT_EQ(job.TEMPLATE().NUMACROSS, 1);
    EXPECT_EQ(job.TEMPLATE().NUMDOWN, 1);

    // Writing the job's flag leaves the template's, which still counts.
    job.setALTERED(false);
    EXPECT_TRUE(job.ALTERED());
    job.TEMPLATE().ALTERED = false;
    EXPECT_FALSE(job.GetALTERED());
    job.setALTERED(true);
    EXPECT_TRUE(job.ALTERED());
    EXPECT_FALSE(job.TEMPLATE().ALTERED);

    EXPECT_FALSE(TJOB().TEMPLATEEXISTS());
    TJOB narrow;
    // A paper height of zero leaves TEMPLATEEXISTS false even after MAKENEWTEMPLATE.
    narrow.MAKENEWTEMPLATE(210000, 0);
    EXPECT_FALSE(narrow.TEMPLATEEXISTS());
}

// Closing the data file marks the job changed when there was one, and otherwise keeps a mark that
// earlier edits made.
TEST_F(JobModel, ClearDataKeepsEarlierChanges)
{
    TJOB job;
    loadRecords(job, 3);
    EXPECT_TRUE(job.DATAEXISTS());
    EXPECT_FALSE(job.ALTERED());
    // CLEARDATA returns false in every call here; it drops both the records and the lines.
    EXPECT_FALSE(job.CLEARDATA());
    EXPECT_TRUE(job.ALTERED());
    EXPECT_FALSE(job.DATAEXISTS());
    EXPECT_EQ(job.DATAINFO().recordCount(), 0);
    EXPECT_EQ(job.DATAINFO().lineCount(), 0);

    // Without a data file the flag stays as it was: set by a format edit, clear otherwise.
    EXPECT_FALSE(job.CLEARDATA());
    EXPECT_TRUE(job.ALTERED());
    job.setALTERED(false);
    EXPECT_FALSE(job.CLEARDATA());
    EXPECT_FALSE(job.ALTERED());
}

TEST_F(JobModel, PartsCanBeReplaced)
{
    TJOB job;
    auto part = std::make_unique<TTEMPLATE>();
    part->NUMACROSS = 4;
    // setTEMPLATE and the other setters take ownership of the part through unique_ptr.
    job.setTEMPLATE(std::move(part));
    EXPECT_EQ(job.TEMPLATE().NUMACROSS, 4);
    auto data = std::make_unique<TDATAINFO>();
    data->FULLFILENAME = "x";
    job.setDATAINFO(std::move(data));
    // DATAEXISTS is already true with only a file name set and nothing loaded.
    EXPECT_TRUE(job.DATAEXISTS());
    job.setDATAINFO(nullptr); // a fresh part, never a dangling one
    EXPECT_FALSE(job.DATAEXISTS());
    setFormat(RegKeys::BorderLeft, "1234");
    job.setJOBINFO(std::make_unique<TJOBINFO>());
    EXPECT_EQ(job.JOBINFO().MUBORDERLEFT, 1234);
}

TEST_F(JobModel, HitTestOnTheSampleGrid)
{
    TTEMPLATE t;
    sampleGrid(t);
    struct Case {
        qint32 x, y, position;
    };
    // Label edges are exclusive, so points exactly on an edge miss. For (70000, 45000): 67000 <
    // 70000 < 127000 puts it in column 1, and 40000 < 45000 < 70000 puts it in row 1, giving
    // position 1 * 3 + 1 = 4.
    const Case cases[] = {
        { 70000, 45000, 4 }, // column 1, row 1
        { 66000, 45000, -1 }, // in the gap
        { 65000, 45000, -1 }, // right edge of column 0
        { 5000, 20000, -1 }, // left edge of the first label
        { 5001, 10001, 0 },
        { 188999, 69999, 5 }, // inside the last label near its corner
        { 191000, 45000, -1 }, // right of the grid
        { 70000, 70000, -1 }, // below the grid
        { 4000, 20000, -1 },
        { int32Min, int32Min, -1 },
        { int32Max, int32Max, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.GetTemplateNumFromMuXY(c.x, c.y), c.position) << c.x << "," << c.y;

    // A zero or negative count in either direction means no label can be hit.
    for (auto [across, down] : { std::pair { 0, 2 }, { 3, 0 }, { -1, 2 }, { 3, int32Min } }) {
        t.NUMACROSS = across;
        t.NUMDOWN = down;
        EXPECT_EQ(t.GetTemplateNumFromMuXY(70000, 45000), -1) << across << "x" << down;
    }

    // Overlapping columns: the later column wins.
    sampleGrid(t);
    // The pitch becomes 50000, so columns span 5000..65000 and 55000..115000. x 60000 and 56000
    // lie in both and report column 1, while 54000 lies only in column 0.
    t.MUHGAP = -10000;
    EXPECT_EQ(t.GetTemplateNumFromMuXY(60000, 20000), 1);
    EXPECT_EQ(t.GetTemplateNumFromMuXY(56000, 20000), 1);
    EXPECT_EQ(t.GetTemplateNumFromMuXY(54000, 20000), 0);
}

// The direct computation against a walk over every label of the grid (the last one hit wins), over
// grids with gaps, overlaps, stacks (pitch 0), reversed grids and lengths that leave the 32-bit
// range when multiplied.
TEST_F(JobModel, HitTestMatchesTheGridWalk)
{
    // A fixed seed keeps the run repeatable. pick draws evenly enough from the inclusive range
    // [lo, hi], with the sum done in 64 bits.
    std::mt19937 random(1403);
    auto pick = [&](qint64 lo, qint64 hi) {
        return qint32(lo + qint64(random() % quint64(hi - lo + 1)));
    };
    for (int round = 0; round < 3000; ++round) {
        TTEMPLATE t;
        // Every third round uses spans of 700000000, so products like 6 * (width + gap) exceed 32
        // bits; the walk computes in qint64 to stay exact.
        const bool huge = round % 3 == 0;
        const qint64 span = huge ? 700000000 : 50;
        t.NUMACROSS = pick(-1, 6);
        t.NUMDOWN = pick(-1, 6);
        t.MULEFT = pick(-span, span);
        t.MUTOP = pick(-span, span);
        t.MULABELWIDTH = pick(-5, span);
        t.MULABELHEIGHT = pick(-5, span);
        t.MUHGAP = pick(-span, span);
        t.MUVGAP = pick(-span, span);
        for (int probe = 0; probe < 20; ++probe) {
            const qint32 x = pick(-3 * span, 3 * span);
            const qint32 y = pick(-3 * span, 3 * span);
            qint64 expected = -1;
            // Negative counts skip the loops and leave -1. Later hits overwrite earlier ones, so
            // the last label in column-then-row walk order wins, matching the overlap rule.
            for (qint64 c = 0; c < t.NUMACROSS; ++c)
                for (qint64 r = 0; r < t.NUMDOWN; ++r) {
                    const qint64 left = t.MULEFT + c * (qint64(t.MULABELWIDTH) + t.MUHGAP);
                    const qint64 top = t.MUTOP + r * (qint64(t.MULABELHEIGHT) + t.MUVGAP);
                    if (left < x && x < left + t.MULABELWIDTH && top < y
                        && y < top + t.MULABELHEIGHT)
                        expected = r * t.NUMACROSS + c;
                }
            ASSERT_EQ(t.GetTemplateNumFromMuXY(x, y), expected)
                << "round " << round << " at " << x << "," << y;
        }
    }
}

TEST_F(JobModel, HitTestOnAHugeGridAnswersAtOnce)
{
    TTEMPLATE t;
    t.NUMACROSS = int32Max;
    t.NUMDOWN = int32Max;
    t.MULABELWIDTH = 1;
    t.MULABELHEIGHT = 1;
    t.MUHGAP = -3; // a pitch of -2: the grid runs back from the far corner
    t.MUVGAP = -3;
    t.MULEFT = int32Max;
    t.MUTOP = int32Max;
    // This size cannot be walked, so the result must be computed directly.
    EXPECT_EQ(t.GetTemplateNumFromMuXY(0, 0), -1); // edges only: labels are 1 wide
    t.MULABELWIDTH = 4;
    t.MULABELHEIGHT = 4;
    // A pitch of -2 with width 4: column c starts at int32Max - 2c, so c = (int32Max + 1) / 2
    // starts at -1 and c = (int32Max + 3) / 2 starts at -3, and both contain x 0.
    t.MUHGAP = -6;
    t.MUVGAP = -6;
    // Column and row (int32Max + 3) / 2 hold the point; the position saturates.
    EXPECT_EQ(t.GetTemplateNumFromMuXY(0, 0), int32Max);
}

TEST_F(JobModel, LabelNumberUnderAPoint)
{
    TJOB job;
    sampleGrid(job.TEMPLATE());
    loadRecords(job, 25);
    job.DATAINFO().STARTLABNUM = 3;
    // Position 4 with start 3 gives 4 - (3 - 1) = 2. Position 0 gives 0 - 2 = -2.
    EXPECT_EQ(job.GetLabelNumFromMuXY(70000, 45000), 2);
    EXPECT_EQ(job.GetLabelNumFromMuXY(5001, 10001), -2); // before the start label
    // A point in no label gives -25 here, the negated record count of this data; the empty job
    // below gives 0.
    EXPECT_EQ(job.GetLabelNumFromMuXY(66000, 45000), -25);
    job.DATAINFO().STARTLABNUM = int32Min;
    // 4 - (int32Min - 1) exceeds 32 bits and saturates to int32Max.
    EXPECT_EQ(job.GetLabelNumFromMuXY(70000, 45000), int32Max);
    TJOB empty;
    EXPECT_EQ(empty.GetLabelNumFromMuXY(66000, 45000), 0);
}

// Position m holds record (m - (start - 1)) / repeat over all pages.
TEST_F(JobModel, SheetPositionRuleOverSeveralPages)
{
    // The shown results fit the fields start 3, repeat 2 and 5 records. Positions 0 and 1 come
    // before the start and give -1; position 2 gives (2 - 2) / 2 = 0, and position 11 gives 9 / 2
    // = 4.
    const SheetPositions rule { 3, 2, 5 };
    const qint64 perSheet = 4;
    QList<qint64> shown;
    for (qint64 page = 0; page < rule.pageCount(perSheet); ++page)
        for (qint64 i = 0; i < perSheet; ++i)
            shown << rule.recordAt(SheetPositions::positionOf(page, perSheet, i));
    EXPECT_EQ(shown, (QList<qint64> { -1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4 }));
    // 5 records times a repeat of 2 gives 10 labels; with 2 blanks that is 12 positions, or 3
    // pages of 4.
    EXPECT_EQ(rule.labelCount(), 10);

    EXPECT_EQ((SheetPositions { 1, 0, 5 }).recordAt(0), -1); // a repeat below 1 shows nothing
    EXPECT_EQ((SheetPositions { 1, -3, 5 }).labelCount(), 0);
    // Start int32Min puts position 0 far past the 5 records, so it shows nothing.
    EXPECT_EQ((SheetPositions { int32Min, 1, 5 }).recordAt(0), -1);
    // (int32Max + 3 - (int32Max - 1)) / 1 = 4 and (4 * int32Max + 7) / int32Max = 4; both are
    // computed in 64 bits.
    EXPECT_EQ((SheetPositions { int32Max, 1, 5 }).recordAt(qint64(int32Max) + 3), 4);
    EXPECT_EQ((SheetPositions { 1, int32Max, 5 }).recordAt(qint64(int32Max) * 4 + 7), 4);
}

TEST_F(JobModel, PageCount)
{
    struct Case {
        const char* what;
        qint32 across, down, records, start, repeat, pages;
    };
    // The expected counts fit (blanks + labels + perSheet - 1) / perSheet, where blanks is start -
    // 1 and labels is records times repeat. For example, start 7 with 25 labels at 10 a sheet
    // gives (6 + 25 + 9) / 10 = 4, and a never-loaded job with start 0 and one label a sheet gives
    // -1.
    const Case cases[] = {
        { "no data, start 1", 5, 2, 0, 1, 1, 0 },
        { "no data, start 5", 5, 2, 0, 5, 1, 1 },
        { "25 labels, start 1", 5, 2, 25, 1, 1, 3 },
        { "25 labels, start 6", 5, 2, 25, 6, 1, 3 },
        { "25 labels, start 7", 5, 2, 25, 7, 1, 4 },
        { "NUMDOWN 0", 5, 0, 25, 1, 1, 0 },
        { "negative count", -5, 2, 25, 1, 1, 0 },
        { "start beyond the first sheet", 5, 2, 5, 25, 1, 3 },
        { "repeat 3", 5, 2, 4, 1, 3, 2 },
        { "never loaded, one a sheet", 1, 1, 0, 0, 0, -1 },
        { "never loaded, two a sheet", 2, 1, 0, 0, 0, 0 },
        { "count product beyond 32 bits", 65536, 65536, 3, 1, 1, 1 },
        { "label count beyond 32 bits", 1, 1, 3, 1, int32Max, int32Max },
        { "start at the top of the range", 1, 1, 1, int32Max, 1, int32Max },
    };
    for (const Case& c : cases) {
        TJOB job;
        job.TEMPLATE().NUMACROSS = c.across;
        job.TEMPLATE().NUMDOWN = c.down;
        // Only cases with records load data; the others keep a job that was never loaded, with
        // start and repeat then set from the case.
        if (c.records > 0)
            loadRecords(job, c.records);
        job.DATAINFO().STARTLABNUM = c.start;
        job.DATAINFO().RepeatLabelNum = c.repeat;
        EXPECT_EQ(job.PAGECOUNT(), c.pages) << c.what;
    }
}

} // namespace
