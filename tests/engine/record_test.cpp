/*
 * Tests the record format the engine stores objects in: the ten-byte extended real, RecordWriter
 * and RecordReader for single tagged values, writeComponent and readComponent that map a record
 * onto an object's property table, and recordToText, textToRecord, joinCommaText and
 * splitCommaText that render a record as text lines and the lines as one comma string. The class
 * TTESTPART declares one property of each kind, so the component code runs without the job model.
 * The helper record() wraps hand-built property bytes in the signature and end markers, so
 * expectations can be stated byte for byte. Failures arrive as StreamError, whose error class and
 * message the tests compare exactly.
 */
#include "component.h"
#include "record.h"
#include "recordtext.h"
#include "testsupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// A length byte followed by the bytes, the form class and property names take in a record; the
// length goes in one byte, so it serves names under 256 bytes.
QByteArray shortString(const QByteArray& s) { return char(s.size()) + s; }

QByteArray extendedBytes(double value)
{
    unsigned char ext[10];
    doubleToExtended(value, ext);
    // All ten bytes are kept, including the two holding sign and exponent.
    return QByteArray(reinterpret_cast<const char*>(ext), 10);
}

// Comparing bit patterns rather than values tells -0.0 from 0.0 and checks the exact significand.
quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A small stored class with one property of every kind, so that the component writer and reader
// are tested without the job model.
class TTESTPART : public TBASECONTROL {
public:
    QString className() const override { return "TTESTPART"; }
    // A function-local static, so the table is built once and shared by every instance; an entry
    // with a default, as StartNum has 1, is left out by the writer while it holds that default.
    const PropertyTable& properties() const override
    {
        static const PropertyTable table = {
            integerProperty<TTESTPART>("COUNT", &TTESTPART::count),
            integerProperty<TTESTPART>("StartNum", &TTESTPART::start, 1),
            booleanProperty<TTESTPART>("SHOWN", &TTESTPART::shown),
            fontProperty<TTESTPART>("FONT", &TTESTPART::FONT),
            realProperty<TTESTPART>("Ratio", &TTESTPART::ratio),
            textProperty<TTESTPART>("PATH", &TTESTPART::path),
        };
        return table;
    }
    qint32 count = 0;
    qint32 start = 1;
    bool shown = false;
    TFont FONT;
    // Not zero, so a test can tell that an absent Ratio is set on reading rather than left as
    // made.
    double ratio = 7.5;
    QString path;
};

QByteArray record(const QByteArray& className, const QByteArray& properties)
{
    // Signature, class name, a zero byte as an empty object name, the properties, then one zero
    // byte ending the property list and one ending the empty list of child records.
    return "TPF0" + shortString(className) + QByteArray(1, 0) + properties + QByteArray(2, 0);
}

} // namespace

// --- the extended real ---

TEST(ExtendedReal, HundredHasTheStoredBytes)
{
    // The layout, also built by hand further down: eight significand bytes, low byte first, with
    // the leading bit explicit, then two bytes of exponent biased by 16383 with the sign in the
    // top bit. For 100 = 1.5625 × 2^6 the exponent is 16389 = 0x4005, giving "05 40", and the
    // significand 1.1001 in binary gives a top byte of c8; for 1.0 the exponent is 0x3fff; for
    // -2.0 it is 0x4000 with the sign bit, 0xc000.
    EXPECT_EQ(extendedBytes(100.0).toHex(' '), "00 00 00 00 00 00 00 c8 05 40");
    EXPECT_EQ(extendedBytes(1.0).toHex(' '), "00 00 00 00 00 00 00 80 ff 3f");
    EXPECT_EQ(extendedBytes(-2.0).toHex(' '), "00 00 00 00 00 00 00 80 00 c0");
    EXPECT_EQ(extendedBytes(0.0).toHex(' '), "00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(extendedBytes(-0.0).toHex(' '), "00 00 00 00 00 00 00 00 00 80");
}

TEST(ExtendedReal, EveryDoubleRoundTripsExactly)
{
    const double awkward[] = { 0.1, 1.0 / 3.0, 2.0 / 3.0, 12.345, -99.999, 1e-300, 1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), 3e-310, std::nextafter(0.0, 1.0) * 12345,
        std::nextafter(std::numeric_limits<double>::min(), 0.0), -0.0, 0.0, 9007199254740993.0,
        std::nextafter(1.0, 2.0), 4503599627370495.5 };
    for (double x : awkward) {
        unsigned char ext[10];
        doubleToExtended(x, ext);
        // Starting from 1.5 means a call that left the output untouched would fail the comparison.
        double back = 1.5;
        ASSERT_TRUE(extendedToDouble(ext, back)) << x;
        EXPECT_EQ(bitsOf(back), bitsOf(x)) << x;
    }
    // A fixed seed repeats the same patterns on every run; random bits reach subnormals and
    // extreme exponents that a hand list misses.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        quint64 bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        // Infinities and NaNs are skipped because extendedToDouble reports them as not finite.
        if (!std::isfinite(x))
            continue;
        unsigned char ext[10];
        doubleToExtended(x, ext);
        double back;
        ASSERT_TRUE(extendedToDouble(ext, back));
        ASSERT_EQ(bitsOf(back), bits);
    }
}

TEST(ExtendedReal, MatchesTheHardwareFormatWhereThereIsOne)
{
    // Only where long double has a 64-bit significand does the hardware hold the same ten-byte
    // format to compare against.
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double is not the 80-bit extended format here";
    std::mt19937_64 random(777);
    for (int i = 0; i < 20000; ++i) {
        quint64 bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x))
            continue;
        long double wide = x;
        unsigned char hardware[sizeof(long double)];
        std::memcpy(hardware, &wide, sizeof wide);
        unsigned char ext[10];
        doubleToExtended(x, ext);
        // Only the first ten bytes are compared, since the rest of a long double is padding.
        ASSERT_EQ(std::memcmp(hardware, ext, 10), 0) << x;
    }
    // And the way back rounds to nearest as the hardware does, also into the subnormals.
    for (int i = 0; i < 20000; ++i) {
        unsigned char ext[10];
        // Setting the top bit makes each significand normalised, the form a stored value takes.
        quint64 significand = random() | (quint64(1) << 63);
        std::memcpy(ext, &significand, 8);
        // Exponents range from 1100 below the bias to 1099 above it, past both ends of the double
        // range, so overflow, subnormal results and underflow to zero all occur.
        const unsigned exponent = 16383 - 1100 + unsigned(random() % 2200);
        ext[8] = exponent & 0xFF;
        ext[9] = (exponent >> 8) | ((random() & 1) ? 0x80 : 0);
        // Zeroing first leaves the bytes after the tenth defined, as only ten are copied in.
        long double wide = 0;
        std::memcpy(&wide, ext, 10);
        double back;
        const bool finite = extendedToDouble(ext, back);
        // A value too large for a double converts to infinity in hardware, and the function must
        // refuse exactly those.
        ASSERT_EQ(finite, std::isfinite(double(wide)));
        if (finite) {
            ASSERT_EQ(bitsOf(back), bitsOf(double(wide)));
        }
    }
}

TEST(ExtendedReal, RoundsHalvesToEvenAndRefusesWhatIsNotFinite)
{
    // In the first case the significand reads 0x8000000000000400; a double keeps the top 53 of its
    // 64 bits, dropping 11, and the dropped 0x400 is exactly half of 0x800, so the tie goes to the
    // even neighbour, 1.0; one more low bit or one bit higher in the dropped part decides it
    // upward instead.
    struct Case {
        const char* bytes;
        bool finite;
        double value;
    } cases[] = {
        { "0004000000000080ff3f", true, 1.0 }, // exactly half an ulp above 1: to even (1)
        { "000c000000000080ff3f", true, 1.0 + 2 * std::numeric_limits<double>::epsilon() },
        { "0104000000000080ff3f", true, 1.0 + std::numeric_limits<double>::epsilon() },
        { "0000000000000080ff7f", false, 0 }, // infinity
        { "000000000000c0ffff7f", false, 0 }, // NaN
        { "0000000000000080ff43", false, 0 }, // 2^1024: beyond the largest double
        { "0000000000000080fe43", true, std::ldexp(1.0, 1023) },
        { "00000000000000800100", true, 0.0 }, // far below the smallest subnormal
        { "00000000000000000000", true, 0.0 },
        { "0000000000000000ff3f", true, 0.0 }, // zero significand with an exponent
        { "0000000000000040ff3f", true, 0.5 }, // leading bit missing: taken by its value
    };
    for (const Case& c : cases) {
        const QByteArray b = hex(c.bytes);
        double value = 0;
        const bool ok = extendedToDouble(reinterpret_cast<const unsigned char*>(b.data()), value);
        EXPECT_EQ(ok, c.finite) << c.bytes;
        // Only finite results are compared, since a refused value has no expected number.
        if (ok) {
            EXPECT_EQ(value, c.value) << c.bytes;
        }
    }
}

// --- values ---

TEST(RecordWriter, IntegersTakeTheSmallestTag)
{
    // As the cases show, values in -128..127 take one payload byte, -32768..32767 two, and all
    // others four, each little-endian and signed; 128, for example, no longer fits one signed byte
    // and becomes 80 00.
    struct Case {
        qint32 value;
        const char* bytes;
    } cases[] = {
        { 0, "0200" },
        { 127, "027f" },
        { -128, "0280" },
        { 128, "038000" },
        { -129, "037fff" },
        { 2000, "03d007" },
        { 32767, "03ff7f" },
        { -32768, "030080" },
        { 32768, "0400800000" },
        { -32769, "04ff7fffff" },
        { std::numeric_limits<qint32>::min(), "0400000080" },
        { std::numeric_limits<qint32>::max(), "04ffffff7f" },
    };
    for (const Case& c : cases) {
        QByteArray out;
        RecordWriter(out).writeInteger("N", c.value);
        // A property is its name as a short string, here length 1 and N, followed by the tag and
        // payload.
        EXPECT_EQ(out, "\x01N" + hex(c.bytes)) << c.value;
        RecordReader in(out);
        QString name;
        ASSERT_TRUE(in.nextProperty(name));
        // Reading back checks sign extension per width: the one byte 80 must return -128, not 128.
        EXPECT_EQ(in.readValue().integer, c.value);
    }
}

// Text that fits Latin-1 takes tag String with a one-byte length up to 255, LString with a
// four-byte length beyond; other text takes UTF-8 only when that is shorter than UTF-16. The 300
// letters give a length of 0x012c; the path with one accented letter has 30 characters and 31
// UTF-8 bytes (length 0x1f) against 60 bytes of UTF-16; WString lengths count UTF-16 units, six
// for six letters.
TEST(RecordWriter, TextsFollowTheTextRule)
{
    const QString ascii300(300, u'a');
    struct Case {
        QString text;
        quint8 tag;
        QByteArray payload;
    } cases[] = {
        { "C:\\Labels\\list.txt", RecordTag::String,
            QByteArray(1, 18) + QByteArray("C:\\Labels\\list.txt") },
        { ascii300, RecordTag::LString, hex("2c010000") + ascii300.toLatin1() },
        // One accented letter among plain ones: UTF-8 is shorter than UTF-16.
        { QString::fromUtf8("/home/anna/Adressen Müller.txt"), RecordTag::Utf8String,
            hex("1f000000") + QByteArray("/home/anna/Adressen M\xc3\xbcller.txt") },
        // Only two-byte letters: UTF-8 is as long as UTF-16, so UTF-16.
        { QString::fromUtf8("Привет"), RecordTag::WString,
            hex("06000000") + hex("1f0440043804320435044204") },
        { QString::fromUtf8("東京"), RecordTag::WString, hex("02000000") + hex("7167ac4e") },
        // A lone half of a surrogate pair has no UTF-8 form: UTF-16 units keep it.
        { QString("ab") + QChar(0xD800), RecordTag::WString,
            hex("03000000") + hex("6100620000d8") },
    };
    for (const Case& c : cases) {
        QByteArray out;
        RecordWriter(out).writeText("T", c.text);
        // Byte 0 is the name's length and byte 1 the name, so byte 2 is the tag.
        EXPECT_EQ(quint8(out[2]), c.tag) << c.text.toStdString();
        EXPECT_EQ(out.mid(3), c.payload) << c.text.toStdString();
        RecordReader in(out);
        QString name;
        ASSERT_TRUE(in.nextProperty(name));
        const RecordValue v = in.readValue();
        EXPECT_TRUE(v.isText());
        EXPECT_EQ(v.text, c.text);
        // The reader must stop exactly after the payload, so the stated length is the one it used.
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(RecordReader, ReadsEightBitTextOfOlderFilesLosslessly)
{
    // Tag 06 with Windows-1252 bytes, as files made on Windows by older versions hold them, and
    // with UTF-8 bytes.
    RecordReader cp1252(QByteArray("\x01T\x06\x07M\xfcller\x80", 11));
    QString name;
    ASSERT_TRUE(cp1252.nextProperty(name));
    EXPECT_EQ(cp1252.readValue().text, QString::fromUtf8("Müller€"));
    RecordReader utf8(QByteArray("\x01T\x06\x07M\xc3\xbcller", 11));
    ASSERT_TRUE(utf8.nextProperty(name));
    EXPECT_EQ(utf8.readValue().text, QString::fromUtf8("Müller"));
}

// Every refusal has error class EReadError; faults found before any property carry no prefix,
// while those in a property's value name the class and full property path, dotted steps included.
TEST(RecordReader, RefusesDamagedValues)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "empty", QByteArray(), "Stream read error" },
        { "short signature", "TP", "Stream read error" },
        { "wrong signature", "TPF1" + QByteArray(4, 0), "Invalid stream format" },
        { "class name cut", "TPF0\x09TTEST", "Stream read error" },
        { "no end", "TPF0" + shortString("TTESTPART") + QByteArray(1, 0), "Stream read error" },
        { "property name cut",
            "TPF0" + shortString("TTESTPART") + QByteArray(1, 0)
                + "\x05"
                  "COU",
            "Stream read error" },
        { "value missing",
            "TPF0" + shortString("TTESTPART") + QByteArray(1, 0) + shortString("COUNT"),
            "Error reading TTESTPART.COUNT: Stream read error" },
        { "integer cut",
            "TPF0" + shortString("TTESTPART") + QByteArray(1, 0) + shortString("COUNT")
                + hex("0401"),
            "Error reading TTESTPART.COUNT: Stream read error" },
        { "unknown tag", record("TTESTPART", shortString("COUNT") + hex("0a00000000")),
            "Error reading TTESTPART.COUNT: Invalid property value" },
        { "int64 tag", record("TTESTPART", shortString("COUNT") + hex("130100000000000000")),
            "Error reading TTESTPART.COUNT: Invalid property value" },
        // A tag of another kind is refused as such, before its payload (which runs past the end).
        { "text tag for an integer", record("TTESTPART", shortString("COUNT") + hex("0cffffff7f")),
            "Error reading TTESTPART.COUNT: Invalid property value" },
        { "real tag for a text", record("TTESTPART", shortString("PATH") + hex("05")),
            "Error reading TTESTPART.PATH: Invalid property value" },
        { "set tag for a Boolean", record("TTESTPART", shortString("SHOWN") + hex("0b")),
            "Error reading TTESTPART.SHOWN: Invalid property value" },
        { "text tag for a real", record("TTESTPART", shortString("Ratio") + hex("14ffffff7f")),
            "Error reading TTESTPART.Ratio: Invalid property value" },
        { "text tag for a font height",
            record("TTESTPART", shortString("FONT.Height") + hex("0cffffff7f")),
            "Error reading TTESTPART.FONT.Height: Invalid property value" },
        { "integer tag for a font name", record("TTESTPART", shortString("FONT.Name") + hex("04")),
            "Error reading TTESTPART.FONT.Name: Invalid property value" },
        { "text tag for a font style",
            record("TTESTPART", shortString("FONT.Style") + hex("12ffffff3f")),
            "Error reading TTESTPART.FONT.Style: Invalid property value" },
        { "integer tag for a font pitch",
            record("TTESTPART", shortString("FONT.Pitch") + hex("04")),
            "Error reading TTESTPART.FONT.Pitch: Invalid property value" },
        { "infinite real",
            record("TTESTPART", shortString("Ratio") + hex("05") + hex("0000000000000080ff7f")),
            "Error reading TTESTPART.Ratio: Invalid property value" },
        { "NaN real",
            record("TTESTPART", shortString("Ratio") + hex("05") + hex("000000000000c0ffff7f")),
            "Error reading TTESTPART.Ratio: Invalid property value" },
        { "huge long text", record("TTESTPART", shortString("PATH") + hex("0cffffff7f") + "abc"),
            "Error reading TTESTPART.PATH: Stream read error" },
        { "negative long text", record("TTESTPART", shortString("PATH") + hex("0cffffffff")),
            "Error reading TTESTPART.PATH: Stream read error" },
        { "huge UTF-16 text", record("TTESTPART", shortString("PATH") + hex("12ffffff3f") + "ab"),
            "Error reading TTESTPART.PATH: Stream read error" },
        { "huge UTF-8 text", record("TTESTPART", shortString("PATH") + hex("14ffffff7f")),
            "Error reading TTESTPART.PATH: Stream read error" },
        { "set without end",
            "TPF0" + shortString("TTESTPART") + QByteArray(1, 0) + shortString("FONT.Style")
                + hex("0b06") + "fsBold",
            "Error reading TTESTPART.FONT.Style: Stream read error" },
        { "unknown property", record("TTESTPART", shortString("Bogus") + hex("0201")),
            "Error reading TTESTPART.Bogus: Property Bogus does not exist" },
        { "path through an integer", record("TTESTPART", shortString("COUNT.X") + hex("0201")),
            "Error reading TTESTPART.COUNT.X: Invalid property path" },
        { "unknown font attribute", record("TTESTPART", shortString("FONT.Size") + hex("020c")),
            "Error reading TTESTPART.FONT.Size: Property Size does not exist" },
        { "path through a font attribute",
            record("TTESTPART", shortString("FONT.Name.X") + hex("0600")),
            "Error reading TTESTPART.FONT.Name.X: Invalid property path" },
        { "a font as a value", record("TTESTPART", shortString("FONT") + hex("0201")),
            "Error reading TTESTPART.FONT: Invalid property value" },
        { "text for an integer", record("TTESTPART", shortString("COUNT") + hex("060131")),
            "Error reading TTESTPART.COUNT: Invalid property value" },
        { "real for an integer",
            record("TTESTPART", shortString("COUNT") + hex("05") + extendedBytes(1)),
            "Error reading TTESTPART.COUNT: Invalid property value" },
        { "integer for a Boolean", record("TTESTPART", shortString("SHOWN") + hex("0201")),
            "Error reading TTESTPART.SHOWN: Invalid property value" },
        { "other identifier for a Boolean",
            record("TTESTPART", shortString("SHOWN") + hex("07") + shortString("Yes")),
            "Error reading TTESTPART.SHOWN: Invalid property value" },
        { "integer for a text", record("TTESTPART", shortString("PATH") + hex("0201")),
            "Error reading TTESTPART.PATH: Invalid property value" },
        { "unknown colour",
            record("TTESTPART", shortString("FONT.Color") + hex("07") + shortString("clPink")),
            "Error reading TTESTPART.FONT.Color: Invalid property value" },
        { "unknown pitch",
            record("TTESTPART", shortString("FONT.Pitch") + hex("07") + shortString("fpWide")),
            "Error reading TTESTPART.FONT.Pitch: Invalid property value" },
        { "integer for a set", record("TTESTPART", shortString("FONT.Style") + hex("0201")),
            "Error reading TTESTPART.FONT.Style: Invalid property value" },
        { "null tag", record("TTESTPART", shortString("COUNT") + hex("00")),
            "Error reading TTESTPART.COUNT: Invalid property value" },
    };
    for (const Case& c : cases) {
        TTESTPART part;
        RecordReader in(c.bytes);
        try {
            // Each case must throw; reaching the next line means damaged input was taken as valid.
            readComponent(in, part);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const StreamError& e) {
            EXPECT_EQ(e.errorClass, "EReadError") << c.what;
            EXPECT_EQ(e.message, c.message) << c.what;
        }
    }
}

TEST(RecordReader, RefusesChildRecords)
{
    // After the class name come an empty object name and the zero byte ending the properties, then
    // a child record with class TCHILD, its own empty name and two zero bytes, then the zero
    // ending the children.
    const QByteArray bytes = "TPF0" + shortString("TTESTPART") + QByteArray(1, 0) + QByteArray(1, 0)
        + shortString("TCHILD") + QByteArray(1, 0) + QByteArray(2, 0) + QByteArray(1, 0);
    TTESTPART part;
    RecordReader in(bytes);
    try {
        readComponent(in, part);
        ADD_FAILURE() << "child record accepted";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.errorClass, "EClassNotFound");
        EXPECT_EQ(e.message, "Class TCHILD not found");
        // A missing class is reported as its own error class and is not treated as failure to
        // open.
        EXPECT_FALSE(e.isOpenError());
    }
}

// --- the component writer and reader ---

TEST(Component, WritesByTheTableAndLeavesOutDefaultsZeroRealsAndEmptyTexts)
{
    TTESTPART part;
    // The label font is set so the first record shows the font's written form with its
    // identifiers.
    part.FONT = defaultLabelFont();
    part.ratio = 0.0;
    QByteArray out;
    writeComponent(out, part);
    // COUNT has no default in the table, so it is written even at 0; StartNum at its default 1,
    // Ratio at 0.0 and the empty PATH are left out. False has tag 08 with no payload; the font is
    // written as dotted FONT.x properties, and a set lists its members as short strings ended by a
    // zero byte.
    const QByteArray expected = record("TTESTPART",
        shortString("COUNT") + hex("0200") + shortString("SHOWN") + hex("08")
            + shortString("FONT.Charset") + hex("07") + shortString("DEFAULT_CHARSET")
            + shortString("FONT.Color") + hex("07") + shortString("clBlack")
            + shortString("FONT.Height") + hex("02f0") + shortString("FONT.Name") + hex("06")
            + shortString("COURIER NEW") + shortString("FONT.Style") + hex("0b")
            + shortString("fsBold") + hex("00"));
    // Comparing spaced hex makes a mismatch readable as bytes.
    EXPECT_EQ(out.toHex(' '), expected.toHex(' '));

    part.count = -5;
    part.start = 3;
    part.shown = true;
    part.ratio = 2.5;
    part.path = "/tmp/x";
    // A charset with no identifier is written as a number: 163 does not fit one signed byte, so it
    // takes two, a3 00; the colour likewise takes four bytes.
    part.FONT.charset = 163; // no identifier
    part.FONT.color = 0x123456; // no identifier
    part.FONT.pitch = TFontPitch::Fixed;
    // An empty style is still written, as the tag followed at once by the end byte, while the
    // cleared name is left out.
    part.FONT.style = {};
    part.FONT.name.clear();
    out.clear();
    writeComponent(out, part);
    const QByteArray expected2 = record("TTESTPART",
        shortString("COUNT") + hex("02fb") + shortString("StartNum") + hex("0203")
            + shortString("SHOWN") + hex("09") + shortString("FONT.Charset") + hex("03a300")
            + shortString("FONT.Color") + hex("0456341200") + shortString("FONT.Height")
            + hex("02f0") + shortString("FONT.Pitch") + hex("07") + shortString("fpFixed")
            + shortString("FONT.Style") + hex("0b00") + shortString("Ratio") + hex("05")
            + extendedBytes(2.5) + shortString("PATH") + hex("06") + shortString("/tmp/x"));
    EXPECT_EQ(out.toHex(' '), expected2.toHex(' '));

    TTESTPART back;
    RecordReader in(out);
    readComponent(in, back);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.count, -5);
    EXPECT_EQ(back.start, 3);
    EXPECT_TRUE(back.shown);
    EXPECT_EQ(back.ratio, 2.5);
    EXPECT_EQ(back.path, "/tmp/x");
    EXPECT_EQ(back.FONT.charset, 163);
    EXPECT_EQ(back.FONT.color, 0x123456);
    EXPECT_EQ(back.FONT.pitch, TFontPitch::Fixed);
    EXPECT_EQ(back.FONT.style, TFontStyles {});
    // A part read back keeps the fresh font's name, so a cleared name is not restored on a round
    // trip.
    EXPECT_EQ(back.FONT.name, TFont().name); // left out, so the fresh font's
}

TEST(Component, ReadsNamesInAnyCaseAndOrderAndTheOtherValueForms)
{
    // Here the object name is a short string with a non-ASCII byte and a blank. Names and
    // identifiers are given in mixed case and in another order than the table; the path comes as
    // UTF-8, the ratio as a two-byte integer, SHOWN as an identifier, and a second signature
    // follows the record's last byte.
    const QByteArray bytes = "TPF0" + shortString("Whatever") + shortString("Not a n\xe4me!")
        + shortString("path") + hex("14") + hex("03000000") + "a\xc3\xa9"
        + shortString("font.style") + hex("0b") + shortString("FSITALIC") + shortString("fsShadow")
        + shortString("fsStrikeOut") + hex("00") + shortString("Font.Pitch") + hex("07")
        + shortString("FPVARIABLE") + shortString("FONT.COLOR") + hex("07") + shortString("CLRED")
        + shortString("font.charset") + hex("02a3") + shortString("RATIO") + hex("03e803")
        + shortString("shown") + hex("07") + shortString("true") + shortString("Count")
        + hex("0400000100") + shortString("FONT.height") + hex("03f0fe") + shortString("FONT.NAME")
        + hex("12") + hex("01000000") + hex("4100") + QByteArray(2, 0) + "TPF0";
    TTESTPART part;
    RecordReader in(bytes);
    readComponent(in, part);
    // The reader stops after the record's end bytes and does not consume the following signature.
    EXPECT_EQ(in.position(), bytes.size() - 4); // just after the record's last byte
    // The name is accepted whatever it holds, and dropped: the part writes none.
    QByteArray back;
    // Writing the part back shows what the reader kept of the header.
    writeComponent(back, part);
    EXPECT_TRUE(back.startsWith("TPF0" + shortString("TTESTPART") + QByteArray(1, 0)));
    EXPECT_EQ(part.path, QString::fromUtf8("aé"));
    EXPECT_EQ(part.FONT.style, (TFontStyles { false, true, false, true }));
    EXPECT_EQ(part.FONT.pitch, TFontPitch::Variable);
    EXPECT_EQ(part.FONT.color, 0x000000FF);
    // The charset came as the single byte a3, read signed: 163 - 256 = -93.
    EXPECT_EQ(part.FONT.charset, -93);
    // An integer is accepted for a real: e8 03 is 1000.
    EXPECT_EQ(part.ratio, 1000.0);
    EXPECT_TRUE(part.shown);
    EXPECT_EQ(part.count, 65536);
    // The two bytes f0 fe make 0xfef0, which read signed is -272.
    EXPECT_EQ(part.FONT.height, -272);
    EXPECT_EQ(part.FONT.name, "A");
    // Unlike an absent real, an absent integer keeps the value the part was made with.
    EXPECT_EQ(part.start, 1); // absent: the fresh value
}

TEST(Component, AnAbsentRealReadsAsZero)
{
    TTESTPART part; // ratio 7.5 when made
    RecordReader in(record("TTESTPART", QByteArray()));
    // The writer leaves a zero real out, so the reader sets an absent real to zero; keeping 7.5
    // here would not survive a round trip of a zero ratio.
    readComponent(in, part);
    EXPECT_EQ(part.ratio, 0.0);
}

TEST(Component, AValueTheCheckRefusesIsInvalid)
{
    QByteArray bytes = record("TTESTPART",
        shortString("COUNT") + hex("0205") + shortString("FONT.Height") + hex("0400400000"));
    // The check sees each property's path and value before it is stored; returning false makes the
    // value invalid.
    ValueCheck check = [](const QString& path, const PropertyValue& value) {
        // The second value, 0x4000 = 16384, exceeds 5000, while COUNT passes untested.
        return path != "FONT.Height" || std::abs(std::get<qint32>(value)) <= 5000;
    };
    TTESTPART part;
    RecordReader in(bytes);
    try {
        readComponent(in, part, check);
        ADD_FAILURE() << "accepted";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.message, "Error reading TTESTPART.FONT.Height: Invalid property value");
    }
    // Properties are applied in record order, so COUNT, read before the refused value, stays set.
    EXPECT_EQ(part.count, 5);
    EXPECT_EQ(part.FONT.height, TFont().height); // the refused value never reached the part
}

// --- the text form ---

// Found by fuzzing: a damaged record whose names the object text cannot carry gave a text that
// read back as another record. It is a read error instead.
TEST(RecordText, NamesTheTextCannotCarryAreAReadError)
{
    struct Case {
        const char* what;
        std::function<void(RecordWriter&)> write;
    };
    const Case cases[] = {
        { "class name", [](RecordWriter& w) { w.beginRecord("TTEMPL\x01"); } },
        { "property name",
            [](RecordWriter& w) {
                w.beginRecord("TPART");
                w.writeInteger("NUM ACROSS", 1);
            } },
        { "empty step",
            [](RecordWriter& w) {
                w.beginRecord("TPART");
                w.writeInteger("FONT..Height", 1);
            } },
        { "identifier",
            [](RecordWriter& w) {
                w.beginRecord("TPART");
                w.writeIdent("COLOR", "cl Black");
            } },
        { "set member",
            [](RecordWriter& w) {
                w.beginRecord("TPART");
                w.writeSet("STYLE", { "fsBold", "1st" });
            } },
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        RecordWriter w(bytes);
        c.write(w);
        w.endRecord();
        qsizetype position = 0;
        // The writer accepts these names, but recordToText must throw rather than emit text: a
        // control byte in a class name, a blank in a property name, an empty step between dots, a
        // blank in an identifier, and a set member starting with a digit.
        EXPECT_THROW(recordToText(bytes, position), StreamError) << c.what;
    }
    QByteArray good;
    RecordWriter w(good);
    w.beginRecord("TPART");
    w.writeInteger("FONT.Height", -11);
    w.writeIdent("FONT.Color", "clBlack");
    w.writeSet("FONT.Style", { "fsBold" });
    w.endRecord();
    qsizetype position = 0;
    // The text form opens with "object" and the class, indents each property by two spaces, and
    // closes with "end".
    EXPECT_EQ(recordToText(good, position),
        (QStringList { "object TPART", "  FONT.Height = -11", "  FONT.Color = clBlack",
            "  FONT.Style = [fsBold]", "end" }));
}

TEST(RecordText, ShowsEveryKindOfValueAndReadsItBack)
{
    TTESTPART part;
    part.count = 70000;
    part.start = -2;
    part.shown = true;
    part.ratio = 0.1;
    part.path = QString::fromUtf8("It's a\tlong path with ä and more characters than fit one line, "
                                  "so it goes on");
    part.FONT.name = "O'Brien";
    part.FONT.style = { true, true, false, false };
    QByteArray bytes;
    writeComponent(bytes, part);
    qsizetype position = 0;
    // The whole record is consumed, so position ends at the byte count.
    const QStringList lines = recordToText(bytes, position);
    EXPECT_EQ(position, bytes.size());
    // Texts are in single quotes; a quote, a tab and non-ASCII letters leave the quotes as # and
    // their code, 39, 9 and 228 here. A long text is split across lines with a trailing plus and a
    // four-space indent, even mid-word.
    const QStringList expected = {
        "object TTESTPART",
        "  COUNT = 70000",
        "  StartNum = -2",
        "  SHOWN = True",
        "  FONT.Charset = DEFAULT_CHARSET",
        "  FONT.Color = clWindowText",
        "  FONT.Height = -11",
        "  FONT.Name = 'O'#39'Brien'",
        "  FONT.Style = [fsBold, fsItalic]",
        "  Ratio = 0.1",
        "  PATH = 'It'#39's a'#9'long path with '#228' and more characters than fit one line, s' +",
        "    'o it goes on'",
        "end",
    };
    EXPECT_EQ(lines, expected);
    // Reading the text back must give the identical bytes, so no value changes form in the round
    // trip.
    EXPECT_EQ(textToRecord(lines), bytes);
}

// A text holding a lone half of a surrogate pair (only a damaged or foreign file has one) comes
// back from its text form unit for unit, as the record text reader's fuzzing found it did not.
TEST(RecordText, ALoneSurrogateComesBackFromTheTextForm)
{
    const QString loneHigh = QChar(0xD83D), loneLow = QChar(0xDE00);
    const QString texts[] = {
        "ab" + loneHigh,
        loneLow + "cd",
        loneLow + loneHigh + "reversed pair",
        QString::fromUtf8("Grüße ") + loneHigh,
    };
    for (const QString& text : texts) {
        QByteArray units;
        for (QChar c : text)
            units += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        const QByteArray bytes = record("TTESTPART",
            shortString("PATH") + hex("12") + char(text.size()) + QByteArray(3, 0) + units);
        qsizetype position = 0;
        const QStringList lines = recordToText(bytes, position);
        qsizetype again = 0;
        // Going from text to record and back to text must give the same lines, so the text form
        // keeps each lone half.
        EXPECT_EQ(recordToText(textToRecord(lines), again), lines) << lines.join('|').toStdString();
        TTESTPART part;
        RecordReader in(textToRecord(lines));
        readComponent(in, part);
        // The part must receive exactly the units that were stored.
        EXPECT_EQ(part.path, text);
    }
}

TEST(RecordText, ReadsLooserTextAsThePlatformWrites)
{
    // Shows forms the reader tolerates: keywords in any case, an object name and colon before the
    // class, a hex integer after $, an integer for a real, a lower-case Boolean, blanks around a
    // dot, a value starting on the next line with pieces joined by plus and # codes, and an empty
    // set.
    const QStringList lines = {
        "OBJECT Font1: TTESTPART",
        "  Count = $10",
        "  Ratio = 100",
        "  Shown = false",
        "  FONT . Name = ",
        "    'A' + 'B'#67",
        "    + 'D'",
        "  FONT.Style = []",
        "End",
        "trailing text is not looked at",
    };
    const QByteArray bytes = textToRecord(lines);
    // The object name Font1 is dropped; the record starts with an empty name like those the writer
    // makes.
    EXPECT_TRUE(bytes.startsWith("TPF0" + shortString("TTESTPART") + QByteArray(1, 0)));
    TTESTPART part;
    RecordReader in(bytes);
    readComponent(in, part);
    EXPECT_EQ(part.count, 16);
    EXPECT_EQ(part.ratio, 100.0);
    EXPECT_FALSE(part.shown);
    EXPECT_EQ(part.FONT.name, "ABCD");
    EXPECT_EQ(part.FONT.style, TFontStyles {});
}

TEST(RecordText, RefusesDamagedText)
{
    // Refused are: no lines, no object line, a missing end, a missing value or equals sign, an
    // integer beyond 32 bits, an open quote, a trailing plus, a code above 16 bits, an unclosed
    // set or one with an empty member, a binary or collection value, a child object, and a real
    // beyond the double range.
    const QList<QStringList> damaged = {
        {},
        { "end" },
        { "object" },
        { "object TTESTPART" },
        { "object TTESTPART", "  COUNT = " },
        { "object TTESTPART", "  COUNT 5", "end" },
        { "object TTESTPART", "  COUNT = 99999999999", "end" },
        { "object TTESTPART", "  PATH = 'open", "end" },
        { "object TTESTPART", "  PATH = 'a' +", "end" },
        { "object TTESTPART", "  PATH = #70000", "end" },
        { "object TTESTPART", "  FONT.Style = [fsBold", "end" },
        { "object TTESTPART", "  FONT.Style = [fsBold,]", "end" },
        { "object TTESTPART", "  Data = {00}", "end" },
        { "object TTESTPART", "  Items = <>", "end" },
        { "object TTESTPART", "  object Child: TTESTPART", "  end", "end" },
        { "object TTESTPART", "  Ratio = 1e999", "end" },
    };
    for (const QStringList& lines : damaged)
        EXPECT_THROW(textToRecord(lines), StreamError) << lines.join('|').toStdString();
}

TEST(CommaText, JoinsAndSplitsAsTheSettingsStoreThem)
{
    // An item holding a blank, comma, quote or tab is quoted with inner quotes doubled; others are
    // written bare, and a bare empty item is nothing between commas.
    EXPECT_EQ(joinCommaText({ "object TFONTWRAPPER", "  FONT.Style = [fsBold]", "end" }),
        "\"object TFONTWRAPPER\",\"  FONT.Style = [fsBold]\",end");
    EXPECT_EQ(joinCommaText({ "a\"b", "c,d", "e\tf", "plain", "" }),
        "\"a\"\"b\",\"c,d\",\"e\tf\",plain,");
    EXPECT_EQ(joinCommaText({}), "");

    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        { "", {} },
        { "  \t", {} },
        { "a,b,c", { "a", "b", "c" } },
        { "a b,c", { "a", "b", "c" } }, // a blank ends an unquoted item
        { " \"x \"\" y\" , z", { "x \" y", "z" } },
        { "a,", { "a", "" } }, // a comma at the end adds an empty last line
        { "a,,b", { "a", "", "b" } },
        { "a, ,b", { "a", "", "b" } }, // blanks after a comma are skipped
        { "\"open", { "open" } }, // an unclosed quote runs to the end
        { "\"ab\"cd", { "ab", "cd" } },
        { "\"\"", { "" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommaText(c.text), c.lines) << c.text.toStdString();

    // Lines holding commas, quotes and an empty entry must survive joining and splitting
    // unchanged.
    const QStringList awkward = { "  x = 'a,b'", "\"quoted\"", "", "end" };
    EXPECT_EQ(splitCommaText(joinCommaText(awkward)), awkward);
    // Since an empty string splits to no lines, a list of one empty line has to join to something
    // other than an empty string for this to hold.
    EXPECT_EQ(splitCommaText(joinCommaText({ "" })), QStringList { "" });
}
