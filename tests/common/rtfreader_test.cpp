/*
 * Tests RtfReader::read, which fills a QTextDocument from RTF bytes and returns whether the input
 * was rich text at all. plainText and formatOf read the document back as text or as the character
 * format at a point. The tables cover escapes, code pages, Unicode, skipped destinations, damaged
 * input, nesting depth and the character formats the reader applies. The last tests feed it the
 * instructions file found beside the test executable, whole, cut short and randomly damaged.
 */
#include "rtfreader.h"

#include "instructions.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The document's text is returned even when read reports failure; callers that care pass ok.
QString plainText(const QByteArray& rtf, bool* ok = nullptr)
{
    QTextDocument doc;
    const bool read = RtfReader::read(rtf, doc);
    if (ok)
        *ok = read;
    return doc.toPlainText();
}

QByteArray repeated(const char* piece, int n) { return QByteArray(piece).repeated(n); }

TEST(RtfReader, TextTable)
{
    struct Case {
        const char* what;
        QByteArray rtf;
        QString text;
    };
    // The leading space is expected text: after a group's closing brace a space is not a control
    // word's delimiter, so it survives.
    const QString deepAfter = QStringLiteral(" after");
    const Case cases[] = {
        { "plain", "{\\rtf1 Hello}", "Hello" },
        { "paragraphs", "{\\rtf1 One\\par Two\\par\r\nThree}", "One\nTwo\nThree" },
        { "line breaks and tabs", "{\\rtf1 a\\line b\\tab c}", QStringLiteral("a\nb\tc") },
        { "escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\}", "{x} \\" },
        { "8-bit characters are Windows-1252", "{\\rtf1 caf\\'e9 \\'80\\'96}",
            QStringLiteral("caf\u00e9 \u20ac\u2013") },
        { "unassigned 8-bit characters keep their value", "{\\rtf1 \\'81\\'9d}",
            QString(QChar(0x81)) + QChar(0x9D) },
        { "unicode with its stand-in", "{\\rtf1 \\u233?t\\u-3913?}",
            QStringLiteral("\u00e9t\uf0b7") },
        { "no stand-ins after \\uc0", "{\\rtf1 \\uc0\\u233 x}", QStringLiteral("\u00e9x") },
        { "two stand-ins after \\uc2", "{\\rtf1 \\uc2\\u233\\'e9\\'e9x}",
            QStringLiteral("\u00e9x") },
        { "surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("\U0001F600") },
        { "half a pair", "{\\rtf1 \\u-10179?x}", QStringLiteral("\ufffdx") },
        { "font, colour, style tables and info skipped",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
            "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Body}",
            "Body" },
        { "ignorable destinations skipped", "{\\rtf1 a{\\*\\generator Writer;}{\\*\\foo bar}b}",
            "ab" },
        { "picture data skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab" },
        { "field result shown, instruction skipped",
            "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt site}}}", "site" },
        { "unknown words ignored, their text kept", "{\\rtf1 \\foo A\\bar12 B}", "AB" },
        { "binary data stepped over", "{\\rtf1 \\bin5 {{{{}B}", "B" },
        { "binary length past the end", "{\\rtf1 A\\bin99999999 x}", "A" },
        { "white space before the header", "  \r\n{\\rtf1 x}", "x" },
        { "text after the last brace ignored", "{\\rtf1 A}}}} B", "A" },
        { "truncated inside the text", "{\\rtf1 {\\b Bol", "Bol" },
        { "truncated after a backslash", "{\\rtf1 A\\", "A" },
        { "truncated inside \\'", "{\\rtf1 A\\'", "A" },
        { "bad hex digits", "{\\rtf1 A\\'zzB}", "AzzB" },
        { "truncated inside a number", "{\\rtf1 A\\fs2", "A" },
        { "huge numbers", "{\\rtf1 \\fs99999999999999999999999 A\\u99999999999999999 \\cf-5 B}",
            QStringLiteral("A\ufffdB") },
        { "control word of a thousand letters", "{\\rtf1 \\" + repeated("a", 1000) + " x}", "x" },
        { "nested shallow groups", "{\\rtf1 {{{A}}}}", "A" },
        { "10,000-deep groups skipped whole",
            "{\\rtf1 " + repeated("{", 10000) + "deep" + repeated("}", 10000) + " after}",
            deepAfter },
        { "10,000-deep and never closed", "{\\rtf1 x" + repeated("{", 10000) + "deep", "x" },
        { "10,000 closing braces", "{\\rtf1 x" + repeated("}", 10000), "x" },
        { "10,000 \\* in a row", "{\\rtf1 x" + repeated("\\*", 10000) + "y}", "x" },
    };
    // Every case must also read as rich text: once the header is seen, truncation, bad escapes and
    // deep nesting only lose text, never the whole read.
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(plainText(c.rtf, &ok), c.text) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST(RtfReader, DepthLimit)
{
    // The root group is one level: maxDepth - 1 nested groups still show, one more is skipped.
    const int inner = RtfReader::maxDepth - 1;
    // The root group plus maxDepth - 1 nested ones reaches exactly maxDepth, and x still shows.
    EXPECT_EQ(plainText("{\\rtf1 " + repeated("{", inner) + "x" + repeated("}", inner) + "}"),
        QStringLiteral("x"));
    // One group deeper is dropped whole, x with it, while the reading goes on and y after it still
    // shows.
    EXPECT_EQ(
        plainText("{\\rtf1 " + repeated("{", inner + 1) + "x" + repeated("}", inner + 1) + "y}"),
        QStringLiteral("y"));
}

TEST(RtfReader, NotRichText)
{
    // None of these begins with an opening brace followed by \rtf: empty, plain text, a cut
    // header, no opening brace, and a group of another kind. Each gives no text and a false
    // result.
    for (const QByteArray& bytes : { QByteArray(), QByteArray("Hello"), QByteArray("{\\rt"),
             QByteArray("\\rtf1 x}"), QByteArray("{\\pict}") }) {
        bool ok = true;
        EXPECT_TRUE(plainText(bytes, &ok).isEmpty()) << bytes.constData();
        EXPECT_FALSE(ok) << bytes.constData();
    }
}

// The format of the first character of needle, which occurs once in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const char* needle)
{
    // The cursor is placed one past the match because QTextCursor::charFormat gives the format of
    // the character before the position. The const_cast only lets the cursor be built; the
    // document is only read.
    const qsizetype at = doc.toPlainText().indexOf(QLatin1String(needle));
    EXPECT_GE(at, 0) << needle;
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(int(at) + 1);
    return c.charFormat();
}

// Bold means exactly QFont::Bold, so a weight set to any other value does not count.
bool isBold(const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }

TEST(RtfReader, Formats)
{
    QTextDocument doc;
    // The colour table's first entry is empty, which stands for the automatic colour, so \cf1 is
    // red, \cf2 is blue, and \cf9 is past the end.
    ASSERT_TRUE(
        RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                        "N{\\b B}{\\i I}{\\ul U}{\\fs40 S}{\\cf2 C}{\\cf9 X}"
                        "\\b\\i on\\b0\\i0 off\\ulnone{\\ul\\ul0 u}\\fs30\\b\\plain p}",
            doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("NBIUSCXonoffup"));
    const QTextCharFormat n = formatOf(doc, "N");
    EXPECT_FALSE(isBold(n) || n.fontItalic() || n.fontUnderline());
    EXPECT_TRUE(isBold(formatOf(doc, "B")));
    EXPECT_TRUE(formatOf(doc, "I").fontItalic() && !isBold(formatOf(doc, "I")));
    EXPECT_TRUE(formatOf(doc, "U").fontUnderline() && !formatOf(doc, "U").fontItalic());
    // \fs counts half points: \fs40 gives a 20-point font.
    EXPECT_EQ(formatOf(doc, "S").fontPointSize(), 20.0);
    EXPECT_EQ(formatOf(doc, "C").foreground().color(), QColor(0, 0, 255));
    // An index beyond the colour table keeps the automatic colour.
    EXPECT_FALSE(formatOf(doc, "X").hasProperty(QTextFormat::ForegroundBrush));
    // Group ends put the outer group's format back.
    EXPECT_FALSE(isBold(formatOf(doc, "X")) || formatOf(doc, "X").fontPointSize() > 0);
    EXPECT_TRUE(isBold(formatOf(doc, "on")) && formatOf(doc, "on").fontItalic());
    EXPECT_FALSE(isBold(formatOf(doc, "off")) || formatOf(doc, "off").fontItalic());
    EXPECT_FALSE(formatOf(doc, "u").fontUnderline());
    // \plain puts size, weight and colour back to the document's own.
    const QTextCharFormat p = formatOf(doc, "p");
    EXPECT_FALSE(isBold(p));
    EXPECT_FALSE(p.hasProperty(QTextFormat::FontPointSize));
}

TEST(RtfReader, SizesStayWithinAPage)
{
    QTextDocument doc;
    // Sizes are clamped: 999999 half points would be far past 200 points, and 0 or a negative size
    // is lifted to 1 point.
    ASSERT_TRUE(RtfReader::read("{\\rtf1 {\\fs999999 a}{\\fs0 b}{\\fs-8 c}}", doc));
    EXPECT_EQ(formatOf(doc, "a").fontPointSize(), 200.0);
    EXPECT_EQ(formatOf(doc, "b").fontPointSize(), 1.0);
    EXPECT_EQ(formatOf(doc, "c").fontPointSize(), 1.0);
}

// Reads the instructions file from the folder of the running executable; the tests below take an
// empty result to mean the file is not there.
QByteArray shippedInstructions()
{
    return readFileBytes(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QString::fromLatin1(instructionsFileName)));
}

TEST(RtfReader, ShippedInstructionsRead)
{
    const QByteArray rtf = shippedInstructions();
    ASSERT_FALSE(rtf.isEmpty()) << "the instructions file is copied beside the executables";
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::read(rtf, doc));
    const QString text = doc.toPlainText();
    // Besides the opening title lines and headings, curly quotes must come through decoded. No
    // font name may leak from the font table and no backslash from an unread control word.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vintor labelling software\nInstructions\n")));
    for (const char* heading : { "Simple quick start", "Step by step", "Still to come" })
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    EXPECT_TRUE(text.contains(QStringLiteral("\u201cNew job wizard\u201d")));
    EXPECT_TRUE(text.contains(QStringLiteral("10. Peel and stick")));
    EXPECT_FALSE(text.contains(QLatin1String("Liberation")));
    EXPECT_FALSE(text.contains(QLatin1Char('\\')));
    // The first fragment of the first block carries the title's format, which must be bold.
    EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfReader, EveryTruncationAndRandomDamageStaysBounded)
{
    const QByteArray rtf = shippedInstructions();
    ASSERT_FALSE(rtf.isEmpty());
    // Every seventh prefix of the file is read. No result is checked: each read has only to finish
    // without crashing or hanging.
    for (qsizetype cut = 0; cut < rtf.size(); cut += 7)
        plainText(rtf.left(cut));
    // A fixed seed makes every run apply the same damage, so a failure can be repeated.
    QRandomGenerator random(20261215);
    // The alphabet favours bytes that mean something in RTF; sizeof minus one leaves out the
    // literal's closing NUL.
    const char alphabet[] = "{}\\*'0123456789abfsuclpr -;\r\n\xe9";
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = rtf;
        // Each round overwrites 40 random bytes of the real file, then also reads 400 random
        // characters after a bare header.
        for (int i = 0; i < 40; ++i)
            damaged[random.bounded(int(damaged.size()))]
                = alphabet[random.bounded(int(sizeof alphabet - 1))];
        plainText(damaged);
        QByteArray noise("{\\rtf1 ");
        for (int i = 0; i < 400; ++i)
            noise += alphabet[random.bounded(int(sizeof alphabet - 1))];
        plainText(noise);
    }
    // Reaching this point is the whole test.
    SUCCEED();
}

}
