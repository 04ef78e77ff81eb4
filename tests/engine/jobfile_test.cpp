/*
 * Checks how a TJOB saves and opens its job files and its template files. A job file is three
 * stream records for job info, template and data info, each beginning TPF0; a template file holds
 * the template record alone. Loading reads the records into the job one after another, so a record
 * read before a failure stays. Damage brings one box with the corrupt-file text, one beep and one
 * report in ERRFILE.TXT, while a file that cannot be opened brings only a box. Saving puts a fully
 * written temporary file in place of the old one, so a failed save keeps the old file and the
 * changed flags. Out-of-range values save but are refused on load.
 */
#include "job.h"
#include "programvalues.h"
#include "registry.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The box text of every failed load of a damaged file; a file that cannot be opened shows another
// text.
const QString corrupt = QStringLiteral("Invalid or corrupt job file.");

class JobFileTest : public EngineTest {
protected:
    // The report lines of the error log, without its header.
    QStringList logReports() const
    {
        // The log is split at CRLF, and each report is kept from its Error[ onward, dropping
        // whatever precedes it on the line.
        const QString log = QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT"));
        QStringList reports;
        for (const QString& line : log.split("\r\n"))
            if (line.contains(" Error["))
                reports << line.mid(line.indexOf(" Error[") + 1);
        return reports;
    }

    QString copyOfData(const QString& name)
    {
        const QString path = tempPath(name);
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier call is
        // removed first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testDataPath(name), path));
        return path;
    }

    // The job of the example: the built-in label format, a template as made, data info with no
    // files and start and repeat 1.
    static void makeExample(TJOB& job)
    {
        // Start and repeat 1 are left out of the file. Setting them here lets the example job
        // match a loaded job after this same call.
        job.DATAINFO().STARTLABNUM = 1;
        job.DATAINFO().RepeatLabelNum = 1;
    }

    QByteArray saved(TJOB& job)
    {
        // Every save goes to this one path, which the later loads read back.
        const QString path = tempPath("saved.vnj");
        EXPECT_TRUE(job.SAVETOFILE(path));
        return readFileBytes(path);
    }
};

// The values of a job read from example.vnj, as a fresh job makes them. The borders are 2000 µm
// with a 100 µm width, the font is the default label font, and the template has no paper size and
// one label.
void expectExampleValues(TJOB& job)
{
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
    EXPECT_EQ(f.FONT, defaultLabelFont());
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
    const TTEMPLATE& t = job.TEMPLATE();
    EXPECT_EQ(t.PAPERMUWIDTH, 0);
    EXPECT_EQ(t.PAPERMUHEIGHT, 0);
    EXPECT_EQ(t.NUMACROSS, 1);
    EXPECT_EQ(t.NUMDOWN, 1);
    EXPECT_EQ(t.MULEFT + t.MUTOP + t.MULABELWIDTH + t.MULABELHEIGHT + t.MUHGAP + t.MUVGAP, 0);
    EXPECT_FALSE(t.LANDSCAPE);
    EXPECT_FALSE(t.ALTERED);
    EXPECT_TRUE(t.FULLFILENAME.isEmpty());
    EXPECT_TRUE(job.DATAINFO().FULLFILENAME.isEmpty());
    EXPECT_TRUE(job.DATAINFO().PicFileName.isEmpty());
    // Start and repeat 1 are left out of the file: a fresh data info holds 0 until data loads.
    EXPECT_EQ(job.DATAINFO().STARTLABNUM, 0);
    EXPECT_EQ(job.DATAINFO().RepeatLabelNum, 0);
}

} // namespace

TEST_F(JobFileTest, TheExampleJobByteForByte)
{
    const QByteArray golden = readFileBytes(testDataPath("example.vnj"));
    // The job info record takes the first 461 of these 625 bytes, and the template and data info
    // records follow. Other tests splice or cut the file at that point.
    ASSERT_EQ(golden.size(), 625);

    TJOB job;
    makeExample(job);
    EXPECT_EQ(saved(job).toHex(' '), golden.toHex(' '));
    // A successful save clears the job's changed flag.
    EXPECT_FALSE(job.ALTERED());

    TJOB loaded;
    loaded.setALTERED(true);
    ASSERT_TRUE(loaded.LOADFROMFILE(copyOfData("example.vnj")));
    expectExampleValues(loaded);
    EXPECT_TRUE(loaded.ALTERED()); // loading leaves the job's own flag alone
    // makeExample again restores start and repeat 1, which the file left out, so the second save
    // matches the golden bytes.
    makeExample(loaded);
    EXPECT_EQ(saved(loaded), golden);
    // A clean load shows no box and writes nothing to the log.
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_TRUE(logReports().isEmpty());
}

TEST_F(JobFileTest, TheTemplateFileRecordsItsPathAndOpensFromAnotherPlace)
{
    const QByteArray golden = readFileBytes(testDataPath("a4-3x8.vnt"));
    TJOB job;
    const QString moved = copyOfData("a4-3x8.vnt");
    ASSERT_TRUE(job.LOADTEMPLATEFROMFILE(moved));
    const TTEMPLATE& t = job.TEMPLATE();
    EXPECT_EQ(t.PAPERMUWIDTH, 210000);
    EXPECT_EQ(t.PAPERMUHEIGHT, 297000);
    EXPECT_EQ(t.NUMACROSS, 3);
    EXPECT_EQ(t.NUMDOWN, 8);
    EXPECT_EQ(t.MULEFT, 7000);
    EXPECT_EQ(t.MUTOP, 12900);
    EXPECT_EQ(t.MULABELWIDTH, 70000);
    EXPECT_EQ(t.MULABELHEIGHT, 33900);
    EXPECT_EQ(t.MUHGAP, 0);
    EXPECT_EQ(t.MUVGAP, 0);
    EXPECT_FALSE(t.LANDSCAPE);
    EXPECT_FALSE(t.ALTERED);
    // The template keeps the path it was opened from, not the one recorded inside the file.
    EXPECT_EQ(t.FULLFILENAME, moved); // not the path the file recorded

    // Written under the path it recorded, it gives the same bytes.
    job.TEMPLATE().FULLFILENAME = "/home/anna/Vorlagen/A4 3x8.VNT";
    QByteArray bytes;
    writeComponent(bytes, job.TEMPLATE());
    EXPECT_EQ(bytes, golden);

    job.TEMPLATE().ALTERED = true;
    const QString again = tempPath("again.VNT");
    // A template save records the new path and clears the template's flag. Opening that file from
    // another job again names it by the path it was opened from.
    ASSERT_TRUE(job.SAVETEMPLATETOFILE(again));
    EXPECT_EQ(job.TEMPLATE().FULLFILENAME, again);
    EXPECT_FALSE(job.TEMPLATE().ALTERED);
    TJOB other;
    ASSERT_TRUE(other.LOADTEMPLATEFROMFILE(again));
    EXPECT_EQ(other.TEMPLATE().FULLFILENAME, again);
    EXPECT_EQ(other.TEMPLATE().MULABELHEIGHT, 33900);
}

TEST_F(JobFileTest, PathsOfEveryTextTagSurviveASaveAndAnOpen)
{
    struct Case {
        QString path;
        quint8 tag;
    } cases[] = {
        { "/home/anna/Daten/Adressen.txt", 0x06 },
        { "/srv/" + QString(300, u'd') + "/list.txt", 0x0C },
        { QString::fromUtf8("/home/anna/Daten/Adressen Müller & Söhne.txt"), 0x14 },
        { QString::fromUtf8("/東京都の住所録.txt"), 0x12 },
    };
    // The paths differ in length (the second is over 300 characters) and in characters beyond
    // ASCII, and each leads the writer to the tag byte listed with it.
    for (const Case& c : cases) {
        TJOB job;
        job.DATAINFO().FULLFILENAME = c.path;
        job.DATAINFO().PicFileName = c.path + ".png";
        const QByteArray bytes = saved(job);
        // The data info record is the last: its first property is the data file's path.
        const qsizetype at = bytes.lastIndexOf("\x0c"
                                               "FULLFILENAME");
        ASSERT_GT(at, 0);
        // at is the length byte 12 before FULLFILENAME, so 1 + 12 bytes on lies the tag of the
        // value.
        EXPECT_EQ(quint8(bytes[at + 13]), c.tag) << c.path.toStdString();
        TJOB back;
        ASSERT_TRUE(back.LOADFROMFILE(tempPath("saved.vnj")));
        EXPECT_EQ(back.DATAINFO().FULLFILENAME, c.path);
        EXPECT_EQ(back.DATAINFO().PicFileName, c.path + ".png");
    }
}

TEST_F(JobFileTest, EveryValueRoundTrips)
{
    TJOB job;
    TJOBINFO& f = job.JOBINFO();
    // The integers include −1, zero, both sides of 127/128 and past 32767. The reals include 0.1
    // and 33.333333333333336, which have no short binary form. Each must come back exactly.
    f.MUBORDERLEFT = -1;
    f.MUBORDERTOP = 40000;
    f.MUBORDERRIGHT = 127;
    f.MUBORDERBOTTOM = 128;
    f.MUBORDERWIDTH = 0;
    f.BORDERCOLOR = 0x00FF8040;
    f.TEXTALIGNVERT = 2;
    f.TEXTALIGNHORIZ = 0;
    f.TEXTJUSTIFY = 2;
    f.TEXTSHRINKTOFIT = false;
    f.SHOWBORDER = true;
    f.FONT.name = QString::fromUtf8("DejaVu Sans Ünïcode");
    f.FONT.height = 40;
    f.FONT.color = clWindowText;
    f.FONT.charset = 238;
    f.FONT.pitch = TFontPitch::Variable;
    f.FONT.style = { false, true, true, true };
    f.ShowPic = false;
    f.FitToLabel = false;
    f.KeepRatio = true;
    f.PicPCLeft = 12.5;
    f.PicPCTop = 0.1;
    f.PicPCWidth = 33.333333333333336;
    f.PicPCHeight = 250;
    f.UsePicPCLeft = f.UsePicPCTop = f.UsePicPCWidth = f.UsePicPCHeight = true;
    f.PicAlignVert = 0;
    f.PicAlignHoriz = 2;
    // MAKENEWTEMPLATE and SETLANDSCAPE set the template's changed flag, and saving the job leaves
    // it set.
    job.MAKENEWTEMPLATE(215900, 279400);
    TTEMPLATE& t = job.TEMPLATE();
    t.NUMACROSS = 3;
    t.NUMDOWN = 10;
    t.MULEFT = 4826;
    t.MUTOP = 12700;
    t.MULABELWIDTH = 66675;
    t.MULABELHEIGHT = 25400;
    t.MUHGAP = 3175;
    t.MUVGAP = -10;
    t.SETLANDSCAPE(true);
    job.DATAINFO().STARTLABNUM = 7;
    job.DATAINFO().RepeatLabelNum = 3;
    const QByteArray bytes = saved(job);
    EXPECT_TRUE(job.TEMPLATE().ALTERED); // saving the job leaves the template's flag alone

    TJOB back;
    ASSERT_TRUE(back.LOADFROMFILE(tempPath("saved.vnj")));
    EXPECT_TRUE(back.TEMPLATE().ALTERED); // a landscape template read into a fresh one
    // The job reports a change because its template is flagged, though the job's own flag was
    // never set.
    EXPECT_TRUE(back.ALTERED());
    const TJOBINFO& g = back.JOBINFO();
    for (const PropertyInfo& p : f.properties()) {
        // The font is compared as a whole after the loop rather than through its property getter.
        if (p.type != PropertyType::Font) {
            EXPECT_EQ(p.get(g), p.get(f)) << p.name.toStdString();
        }
    }
    EXPECT_EQ(g.FONT, f.FONT);
    for (const PropertyInfo& p : t.properties())
        EXPECT_EQ(p.get(back.TEMPLATE()), p.get(t)) << p.name.toStdString();
    EXPECT_EQ(back.DATAINFO().STARTLABNUM, 7);
    EXPECT_EQ(back.DATAINFO().RepeatLabelNum, 3);
    // Saving what was read gives the first save's bytes again.
    EXPECT_EQ(saved(back), bytes);
}

TEST_F(JobFileTest, AnAbsentRealReadsAsZeroWhateverTheStoredDefault)
{
    // The stored defaults give a fresh job PicPCLeft 25 and PicPCWidth 80. Zero values are absent
    // from the file, yet a load must still give 0 rather than these defaults; PicPCHeight, with no
    // stored value, keeps 100.
    WRITEREGSTRING("Format", "PicPCLeft", "25");
    WRITEREGSTRING("Format", "PicPCWidth", "80");
    TJOB job;
    ASSERT_EQ(job.JOBINFO().PicPCLeft, 25.0);
    job.JOBINFO().PicPCLeft = 0;
    job.JOBINFO().PicPCWidth = 0;
    saved(job);
    TJOB back;
    ASSERT_TRUE(back.LOADFROMFILE(tempPath("saved.vnj")));
    EXPECT_EQ(back.JOBINFO().PicPCLeft, 0.0);
    EXPECT_EQ(back.JOBINFO().PicPCWidth, 0.0);
    EXPECT_EQ(back.JOBINFO().PicPCHeight, 100.0);
}

TEST_F(JobFileTest, NamesInAnotherCaseAndOrderLoadAsWritten)
{
    // The example's template and data info, hand-written with names in other cases and order.
    auto s = [](const QByteArray& text) { return char(text.size()) + text; };
    // s makes a short string, its length as one byte and then the text. The example's first 461
    // bytes give the job info record. The template and data info records are then written by hand
    // with names in other cases and another order, each value a type tag followed by its bytes.
    const QByteArray golden = readFileBytes(testDataPath("example.vnj"));
    QByteArray job = golden.left(461);
    job += "TPF0" + s("ttemplate") + QByteArray(1, 0) + s("landscape") + "\x09" + s("numdown")
        + QByteArray("\x02\x04", 2) + s("PaperMuWidth") + QByteArray("\x04\x50\x34\x03\x00", 5)
        + s("fullFileName") + "\x06" + s("/x.vnt") + QByteArray(2, 0);
    job += "TPF0" + s("TDATAINFO") + QByteArray(1, 0) + s("repeatlabelnum")
        + QByteArray("\x02\x02", 2) + s("STARTLABNUM") + QByteArray("\x02\x05", 2)
        + QByteArray(2, 0);
    const QString path = tempPath("mixed.vnj");
    ASSERT_TRUE(writeFileBytes(path, job));
    TJOB loaded;
    ASSERT_TRUE(loaded.LOADFROMFILE(path));
    EXPECT_EQ(loaded.TEMPLATE().NUMDOWN, 4);
    EXPECT_EQ(loaded.TEMPLATE().PAPERMUWIDTH, 210000);
    EXPECT_TRUE(loaded.TEMPLATE().LANDSCAPE);
    // A landscape template read into a fresh one is marked changed, as in the round trip above.
    EXPECT_TRUE(loaded.TEMPLATE().ALTERED);
    EXPECT_EQ(loaded.TEMPLATE().FULLFILENAME, "/x.vnt");
    EXPECT_EQ(loaded.DATAINFO().STARTLABNUM, 5);
    EXPECT_EQ(loaded.DATAINFO().RepeatLabelNum, 2);
}

TEST_F(JobFileTest, DamagedFilesAreReportedAndLoseNothing)
{
    const QByteArray job = readFileBytes(testDataPath("example.vnj"));
    const QByteArray tmpl = readFileBytes(testDataPath("a4-3x8.vnt"));
    struct Case {
        const char* what;
        bool asTemplate;
        QByteArray bytes;
        QString logged;
    } cases[] = {
        { "template file opened as a job", false, tmpl,
            "FUNCTION TJOB.LOADFROMFILE raised EFilerError [classname=EReadError] with "
            "message:\"Error reading TJOBINFO.PAPERMUWIDTH: Property PAPERMUWIDTH does not "
            "exist\"" },
        { "job file opened as a template", true, job,
            "FUNCTION TJOB.LOADTEMPLATEFROMFILE raised EFilerError [classname=EReadError] with "
            "message:\"Error reading TTEMPLATE.MUBORDERLEFT: Property MUBORDERLEFT does not "
            "exist\"" },
        { "job file of two records", false, job.left(608),
            "FUNCTION TJOB.LOADFROMFILE raised EFilerError [classname=EReadError] with "
            "message:\"Stream read error\"" },
        { "not a stream", false, "Adressen\r\nMüller\r\n",
            "FUNCTION TJOB.LOADFROMFILE raised EFilerError [classname=EReadError] with "
            "message:\"Invalid stream format\"" },
        { "empty file", true, QByteArray(),
            "FUNCTION TJOB.LOADTEMPLATEFROMFILE raised EFilerError [classname=EReadError] with "
            "message:\"Stream read error\"" },
        { "child record", true, tmpl.left(tmpl.size() - 1) + "\x06TCHILD" + QByteArray(3, 0),
            "FUNCTION TJOB.LOADTEMPLATEFROMFILE raised EFilerError [classname=EClassNotFound] "
            "with message:\"Class TCHILD not found\"" },
    };
    // The cases are a file of the other kind either way, a job cut inside its third record, text
    // that is no stream, an empty file, and a template holding a child record. Each logged message
    // names the function and the reader's error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tempPath("damaged");
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        prompt.boxes.clear();
        prompt.beeps = 0;
        // Counted before the load, so each case must add exactly one report.
        const int reportsBefore = logReports().size();
        TJOB target;
        target.setALTERED(true);
        EXPECT_FALSE(c.asTemplate ? target.LOADTEMPLATEFROMFILE(path) : target.LOADFROMFILE(path));
        EXPECT_EQ(prompt.texts(), QStringList { corrupt });
        EXPECT_EQ(prompt.beeps, 1);
        ASSERT_EQ(logReports().size(), reportsBefore + 1);
        EXPECT_EQ(logReports().back(), "Error[1]: " + c.logged);
        // The failed load keeps the job's changed flag and does not record the damaged path as the
        // template's.
        EXPECT_TRUE(target.ALTERED());
        EXPECT_NE(target.TEMPLATE().FULLFILENAME, path);
    }
}

TEST_F(JobFileTest, AJobOfTwoRecordsKeepsWhatWasRead)
{
    const QByteArray job = readFileBytes(testDataPath("example.vnj"));
    QByteArray two = job.left(461) + readFileBytes(testDataPath("a4-3x8.vnt"));
    const QString path = tempPath("two.vnj");
    ASSERT_TRUE(writeFileBytes(path, two));
    TJOB target;
    target.DATAINFO().FULLFILENAME = "/old/data.txt";
    target.JOBINFO().MUBORDERLEFT = 1;
    EXPECT_FALSE(target.LOADFROMFILE(path));
    // The first two records come from the files and stay after the failure. The data info, which
    // this file lacks, comes back fresh rather than keeping the target's old path.
    EXPECT_EQ(target.JOBINFO().MUBORDERLEFT, 2000); // read
    EXPECT_EQ(target.TEMPLATE().NUMDOWN, 8); // read
    EXPECT_TRUE(target.DATAINFO().FULLFILENAME.isEmpty()); // fresh
}

TEST_F(JobFileTest, AFileThatCannotBeOpenedLeavesTheJobUntouched)
{
    QDir().mkpath(tempPath("folder.vnj"));
    // A missing file and a folder both fail to open. Each of the two loads shows its own Cannot
    // open box and the job keeps its values, with no beep and no log report.
    for (const QString& path : { tempPath("missing.vnj"), tempPath("folder.vnj") }) {
        TJOB target;
        target.JOBINFO().MUBORDERLEFT = 1234;
        target.TEMPLATE().NUMACROSS = 4;
        prompt.boxes.clear();
        EXPECT_FALSE(target.LOADFROMFILE(path));
        EXPECT_FALSE(target.LOADTEMPLATEFROMFILE(path));
        EXPECT_EQ(prompt.texts(), QStringList(2, "Cannot open file " + path));
        EXPECT_EQ(target.JOBINFO().MUBORDERLEFT, 1234);
        EXPECT_EQ(target.TEMPLATE().NUMACROSS, 4);
    }
    EXPECT_TRUE(logReports().isEmpty());
    EXPECT_EQ(prompt.beeps, 0);
}

TEST_F(JobFileTest, AFailedSaveKeepsTheFlagsAndTheTemplatesName)
{
    // The folder does not exist, so creating the file fails with ENOENT.
    const QString path = tempPath("no such folder/job.vnj");
    TJOB job;
    job.setALTERED(true);
    EXPECT_FALSE(job.SAVETOFILE(path));
    EXPECT_TRUE(job.ALTERED()); // the work is not saved: closing must still ask
    // The message keeps its \n\r order, then the path and the system's text for ENOENT.
    const QString message = "Stream error occured with message\n\rCannot create file " + path + ". "
        + QString::fromLocal8Bit(std::strerror(ENOENT));
    EXPECT_EQ(prompt.texts(), QStringList { message });
    EXPECT_EQ(prompt.beeps, 1);
    EXPECT_EQ(logReports(), QStringList { "Error[2]: " + message });

    job.TEMPLATE().FULLFILENAME = "/kept.VNT";
    job.TEMPLATE().ALTERED = true;
    // A failed template save keeps the template's name and changed flag and shows the second box.
    EXPECT_FALSE(job.SAVETEMPLATETOFILE(tempPath("no such folder/t.VNT")));
    EXPECT_EQ(job.TEMPLATE().FULLFILENAME, "/kept.VNT");
    EXPECT_TRUE(job.TEMPLATE().ALTERED);
    EXPECT_EQ(prompt.boxes.size(), 2u);
    // A failed save does not create the missing folder.
    EXPECT_FALSE(QDir(tempPath("no such folder")).exists());
}

// A full disk: a job and a template of a few hundred bytes whose write fits the file's buffer, so
// that only the flush meets the failure. A file size limit in a child stands for the full disk.
// Saves a fresh job whose one changed flag is set, the job's own for a job file or the template's
// for a template file (either keeps ALTERED() true alone), and says whether the save went through,
// whether that flag is still set, and the boxes shown.
QByteArray saveFlagged(const QString& path, bool asTemplate, const RecordingPrompt& prompt)
{
    // Runs in a child process, so the result comes back as bytes. A fresh job that already reports
    // a change would hide the flag under test, so it returns a text that fails the comparison.
    TJOB job;
    if (job.ALTERED())
        return "a fresh job is marked changed";
    if (asTemplate)
        job.TEMPLATE().ALTERED = true;
    else
        job.setALTERED(true);
    const bool saved = asTemplate ? job.SAVETEMPLATETOFILE(path) : job.SAVETOFILE(path);
    const bool kept = asTemplate ? job.TEMPLATE().ALTERED : job.ALTERED();
    return QByteArray(saved ? "saved" : "failed") + (kept ? " altered\n" : " clean\n")
        + prompt.texts().join(u'|').toUtf8();
}

TEST_F(JobFileTest, ASaveOntoAFullDiskKeepsTheOldFileAndTheFlags)
{
    const QByteArray old = "the old file, kept whole";
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (bool asTemplate : { false, true }) {
        const QString path = tempPath(asTemplate ? "t.vnt" : "job.vnj");
        ASSERT_TRUE(writeFileBytes(path, old));
        const QByteArray result
            = inChildWithFileSizeLimit(64, [&] { return saveFlagged(path, asTemplate, prompt); });
        EXPECT_EQ(result,
            "failed altered\nStream error occured with message\n\rStream write error on "
                + path.toUtf8() + ". " + reason.toUtf8());
        EXPECT_EQ(readFileBytes(path), old);
        // In the template pass, the job.vnj of the first pass is still there, so 2 files and not 1
        // means no temporary file was left.
        EXPECT_EQ(QDir(temp.path()).entryList({ "*.vnj", "*.vnt", "*.vnj.*", "*.vnt.*" }).size(),
            asTemplate ? 2 : 1); // no temporary left
    }
}

// The temporary file is written whole and only putting it in place of the old file fails, as in a
// folder that does not let this user replace the file there.
TEST_F(JobFileTest, ASaveThatCannotPutTheFileInPlaceKeepsTheOldFileAndTheFlags)
{
    const QByteArray old = "the old file, kept whole";
    const QString reason = QString::fromLocal8Bit(std::strerror(EPERM));
    for (bool asTemplate : { false, true }) {
        const QString path = tempPath(asTemplate ? "t.vnt" : "job.vnj");
        ASSERT_TRUE(writeFileBytes(path, old));
        const std::optional<QByteArray> result
            = inChildThatCannotRename([&] { return saveFlagged(path, asTemplate, prompt); });
        // Where no system call filter can be set up for the child, the test is skipped rather than
        // failed.
        if (!result)
            GTEST_SKIP() << "no system call filter for a child here";
        // The blocked rename fails with EPERM, reported as a write error on the target path.
        EXPECT_EQ(*result,
            "failed altered\nStream error occured with message\n\rStream write error on "
                + path.toUtf8() + ". " + reason.toUtf8());
        EXPECT_EQ(readFileBytes(path), old);
        EXPECT_EQ(QDir(temp.path()).entryList({ "*.vnj", "*.vnt", "*.vnj.*", "*.vnt.*" }).size(),
            asTemplate ? 2 : 1); // no temporary left
    }
}

TEST_F(JobFileTest, SavingReplacesTheFileWholeInsteadOfOverwritingIt)
{
    // A hard link keeps the old file's content: the new content is written elsewhere and put in
    // its place, so an interrupted save never leaves a half-written job behind.
    const QString path = tempPath("job.vnj");
    const QByteArray old = "old content of the job file";
    ASSERT_TRUE(writeFileBytes(path, old));
    // A second name for the same file: had the save written into that file, the link would show
    // the new content too.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                  QFile::encodeName(tempPath("link.vnj")).constData()),
        0);
    TJOB job;
    ASSERT_TRUE(job.SAVETOFILE(path));
    EXPECT_EQ(readFileBytes(tempPath("link.vnj")), old);
    EXPECT_EQ(readFileBytes(path).left(4), "TPF0");
    // The saved file and the link, and nothing else.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 2); // no temporary left
}

TEST_F(JobFileTest, ValuesNoDialogCouldProduceMakeTheFileDamaged)
{
    struct Case {
        const char* what;
        std::function<void(TJOB&)> change;
        QString message; // empty: at the bound, accepted
    } cases[] = {
        { "labels across", [](TJOB& j) { j.TEMPLATE().NUMACROSS = 10001; },
            "Error reading TTEMPLATE.NUMACROSS: Invalid property value" },
        { "labels down", [](TJOB& j) { j.TEMPLATE().NUMDOWN = -1; },
            "Error reading TTEMPLATE.NUMDOWN: Invalid property value" },
        { "most labels", [](TJOB& j) { j.TEMPLATE().NUMACROSS = j.TEMPLATE().NUMDOWN = 10000; },
            "" },
        { "paper width", [](TJOB& j) { j.TEMPLATE().PAPERMUWIDTH = 10'000'001; },
            "Error reading TTEMPLATE.PAPERMUWIDTH: Invalid property value" },
        { "label width", [](TJOB& j) { j.TEMPLATE().MULABELWIDTH = -2'000'000'000; },
            "Error reading TTEMPLATE.MULABELWIDTH: Invalid property value" },
        { "ten metres", [](TJOB& j) { j.TEMPLATE().MUVGAP = -10'000'000; }, "" },
        { "border inset", [](TJOB& j) { j.JOBINFO().MUBORDERBOTTOM = 2'147'483'647; },
            "Error reading TJOBINFO.MUBORDERBOTTOM: Invalid property value" },
        { "font height", [](TJOB& j) { j.JOBINFO().FONT.height = -5001; },
            "Error reading TJOBINFO.FONT.Height: Invalid property value" },
        { "largest font", [](TJOB& j) { j.JOBINFO().FONT.height = 5000; }, "" },
        { "picture width", [](TJOB& j) { j.JOBINFO().PicPCWidth = 1e300; },
            "Error reading TJOBINFO.PicPCWidth: Invalid property value" },
        { "start label", [](TJOB& j) { j.DATAINFO().STARTLABNUM = 100'000'001; },
            "Error reading TDATAINFO.STARTLABNUM: Invalid property value" },
        { "repeat count", [](TJOB& j) { j.DATAINFO().RepeatLabelNum = -5; },
            "Error reading TDATAINFO.RepeatLabelNum: Invalid property value" },
    };
    // Each value saves as set and is checked on load. NUMACROSS 10001 is refused while 10000 by
    // 10000 loads, and paper beyond 10,000,000 µm or a label width of −2,000,000,000 is refused
    // while a gap of −10,000,000 loads. Font height −5001 is refused while 5000 loads, and start
    // label 100,000,001 and repeat −5 are refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJOB job;
        c.change(job);
        saved(job);
        TJOB back;
        const bool loaded = back.LOADFROMFILE(tempPath("saved.vnj"));
        EXPECT_EQ(loaded, c.message.isEmpty());
        if (!loaded) {
            // The log's last report ends with the reader's message naming the record and the
            // property.
            EXPECT_TRUE(logReports().back().endsWith("with message:\"" + c.message + "\""));
        }
    }
    // The template file is checked the same way.
    TJOB job;
    // A million labels down saves without complaint and is refused when the template file is
    // opened.
    job.TEMPLATE().NUMDOWN = 1'000'000;
    ASSERT_TRUE(job.SAVETEMPLATETOFILE(tempPath("huge.VNT")));
    TJOB back;
    EXPECT_FALSE(back.LOADTEMPLATEFROMFILE(tempPath("huge.VNT")));
    EXPECT_EQ(back.TEMPLATE().NUMDOWN, 1); // the refused value never reached the template
}

// A job file cut at every offset, and changed at every byte, loads or fails cleanly; what loads
// saves and loads again to the same bytes. The sanitizers of the test build watch for the rest.
TEST_F(JobFileTest, EveryCutAndEveryChangedByteLoadsOrFailsCleanly)
{
    const QByteArray golden = readFileBytes(testDataPath("example.vnj"));
    const QByteArray tmpl = readFileBytes(testDataPath("a4-3x8.vnt"));
    const QString path = tempPath("fuzzed");
    // Builds the records as a save writes them but without the file step, so the round trip can be
    // compared byte for byte.
    auto recordsOf = [](const TJOB& job, bool asTemplate) {
        QByteArray bytes;
        if (!asTemplate)
            writeComponent(bytes, job.JOBINFO());
        writeComponent(bytes, job.TEMPLATE());
        if (!asTemplate)
            writeComponent(bytes, job.DATAINFO());
        return bytes;
    };
    // Returns whether the bytes loaded; a failed load must show only the corrupt-file box.
    auto check = [&](const QByteArray& bytes, bool asTemplate) {
        EXPECT_TRUE(writeFileBytes(path, bytes));
        prompt.boxes.clear();
        TJOB job;
        const bool loaded = asTemplate ? job.LOADTEMPLATEFROMFILE(path) : job.LOADFROMFILE(path);
        if (!loaded) {
            EXPECT_EQ(prompt.texts(), QStringList { corrupt });
            return false;
        }
        EXPECT_TRUE(prompt.boxes.empty());
        // What loaded is written as a save writes it, and reads back to the same bytes.
        const QByteArray first = recordsOf(job, asTemplate);
        EXPECT_TRUE(writeFileBytes(path, first));
        TJOB second;
        EXPECT_TRUE(asTemplate ? second.LOADTEMPLATEFROMFILE(path) : second.LOADFROMFILE(path));
        EXPECT_EQ(recordsOf(second, asTemplate), first);
        return true;
    };
    // Every prefix shorter than the whole job file lacks at least the end of its data info record,
    // so none may load.
    int loadedCuts = 0;
    for (qsizetype n = 0; n < golden.size(); ++n)
        loadedCuts += check(golden.left(n), false);
    EXPECT_EQ(loadedCuts, 0); // every cut ends inside the third record
    // Template prefixes are checked only for a clean load or failure; how many load is not fixed.
    for (qsizetype n = 0; n < tmpl.size(); ++n)
        check(tmpl.left(n), true);

    struct Change {
        quint8 mask;
        bool set;
    } changes[] = { { 0x01, false }, { 0xFF, false }, { 0x00, true } };
    int loaded = 0;
    for (bool asTemplate : { false, true }) {
        const QByteArray& file = asTemplate ? tmpl : golden;
        for (qsizetype i = 0; i < file.size(); ++i)
            for (const Change& c : changes) {
                QByteArray bytes = file;
                bytes[i] = char(c.set ? c.mask : quint8(bytes[i]) ^ c.mask);
                loaded += check(bytes, asTemplate);
                // Stops at the first failure, so one broken case does not bury the output under
                // thousands more.
                if (HasFailure())
                    return;
            }
    }
    // Changes in values and in letter case load; changes in names, tags and lengths do not.
    EXPECT_GT(loaded, 0);
}
