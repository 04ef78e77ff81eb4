#pragma once

#include "textcodec.h" // decodeText: a file's bytes as text

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <type_traits>

// The text routines of the CSV reading: decoding, line splitting, the rejoining of quoted fields
// that run over several lines, the splitting of one line into fields and the cleaning of names.

// Lines end at CR LF, at a lone CR or at a lone LF; a line end at the very end adds no empty line;
// an empty text gives no lines.
QStringList splitTextLines(QStringView text);

// The rule that puts a quoted field running over several lines back together, for every reader of
// lines: a line holding an odd number of quotation marks takes in the next line, with CR LF between
// them, until its count is even or no line is left. nextPhysical(View& line, qsizetype& quotes)
// gives the next physical line and its count of quotation marks, or false at the end. The count is
// carried over each join instead of counted again, so a stray quotation mark costs no more than
// the lines' size. line is the physical line itself, or joined (QString or QByteArray) when lines
// were joined; false at the end.
template <class View, class Text, class NextPhysical>
bool nextJoinedLine(NextPhysical&& nextPhysical, View& line, Text& joined)
{
    qsizetype quotes = 0;
    if (!nextPhysical(line, quotes))
        return false;
    View more;
    qsizetype moreQuotes = 0;
    bool isJoined = false;
    while (quotes % 2 != 0 && nextPhysical(more, moreQuotes)) {
        if (!isJoined) {
            joined.clear();
            joined.append(line);
            isJoined = true;
        }
        joined.append('\r');
        joined.append('\n');
        joined.append(more);
        quotes += moreQuotes;
    }
    if (isJoined)
        line = View(joined);
    return true;
}

// Joins the lines of a list in place by the rule of nextJoinedLine.
void RejoinQuotedLines(QStringList& lines);

namespace csvdetail {
inline const char16_t* units(QStringView text) { return text.utf16(); }
inline const char* units(QByteArrayView bytes) { return bytes.data(); }
}

// Cuts one line into fields by the quoting rules below and calls sink(View) for each field in
// order. The line is UTF-16 text (QStringView) or UTF-8 bytes (QByteArrayView); the delimiter is
// one character in the same encoding (one or more units of it). scratch (QString or QByteArray)
// holds a quoted field that had doubled quotation marks; the view handed to the sink is valid only
// during the call.
// - A field whose first character is a quotation mark runs to the closing mark; two marks in a row
//   inside it give one; delimiters, CR and LF inside it are ordinary; whatever follows the closing
//   mark up to the next delimiter is skipped; without a closing mark it runs to the end.
// - Any other field runs to the next delimiter; quotation marks in it are ordinary.
// - A delimiter at the end adds no empty field; an empty line gives no fields; nothing is trimmed.
// A delimiter of several units matches only whole: in UTF-8 and UTF-16 no character's units start
// inside another's, so a match always stands at a character's start.
template <class View, class Text, class Sink>
void forEachCsvField(View line, View delimiter, Text& scratch, Sink&& sink)
{
    using Unit = std::remove_cv_t<std::remove_pointer_t<decltype(csvdetail::units(line))>>;
    const Unit* p = csvdetail::units(line);
    const Unit* const end = p + line.size();
    const Unit* const delim = csvdetail::units(delimiter);
    const qsizetype delimSize = delimiter.size();
    if (delimSize == 0)
        return;
    const Unit first = delim[0];
    const auto atDelimiter = [&](const Unit* at) {
        if (*at != first)
            return false;
        if (delimSize == 1)
            return true;
        if (end - at < delimSize)
            return false;
        for (qsizetype k = 1; k < delimSize; ++k)
            if (at[k] != delim[k])
                return false;
        return true;
    };
    const Unit quote = Unit('"');
    while (p < end) {
        if (*p == quote) {
            ++p;
            const Unit* start = p;
            bool doubled = false;
            while (p < end) {
                if (*p == quote) {
                    if (p + 1 < end && p[1] == quote) {
                        if (!doubled)
                            scratch.clear();
                        doubled = true;
                        scratch.append(View(start, p + 1));
                        p += 2;
                        start = p;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            if (doubled) {
                scratch.append(View(start, p));
                sink(View(scratch));
            } else {
                sink(View(start, p));
            }
            while (p < end && !atDelimiter(p))
                ++p;
        } else {
            const Unit* start = p;
            while (p < end && !atDelimiter(p))
                ++p;
            sink(View(start, p));
        }
        if (p < end)
            p += delimSize;
    }
}

// Empties fields, then appends the fields of line (rules of forEachCsvField).
// The delimiter is one character, a code point: one outside the Basic Multilingual Plane (an emoji)
// is matched as its two UTF-16 units together.
void SplitCsvLine(QStringView line, QStringList& fields, char32_t delimiter);

// The text with every character removed that is not an ASCII letter or digit.
QString KeepAlphaNumeric(QStringView text);

// The column names made of the header line's fields: empty fields at the end are dropped; every
// other field is cleaned by KeepAlphaNumeric and keeps its place, also when it is or becomes empty,
// so each field stays under its own header. Names equal apart from case are made distinct by
// appending the later name's position counted from 1, pass after pass until no two are equal.
// steps, when given, receives the number of positions looked at: a few for each name and pass.
QStringList makeFieldNames(const QStringList& headerFields, qsizetype* steps = nullptr);

// Whether bytes are valid UTF-8 as a whole, as decodeText decides it, without decoding them whole.
bool isUtf8(QByteArrayView bytes);

// The logical lines of a file's bytes in UTF-8 or Windows-1252, whose line ends and quotation
// marks are single bytes that no other character holds: physical lines end at CR LF, a lone CR or
// a lone LF (a line end at the very end adds no empty line), and are joined by nextJoinedLine. So
// they are the lines that the decoded text would give, as bytes.
class ByteLineReader {
public:
    explicit ByteLineReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    // The next line, or false at the end. The view is valid until the next call.
    bool next(QByteArrayView& line);
    // Whether the last line was joined from several (it then lies in a buffer of its own).
    bool lastWasJoined() const { return m_lastJoined; }
    // Where the next physical line starts.
    qsizetype position() const { return m_pos; }
    // Bytes looked at or copied so far: each byte of the file once, and once more when its line is
    // joined.
    qsizetype bytesExamined() const { return m_examined; }

private:
    bool nextPhysical(QByteArrayView& line, qsizetype& quotes);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_examined = 0;
    bool m_lastJoined = false;
    QByteArray m_joined;
};
