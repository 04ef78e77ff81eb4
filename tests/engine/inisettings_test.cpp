#include "testsupport.h"

#include "inisettings.h"
#include "programvalues.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace {

using Map = QSettings::SettingsMap;

// What the settings files held before they were written by the own writer: Qt's INI writer.
QByteArray qtIniText(const QString& path, const Map& values)
{
    {
        QSettings qt(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            qt.setValue(it.key(), it.value());
    }
    return readFileBytes(path);
}

// What Qt's reader makes of the file. QSettings keeps what it wrote and read of each path for
// later objects on it, so the file is read under a name it has never seen.
Map qtIniValues(const QString& path)
{
    static int copies = 0;
    const QString copy = path + ".read" + QString::number(++copies);
    if (!QFile::copy(path, copy))
        ADD_FAILURE() << "cannot copy " << path.toStdString();
    QSettings qt(copy, QSettings::IniFormat);
    Map values;
    for (const QString& key : qt.allKeys()) {
        const QVariant v = qt.value(key);
        // As the store reads it: a line with commas outside quotes is one text all the same.
        values.insert(
            key, v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString());
    }
    return values;
}

std::string show(const Map& values)
{
    std::string s;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s += it.key().toStdString() + " = ["
            + it.value().toString().toUtf8().toPercentEncoding().toStdString() + "]\n";
    return s;
}

// Every character that the escapes, quotes and sections of the format treat apart, mixed with
// plain letters and hex digits (which an escape before them could swallow).
const QString awkward = QString::fromUtf8("aBf097x ,;=\"\\'@#%[]()$&\t\n\r\a\b\v\f\x01\x1f\x7f é€😀")
    + QChar(0) + QChar(0xFEFF) + QChar(0xA0) + QChar(0x3000);

QString randomText(QRandomGenerator& random, const QString& alphabet, int maxLength)
{
    QString s;
    const int n = int(random.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i) {
        const QChar c = alphabet.at(int(random.bounded(int(alphabet.size()))));
        // Keep a surrogate pair whole: a lone half has no UTF-8 form in either writer.
        if (c.isHighSurrogate()) {
            s += c;
            s += alphabet.at(alphabet.indexOf(c) + 1);
        } else if (!c.isLowSurrogate()) {
            s += c;
        }
    }
    return s;
}

class IniSettings : public EngineTest { };

// The own writer gives byte for byte what Qt's writer gave for the same keys and values, and
// each reads the other's file as it was written: an existing settings file reads as before, and
// a file written now reads the same in a program built before.
TEST_F(IniSettings, SameFileAsQtsIniFormatBothWays)
{
    const QString keyAlphabet = QString::fromUtf8("aZ09-._ %=;#[]ü€😀\t");
    std::vector<Map> maps;
    maps.push_back({ { "Software/Tovex/Vintor/v2/Settings/MainScale", "0.75" },
        { "Software/Tovex/Vintor/v2/Printers/HP%2FLaser%5C4 %25x/LeftShift", "-250" },
        { "Software/Tovex/Vintor/v2/Format/Font",
            "\"object TFONTWRAPPER\",\"  FONT.Name = 'A'#39'B'\",\"  FONT.Style = [fsBold]\",end" },
        { "Software/Tovex/Vintor/v2/Files/Closed/Job0", "/tmp/a&b c.VNJ" },
        { "Software/Tovex/Vintor/v2/Files/Closed/JobCOUNT", "1" } });
    Map edges;
    int n = 0;
    for (const char* text : { "", " ", "  a  ", "@", "@@", "@x", "@String(x)", "@Invalid()",
             "@ByteArray(x)", "a,b", "a;b", "a=b", "\"", "\\x41",
             "\x01"
             "1",
             "\x01"
             "g",
             "\x1f"
             "a",
             "a\tb", "C:\\path\\", "end\\" })
        edges.insert("S/k" + QString::number(n++), QString::fromUtf8(text));
    edges.insert("S/nul", QString("a") + QChar(0) + "1b");
    edges.insert("Top", "level");
    edges.insert("General/inner", "section named General");
    edges.insert("general/inner", "and in small letters");
    edges.insert("A/B", "a value beside");
    edges.insert("A/B/C", "a subkey");
    maps.push_back(edges);
    QRandomGenerator random(20261216);
    for (int m = 0; m < 60; ++m) {
        Map values;
        for (int k = 0; k < 8; ++k) {
            QString key = randomText(random, keyAlphabet, 6);
            for (int depth = int(random.bounded(3)); depth > 0; --depth)
                key += u'/' + randomText(random, keyAlphabet, 5);
            const QStringList steps = key.split(u'/', Qt::SkipEmptyParts);
            if (steps.isEmpty())
                continue;
            values.insert(steps.join(u'/'), randomText(random, awkward, 20));
        }
        maps.push_back(values);
    }

    // Qt's reader is the measure, with its quirks: it takes "[%General]" for "general" as well,
    // and drops a byte-order mark at the start of a value.
    for (size_t i = 0; i < maps.size(); ++i) {
        const Map& values = maps[i];
        const QString qtPath = tempPath(QString("qt%1.ini").arg(i));
        const QByteArray qtText = qtIniText(qtPath, values);
        const QByteArray ownText = iniSettingsText(values);
        EXPECT_EQ(ownText.toStdString(), qtText.toStdString()) << show(values);
        const std::string qtRead = show(qtIniValues(qtPath));
        EXPECT_EQ(show(iniSettingsValues(qtText)), qtRead) << qtText.toStdString();
        const QString ownPath = tempPath(QString("own%1.ini").arg(i));
        ASSERT_TRUE(writeFileBytes(ownPath, ownText));
        EXPECT_EQ(show(qtIniValues(ownPath)), qtRead);
    }
    // The program's own values come back exactly, and the store reads a file of the old writer.
    EXPECT_EQ(show(iniSettingsValues(iniSettingsText(maps[0]))), show(maps[0]));
    const QString path = useIniStore();
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/config"));
    ASSERT_TRUE(writeFileBytes(path, qtIniText(tempPath("old.ini"), maps[0])));
    setSettingsStore(std::make_unique<QSettingsStore>(path));
    const QString root = globals().REGROOT;
    EXPECT_EQ(
        settingsStore().value(root + "\\Printers\\" + escapeKeyStep("HP/Laser\\4 %x"), "LeftShift"),
        "-250");
    EXPECT_EQ(settingsStore().value(root + "\\Format", "Font"),
        maps[0].value("Software/Tovex/Vintor/v2/Format/Font").toString());
    EXPECT_EQ(settingsStore().subkeys(root + "\\Files"), QStringList({ "Closed" }));
}

// Lines a person may have typed into the file read as Qt's reader reads them.
TEST_F(IniSettings, HandEditedLines)
{
    const QByteArray text = "\xEF\xBB\xBF"
                            "; a comment\r\n"
                            "# another\n"
                            "[ S ]\n"
                            "  spaced key  =  spaced value  \n"
                            "list=a, b ,c\n"
                            "quoted=\"x,y\"; comment\n"
                            "cut=a;b\n"
                            "no equals sign\n"
                            "carried=a\\\n"
                            "b\n"
                            "dup=1\n"
                            "dup=2\n"
                            "[S2]\n"
                            "empty=\n"
                            "utf=\xC3\xA9\n";
    const QString path = tempPath("edited.ini");
    ASSERT_TRUE(writeFileBytes(path, text));
    const Map own = iniSettingsValues(text);
    const Map expected { { "S/spaced key", "spaced value" }, { "S/list", "a,b,c" },
        { "S/quoted", "x,y" }, { "S/cut", "a" }, { "S/carried", "ab" }, { "S/dup", "2" },
        { "S2/empty", "" }, { "S2/utf", QString::fromUtf8("é") } };
    EXPECT_EQ(show(own), show(expected));
    EXPECT_EQ(show(qtIniValues(path)), show(expected));
}

// A full disk, shown by a file size limit in a child process: the settings file of some
// kilobytes is written into the file's buffer whole, so only its flush meets the failure.
TEST_F(IniSettings, AWriteOntoAFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    const QString path = useIniStore();
    for (int i = 0; i < 60; ++i)
        WRITEREGSTRING(RegKeys::FilesClosed, "Job" + QString::number(i),
            "/home/user/labels/a job with a long name " + QString::number(i) + ".VNJ");
    ASSERT_TRUE(settingsStore().flush());
    const QByteArray old = readFileBytes(path);
    ASSERT_GT(old.size(), 4000);
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));

    const QByteArray result = inChildWithFileSizeLimit(old.size() / 2, [&] {
        static QStringList warnings;
        qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, "0.5");
        const bool first = settingsStore().flush();
        WRITEREGSTRING(RegKeys::Settings, RegKeys::Units, "inches");
        const bool second = settingsStore().flush();
        const QString error = settingsStore().errorString();
        const bool oldKept = readFileBytes(path) == old;
        // The changes are still there for the program, and for a later write: with room again
        // the store writes them, though QSettings keeps reporting its first error.
        const QString kept = readRegString(RegKeys::Settings, RegKeys::MainScale, "");
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool third = settingsStore().flush();
        return QStringList({ first ? "written" : "failed", second ? "written" : "failed", error,
                               oldKept ? "old file kept" : "old file lost", kept,
                               third ? "written" : "failed", warnings.join(u'|') })
            .join(u'\n')
            .toUtf8();
    });
    EXPECT_EQ(result.toStdString(),
        ("failed\nfailed\n" + reason + "\nold file kept\n0.5\nwritten\n"
            + "The settings could not be saved to " + path + ": " + reason)
            .toStdString());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(temp.path() + "/config").entryList(QDir::Files), QStringList({ "Vintor.ini" }));
    const Map written = qtIniValues(path);
    EXPECT_EQ(written.value("Software/Tovex/Vintor/v2/Settings/MainScale"), "0.5");
    EXPECT_EQ(written.value("Software/Tovex/Vintor/v2/Settings/Units"), "inches");
    EXPECT_EQ(written.size(), 62);

    // An ordinary write keeps the file's permissions.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions permissions = QFile::permissions(path);
    WRITEREGSTRING(RegKeys::Settings, RegKeys::MainScale, "2");
    EXPECT_TRUE(settingsStore().flush());
    EXPECT_TRUE(settingsStore().errorString().isEmpty());
    EXPECT_EQ(QFile::permissions(path), permissions);
    EXPECT_EQ(qtIniValues(path).value("Software/Tovex/Vintor/v2/Settings/MainScale"), "2");
}

}
