/*
 * Checks the typed reads and writes of settings under one root key, and the numbered lists that
 * are kept as a COUNT value plus one value per item. It also checks subkey listing, a round trip
 * through an INI-file store, the parsing of unit names, and the error log file with its header and
 * prompts. Each test calls the engine functions, then inspects the fixture's store, its recorded
 * beeps and message boxes, and ERRFILE.TXT in the program folder.
 */
#include "testsupport.h"

#include "errorreport.h"
#include "programvalues.h"
#include "registry.h"

#include <QDir>
#include <QFile>

namespace {

class Registry : public EngineTest {
protected:
    const QString root = "Software\\Tovex\\Vintor\\v2";
    // Builds the full store path of a section under root, which is how the store itself addresses
    // values.
    QString key(const QString& section) const { return root + "\\" + section; }
    // For example, items(3, "new") gives new0, new1, new2; the tests use it both as list contents
    // and as the expected read-back.
    QStringList items(int n, const QString& prefix = "item")
    {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << prefix + QString::number(i);
        return l;
    }
    QString log() const
    {
        // Reads the error log as UTF-8, where a missing list item is reported instead of being
        // prompted.
        return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT"));
    }
};

TEST_F(Registry, ReadAndWriteOneValue)
{
    EXPECT_EQ(globals().REGROOT, root);
    QString text = "stale";
    // The value is absent, so the read replaces "stale" with the default rather than keeping what
    // the variable held.
    READREGSTRING("Format", "BorderLeft", "2000", text);
    EXPECT_EQ(text, "2000");
    // The write returns false here on success, and it also returns false when the store fails
    // below, so its result does not signal failure.
    EXPECT_FALSE(WRITEREGSTRING("Format", "BorderLeft", "1500"));
    READREGSTRING("Format", "BorderLeft", "2000", text);
    EXPECT_EQ(text, "1500");
    EXPECT_EQ(store().value(key("Format"), "BorderLeft"), QString("1500"));
    // A stored empty text is the empty text, not the default.
    WRITEREGSTRING("Format", "Font", "");
    EXPECT_EQ(readRegString("Format", "Font", "x"), "");

    // Typed reads fall back per value.
    WRITEREGSTRING("Format", "BorderTop", "2.5");
    // "2.5" is not an integer, so the integer read returns the default instead of truncating it to
    // 2.
    EXPECT_EQ(readRegInteger("Format", "BorderTop", 2000), 2000);
    WRITEREGSTRING("Settings", "MainScale", "0,75");
    // A comma as decimal separator is accepted: "0,75" reads as 0.75.
    EXPECT_EQ(readRegReal("Settings", "MainScale", 1.0), 0.75);
    WRITEREGSTRING("Settings", "MainScale", "abc");
    EXPECT_EQ(readRegReal("Settings", "MainScale", 1.0), 1.0);
    WRITEREGSTRING("Settings", "ShowLabel", "false");
    EXPECT_FALSE(readRegBoolean("Settings", "ShowLabel", true));
    // ShowTemplate was never written, so the default true comes back.
    EXPECT_TRUE(readRegBoolean("Settings", "ShowTemplate", true));

    // A failed write is silent.
    store().failWrites = true;
    EXPECT_FALSE(WRITEREGSTRING("Format", "BorderLeft", "1"));
    // The refused write left the earlier "1500" in place.
    EXPECT_EQ(readRegString("Format", "BorderLeft", ""), "1500");
}

TEST_F(Registry, ListsAtTheirLimits)
{
    const QString s = RegKeys::FilesClosed;
    QStringList list;
    EXPECT_TRUE(FNREADREGLIST(s, "Job", list));
    EXPECT_TRUE(list.isEmpty());

    // An empty list writes nothing, not even a count.
    EXPECT_TRUE(FNAPPENDREGLIST(s, "Job", {}));
    EXPECT_FALSE(store().keyExists(key(s)));

    // Count 98 and five texts: two written, three dropped.
    store().setValue(key(s), "JobCOUNT", "98");
    for (int i = 0; i < 98; ++i)
        store().setValue(key(s), "Job" + QString::number(i), "old" + QString::number(i));
    EXPECT_TRUE(FNAPPENDREGLIST(s, "Job", items(5)));
    EXPECT_EQ(store().value(key(s), "JobCOUNT"), QString("100"));
    EXPECT_EQ(store().value(key(s), "Job98"), QString("item0"));
    EXPECT_EQ(store().value(key(s), "Job99"), QString("item1"));
    EXPECT_FALSE(store().value(key(s), "Job100"));
    EXPECT_TRUE(FNREADREGLIST(s, "Job", list));
    EXPECT_EQ(list.size(), 100);

    // Saving replaces the whole list.
    EXPECT_TRUE(FNSAVEREGLIST(s, "Job", items(3, "new")));
    EXPECT_TRUE(FNREADREGLIST(s, "Job", list));
    EXPECT_EQ(list, items(3, "new"));
    EXPECT_FALSE(store().value(key(s), "Job3"));
    // Of 150 saved items only the first 100 are kept, item0 to item99.
    EXPECT_TRUE(FNSAVEREGLIST(s, "Job", items(150)));
    EXPECT_TRUE(FNREADREGLIST(s, "Job", list));
    EXPECT_EQ(list, items(100));
}

TEST_F(Registry, DamagedCounts)
{
    const QString s = RegKeys::FilesClosed;
    struct Case {
        const char* count;
        int items;
    };
    // Not a number or negative counts as 0; above 100 as 100, without billions of look-ups.
    const Case cases[] = { { "abc", 0 }, { "-5", 0 }, { "", 0 }, { "2.5", 0 }, { "3", 3 },
        { "101", 100 }, { "99999999999999999999", 100 }, { "2147483647", 100 } };
    // All 100 items exist, so the size that is read shows only how each damaged count was clamped.
    for (int i = 0; i < 100; ++i)
        store().setValue(key(s), "Data" + QString::number(i), "d");
    for (const Case& c : cases) {
        store().setValue(key(s), "DataCOUNT", c.count);
        QStringList list;
        EXPECT_TRUE(FNREADREGLIST(s, "Data", list)) << c.count;
        EXPECT_EQ(list.size(), c.items) << c.count;
    }
}

TEST_F(Registry, MissingItemIsLoggedAndTheNewListStillWritten)
{
    const QString s = RegKeys::FilesClosed;
    store().setValue(key(s), "JobCOUNT", "3");
    store().setValue(key(s), "Job0", "a");
    store().setValue(key(s), "Job2", "c");
    QStringList list;
    // Job1 is absent: the read returns false but still yields the items it found, in order, and
    // the gap goes only to the log, with no beep and no box.
    EXPECT_FALSE(FNREADREGLIST(s, "Job", list));
    EXPECT_EQ(list, QStringList({ "a", "c" }));
    EXPECT_EQ(prompt.beeps, 0);
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_TRUE(log().contains(
        "Error[11]: Value (Software\\Tovex\\Vintor\\v2\\Files\\Closed\\Job1) missing in registry "
        "list of items.\r\n"))
        << log().toStdString();

    // A missing item 0: every item that exists is deleted, and the new list is written whole.
    store().removeValue(key(s), "Job0");
    EXPECT_FALSE(FNSAVEREGLIST(s, "Job", { "x", "y" }));
    EXPECT_TRUE(FNREADREGLIST(s, "Job", list));
    EXPECT_EQ(list, QStringList({ "x", "y" }));
    EXPECT_FALSE(store().value(key(s), "Job2"));
}

TEST_F(Registry, EmptyKeyIsDeletedAndSubkeysListed)
{
    for (const char* name : { "Job", "Data", "Template" })
        FNSAVEREGLIST(RegKeys::FilesClosed, name, {});
    EXPECT_FALSE(store().keyExists(key(RegKeys::FilesClosed)));

    WRITEREGSTRING(RegKeys::FilesClosed, "Other", "1");
    FNSAVEREGLIST(RegKeys::FilesClosed, "Job", { "a" });
    // The "Other" value keeps the key alive after the Job list is emptied.
    FNSAVEREGLIST(RegKeys::FilesClosed, "Job", {});
    EXPECT_TRUE(store().keyExists(key(RegKeys::FilesClosed)));

    WRITEREGSTRING(RegKeys::deskTopWindow("FormMAIN"), "Left", "10");
    WRITEREGSTRING(RegKeys::deskTopWindow("FormHELP"), "Left", "10");
    QStringList subkeys;
    // The call returns false while still listing both windows; their order is not relied on, so
    // the list is sorted before comparing.
    EXPECT_FALSE(FNREADREGSUBKEYS(RegKeys::DeskTop, subkeys));
    subkeys.sort();
    EXPECT_EQ(subkeys, QStringList({ "FormHELP", "FormMAIN" }));
}

TEST_F(Registry, IniFileRoundTripWithNestedSectionsAndOddNames)
{
    // Switches the fixture to a file-backed store and returns the file's path.
    const QString path = useIniStore();
    // The names and values hold slashes, backslashes, spaces, percent signs, quotes, commas, #
    // and, below, a semicolon and equals sign, all of which must survive the file unchanged.
    const QString printer = "HP/LaserJet\\4 %x";
    const QString fontText
        = "\"object TFONTWRAPPER\",\"  FONT.Name = 'A'#39'B'\",\"  FONT.Style = [fsBold]\",end";
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, "0.75");
    WRITEREGSTRING(RegKeys::printer(printer), RegKeys::LeftShift, "-250");
    WRITEREGSTRING(RegKeys::Format, RegKeys::Font, fontText);
    WRITEREGSTRING(RegKeys::Format, "Semi", "a;b = c");
    FNSAVEREGLIST(RegKeys::FilesClosed, "Job", { "/tmp/a&b.VNJ", "/tmp/c d.VNJ" });
    // The flush must succeed and create the file before a second store reads it.
    ASSERT_TRUE(settingsStore().flush());
    ASSERT_TRUE(QFile::exists(path));

    // A second store over the same file sees everything as written.
    setSettingsStore(std::make_unique<QSettingsStore>(path));
    EXPECT_EQ(readRegString(RegKeys::Settings, RegKeys::MainScale, ""), "0.75");
    EXPECT_EQ(readRegString(RegKeys::printer(printer), RegKeys::LeftShift, ""), "-250");
    EXPECT_EQ(readRegString(RegKeys::Format, RegKeys::Font, ""), fontText);
    EXPECT_EQ(readRegString(RegKeys::Format, "Semi", ""), "a;b = c");
    QStringList list;
    EXPECT_TRUE(FNREADREGLIST(RegKeys::FilesClosed, "Job", list));
    EXPECT_EQ(list, QStringList({ "/tmp/a&b.VNJ", "/tmp/c d.VNJ" }));
    QStringList printers;
    FNREADREGSUBKEYS(RegKeys::Printers, printers);
    // The printer section comes back as one subkey, with its odd name unaltered.
    EXPECT_EQ(printers, QStringList({ printer }));
    EXPECT_TRUE(FNDELETEREGLIST(RegKeys::FilesClosed, "Job"));
    EXPECT_FALSE(settingsStore().keyExists(root + "\\Files\\Closed"));
}

TEST(RegistryText, Units)
{
    // Case does not matter, and the short forms "i" and "in" also mean inches.
    for (const char* t : { "inches", "Inches", "i", "in" })
        EXPECT_EQ(FNTEXTTOUNITS(t), TUnits::Inches) << t;
    for (const char* t : { "centimeters", "cm." })
        EXPECT_EQ(FNTEXTTOUNITS(t), TUnits::Centimetres) << t;
    // Anything unrecognised, including empty text and a misspelling, falls back to millimetres.
    for (const char* t : { "", "milimeters", "mm", "x" })
        EXPECT_EQ(FNTEXTTOUNITS(t), TUnits::Millimetres) << t;
}

class ErrorLog : public EngineTest {
protected:
    QString path() const { return programFolder() + "ERRFILE.TXT"; }
};

TEST_F(ErrorLog, HeaderOnceThenOneLinePerReport)
{
    // With the C locale the log's short date format is predictable; the system locale is restored
    // at the end.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(
        ERRORREPORT(2, "Stream error occured with message\n\rCannot create file /x", true, true));
    // The message's own \n\r does not split here, because the split is on \r\n only.
    QStringList lines = QString::fromUtf8(readFileBytes(path())).split("\r\n");
    ASSERT_EQ(lines.size(), 5); // three header lines, a report of two lines, the empty rest
    EXPECT_TRUE(lines[0].startsWith("Please send this file to"));
    EXPECT_TRUE(lines[1].startsWith("Address: "));
    EXPECT_TRUE(lines[2].contains("Fax"));
    EXPECT_TRUE(
        lines[3].endsWith(" Error[2]: Stream error occured with message\n\rCannot create file /x"));
    EXPECT_TRUE(lines[3].contains("15:09:26"));
    EXPECT_EQ(prompt.beeps, 1);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Stream error occured with message\n\rCannot create file /x");

    // The next report adds one line; silent reports neither beep nor show.
    fixedNow = QDateTime(QDate(2026, 3, 15), QTime(0, 0, 0, 500));
    EXPECT_TRUE(ERRORREPORT(11, "second", false, false));
    lines = QString::fromUtf8(readFileBytes(path())).split("\r\n");
    ASSERT_EQ(lines.size(), 6);
    // Within the first second after midnight the date stands alone.
    EXPECT_EQ(lines[4],
        QLocale::c().toString(QDate(2026, 3, 15), QLocale::ShortFormat) + " Error[11]: second");
    EXPECT_EQ(prompt.beeps, 1);
    EXPECT_EQ(prompt.boxes.size(), 1u);

    // A deleted log is made again, header and all.
    QFile::remove(path());
    ERRORREPORT(1, "third", true, false);
    // Five parts again: three header lines, one report, and the empty rest.
    EXPECT_EQ(QString::fromUtf8(readFileBytes(path())).split("\r\n").size(), 5);
    QLocale::setDefault(QLocale::system());
}

TEST_F(ErrorLog, UnwritableFolderStillShowsTheMessage)
{
    const QString folder = programFolder();
    // This folder does not exist, so the log cannot be written; the report returns false but still
    // beeps and shows its box.
    globals().programFolder = tempPath("missing/folder/");
    EXPECT_FALSE(ERRORREPORT(8, "Cannot open file /data.txt", true, true));
    EXPECT_EQ(prompt.beeps, 1);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Cannot open file /data.txt");

    // The log's name taken by a folder: still no throw, still shown.
    globals().programFolder = folder;
    // A directory named ERRFILE.TXT blocks the log file from being opened.
    ASSERT_TRUE(QDir().mkpath(folder + "ERRFILE.TXT"));
    EXPECT_FALSE(ERRORREPORT(8, "again", false, true));
    // Only the box count is checked: it grows to two even though logging failed.
    EXPECT_EQ(prompt.boxes.size(), 2u);
}

}
