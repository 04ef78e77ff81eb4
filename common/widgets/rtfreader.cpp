/*
 * Turns RTF bytes into a QTextDocument in one pass. read checks the start of the bytes and hands
 * them to a Parser, whose run loop dispatches braces, backslash escapes and plain bytes. A stack
 * of GroupState copies carries formatting and destination into nested groups; groups beyond
 * maxDepth are only counted. Shown characters collect in one run while their look stays the same,
 * and flush writes that run through the cursor with a single QTextCharFormat. A colour-table group
 * gathers red, green and blue words into a list that the colour index looks up when a run is
 * flushed.
 */
#include "rtfreader.h"

#include "textcodec.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Where the text of a group goes.
enum class Destination { Text, Skip, ColourTable };

// Each '{' pushes a copy of the enclosing state, so whatever a group sets is undone at its '}'.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's own size
    int colour = 0; // index into the colour table; 0 is the automatic colour
    int unicodeSkip = 1; // characters that stand in for each \u character
    Destination destination = Destination::Text;
};

// The part of GroupState that changes how text looks. A change of any field flushes the current
// run; destination and unicodeSkip are left out because they never change the look.
struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    int colour = 0;
    bool operator==(const RunFormat&) const = default;
};

// Groups whose text is never shown. Anything else that starts with "\*" is skipped too.
constexpr const char* skippedDestinations[] = {
    "annotation",
    "atnauthor",
    "atnid",
    "author",
    "bkmkend",
    "bkmkstart",
    "buptim",
    "colorschememapping",
    "comment",
    "creatim",
    "datastore",
    "docvar",
    "fldinst",
    "filetbl",
    "fonttbl",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listtable",
    "mmathPr",
    "nonshppict",
    "object",
    "operator",
    "pgdsctbl",
    "pict",
    "printim",
    "private",
    "revtbl",
    "revtim",
    "rsidtbl",
    "shp",
    "shpinst",
    "stylesheet",
    "subject",
    "tc",
    "themedata",
    "title",
    "userprops",
    "xe",
    "xmlnstbl",
};

// Control words that stand for one character.
constexpr std::pair<const char*, char16_t> characterWords[] = {
    { "line", 0x2028 },
    { "tab", u'\t' },
    { "cell", u'\t' },
    { "emdash", 0x2014 },
    { "endash", 0x2013 },
    { "bullet", 0x2022 },
    { "lquote", 0x2018 },
    { "rquote", 0x2019 },
    { "ldblquote", 0x201C },
    { "rdblquote", 0x201D },
    { "emspace", u' ' },
    { "enspace", u' ' },
    { "qmspace", u' ' },
};

// Both the most entries kept from a colour table and the highest colour index accepted.
constexpr int maxColours = 1000;
// Parameters saturate here while their digits are read, so a long digit string cannot overflow
// qint64. For example, "\fs99999999999999999" reads as the cap and is then clamped to 400.
constexpr qint64 numberCap = 1'000'000'000'000;

int clampTo(qint64 value, int low, int high) { return int(std::clamp<qint64>(value, low, high)); }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything that is not a hex digit, which makes a \' escape with a bad digit be
// dropped.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(const QByteArray& in, QTextDocument& document)
        : m_in(in)
        , m_cursor(&document)
    {
    }

    // The loop ends at the end of the input or once the outermost group closes, so bytes after its
    // '}' are ignored. The final flush writes the text of a truncated file.
    void run(qsizetype start)
    {
        m_pos = start;
        m_cursor.beginEditBlock();
        const qsizetype n = m_in.size();
        while (m_pos < n && !m_done) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                groupStart();
                break;
            case '}':
                groupEnd();
                break;
            case '\\':
                escape();
                break;
            // Raw line ends are not text in RTF; only paragraph words and an escaped line end
            // start a new block.
            case '\r':
            case '\n':
                break;
            default:
                // Other control bytes are dropped; bytes from 0x80 up go through the Windows-1252
                // table.
                if (c == '\t' || uchar(c) >= 0x20)
                    byteCharacter(uchar(c));
                break;
            }
        }
        flush();
        m_cursor.endEditBlock();
    }

private:
    bool shown() const
    {
        return m_overflow == 0 && !m_stack.empty()
            && m_stack.back().destination == Destination::Text;
    }

    void groupStart()
    {
        m_skipPending = 0;
        // Once the depth is exceeded, each further '{' only counts up and its '}' counts down, so
        // the skipped groups still pair up correctly.
        if (m_overflow > 0 || int(m_stack.size()) >= RtfReader::maxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.empty() ? GroupState {} : m_stack.back());
    }

    void groupEnd()
    {
        m_skipPending = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (!m_stack.empty())
            m_stack.pop_back();
        // A '}' that leaves no group open ends the read, including a '}' that arrives when none
        // was open.
        m_done = m_stack.empty();
    }

    // Starts just after the backslash. A control word is its letters, an optional '-' that must be
    // followed by a digit, the digits, and one space that is swallowed. For example, "\fs-20 x"
    // gives the word fs with -20, and 'x' is read next.
    void escape()
    {
        const qsizetype n = m_in.size();
        // A backslash at the very end of the input is ignored.
        if (m_pos >= n)
            return;
        const char c = m_in[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && isLetter(m_in[m_pos]))
            ++m_pos;
        const QByteArrayView word(m_in.constData() + start, m_pos - start);
        bool negative = false;
        if (m_pos + 1 < n && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (m_pos < n && isDigit(m_in[m_pos])) {
            hasParam = true;
            value = qMin(value * 10 + (m_in[m_pos] - '0'), numberCap);
            ++m_pos;
        }
        if (m_pos < n && m_in[m_pos] == ' ')
            ++m_pos;
        controlWord(word, hasParam, negative ? -value : value);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const qsizetype n = m_in.size();
            // Both hex digits must be there; otherwise the escape gives nothing and the digits are
            // read as ordinary text. For example, "\'e9" gives byte 0xE9.
            const int high = m_pos < n ? hexValue(m_in[m_pos]) : -1;
            const int low = m_pos + 1 < n ? hexValue(m_in[m_pos + 1]) : -1;
            if (high < 0 || low < 0)
                return;
            m_pos += 2;
            byteCharacter(uchar(high * 16 + low));
            return;
        }
        case '\\':
        case '{':
        case '}':
            character(char16_t(c));
            return;
        case '~':
            character(0x00A0);
            return;
        case '_':
            character(0x2011);
            return;
        case '*':
            // Marks the current group as skipped; nested groups copy this state, so everything
            // inside is skipped as well.
            if (m_overflow == 0 && !m_stack.empty())
                m_stack.back().destination = Destination::Skip;
            return;
        case '\r':
        case '\n':
            controlWord("par", false, 0);
            return;
        default:
            consumeSkip();
            return;
        }
    }

    void controlWord(QByteArrayView word, bool hasParam, qint64 param)
    {
        // Handled before the overflow and skip checks, because the data must be stepped over in
        // every group; the length is cut to the bytes that remain.
        if (word == "bin") {
            // Binary data may hold any byte, braces too: step over it whole.
            if (hasParam && param > 0)
                m_pos += qMin<qint64>(param, m_in.size() - m_pos);
            return;
        }
        if (m_overflow > 0 || m_stack.empty() || consumeSkip())
            return;
        GroupState& s = m_stack.back();
        if (word == "u") {
            // A signed 16-bit number: negative values stand for the upper half.
            const qint64 v = param < 0 ? param + 65536 : param;
            character(v >= 0 && v <= 0xFFFF ? char16_t(v) : char16_t(0xFFFD));
            // Set after the character is added, so the count applies only to what follows it.
            m_skipPending = s.unicodeSkip;
            return;
        }
        for (const char* d : skippedDestinations) {
            if (word == d) {
                s.destination = Destination::Skip;
                return;
            }
        }
        // \b and \b1 turn bold on, while \b0 turns it off.
        const bool on = !hasParam || param != 0;
        if (word == "colortbl") {
            // Only a shown group becomes a colour table, so a table inside a skipped group stays
            // skipped.
            if (s.destination == Destination::Text)
                s.destination = Destination::ColourTable;
        } else if (word == "red") {
            m_red = clampTo(param, 0, 255);
            m_componentSet = true;
        } else if (word == "green") {
            m_green = clampTo(param, 0, 255);
            m_componentSet = true;
        } else if (word == "blue") {
            m_blue = clampTo(param, 0, 255);
            m_componentSet = true;
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw"
            || word == "uldash" || word == "ulth" || word == "ulwave") {
            s.underline = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "fs") {
            // Half points; the size stays within what any page could show.
            s.halfPoints = hasParam ? clampTo(param, 2, 400) : 24;
        } else if (word == "cf") {
            // An index past the end of the table is kept here, and flush then leaves the colour
            // automatic.
            s.colour = clampTo(param, 0, maxColours);
        } else if (word == "uc") {
            s.unicodeSkip = clampTo(param, 0, 10);
        } else if (word == "plain") {
            s.bold = s.italic = s.underline = false;
            s.halfPoints = 0;
            s.colour = 0;
        } else if (word == "par" || word == "page" || word == "sect" || word == "row") {
            // Paragraph words inside skipped groups add no block.
            if (shown())
                paragraph();
        } else {
            // Words found in none of these lists leave the state as it is.
            for (const auto& [name, c] : characterWords)
                if (word == name)
                    character(c);
        }
    }

    // After a \u character its stand-ins follow; each character or control counts as one.
    bool consumeSkip()
    {
        if (m_skipPending == 0)
            return false;
        --m_skipPending;
        return true;
    }

    void byteCharacter(uchar b) { character(windows1252Char(b)); }

    void character(char16_t c)
    {
        if (consumeSkip() || m_overflow > 0 || m_stack.empty())
            return;
        const GroupState& s = m_stack.back();
        if (s.destination == Destination::ColourTable) {
            // Each ';' closes one entry. An entry without a colour word is an invalid QColor,
            // meaning the automatic colour. For example, "{\colortbl;\red255\green0\blue0;}" gives
            // an automatic entry 0 and red as entry 1, so \cf1 shows red.
            if (c == u';') {
                if (m_colours.size() < maxColours)
                    m_colours << (m_componentSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_componentSet = false;
            }
            return;
        }
        if (s.destination != Destination::Text)
            return;
        // Surrogate halves arrive as two \u characters; a half without its partner is replaced.
        if (QChar::isHighSurrogate(c)) {
            // When a second high half arrives before a low one, the first high half becomes
            // U+FFFD.
            if (m_highSurrogate)
                append(0xFFFD);
            m_highSurrogate = c;
            return;
        }
        if (QChar::isLowSurrogate(c)) {
            if (!m_highSurrogate) {
                append(0xFFFD);
                return;
            }
            append(m_highSurrogate);
            m_highSurrogate = 0;
            // Added straight to the run: appending the high half has just set the run's format, so
            // the pair is never split across two runs.
            m_run += QChar(c);
            return;
        }
        if (m_highSurrogate) {
            append(0xFFFD);
            m_highSurrogate = 0;
        }
        append(c);
    }

    void append(char16_t c)
    {
        const GroupState& s = m_stack.back();
        const RunFormat f { s.bold, s.italic, s.underline, s.halfPoints, s.colour };
        // A change of format writes out the text collected so far before the new character starts
        // a fresh run.
        if (!(f == m_runFormat)) {
            flush();
            m_runFormat = f;
        }
        m_run += QChar(c);
    }

    void paragraph()
    {
        // A high half still waiting at a paragraph break becomes U+FFFD.
        if (m_highSurrogate) {
            append(0xFFFD);
            m_highSurrogate = 0;
        }
        flush();
        m_cursor.insertBlock();
    }

    // Writes nothing for an empty run. The size is half the half-point count, so 21 gives 10.5
    // points. A colour is set only for an index from 1 up that lies within the table and holds a
    // valid colour; index 0 never sets one.
    void flush()
    {
        if (m_run.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontWeight(m_runFormat.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(m_runFormat.italic);
        format.setFontUnderline(m_runFormat.underline);
        if (m_runFormat.halfPoints > 0)
            format.setFontPointSize(m_runFormat.halfPoints / 2.0);
        if (m_runFormat.colour > 0 && m_runFormat.colour < m_colours.size()
            && m_colours[m_runFormat.colour].isValid())
            format.setForeground(m_colours[m_runFormat.colour]);
        m_cursor.insertText(m_run, format);
        m_run.clear();
    }

    const QByteArray& m_in;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    int m_overflow = 0; // open groups beyond maxDepth, skipped whole
    bool m_done = false;
    int m_skipPending = 0;
    // The high surrogate half waiting for its partner; 0 when none is waiting.
    char16_t m_highSurrogate = 0;
    QString m_run;
    RunFormat m_runFormat;
    QList<QColor> m_colours;
    // The components of the colour-table entry being read, reset at each ';'.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_componentSet = false;
};
}

bool RtfReader::read(const QByteArray& rtf, QTextDocument& document)
{
    // Cleared before the check, so a false result leaves the document empty.
    document.clear();
    qsizetype start = 0;
    while (start < rtf.size() && QChar::isSpace(uchar(rtf[start])))
        ++start;
    if (!QByteArrayView(rtf).sliced(start).startsWith("{\\rtf"))
        return false;
    // Undo is turned off while the document is filled, so the load is not kept as undo steps; the
    // earlier setting is then restored.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Parser(rtf, document).run(start);
    document.setUndoRedoEnabled(undo);
    return true;
}
