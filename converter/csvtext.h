#pragma once

#include "textcodec.h" // decodeText: a file's bytes as text

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The text routines of the CSV reading: decoding, line splitting, the rejoining of quoted fields
// that run over several lines, the splitting of one line into fields and the cleaning of names.

// Lines end at CR LF, at a lone CR or at a lone LF; a line end at the very end adds no empty line;
// an empty text gives no lines.
QStringList splitTextLines(QStringView text);

// Joins a line holding an odd number of quotation marks with the line after it (CR LF between
// them) until the count is even or no line is left. One pass: the count is carried over each join
// instead of counted again, so a stray quotation mark costs no more than the file's size.
void RejoinQuotedLines(QStringList& lines);

// Cuts one line into fields by the quoting rules below and calls sink(QStringView) for each field
// in order. scratch holds a quoted field that had doubled quotation marks; the view handed to the
// sink is valid only during the call.
// - A field whose first character is a quotation mark runs to the closing mark; two marks in a row
//   inside it give one; delimiters, CR and LF inside it are ordinary; whatever follows the closing
//   mark up to the next delimiter is skipped; without a closing mark it runs to the end.
// - Any other field runs to the next delimiter; quotation marks in it are ordinary.
// - A delimiter at the end adds no empty field; an empty line gives no fields; nothing is trimmed.
// The delimiter is one character, a code point: one outside the Basic Multilingual Plane (an emoji)
// is matched as its two UTF-16 units together.
template <class Sink>
void forEachCsvField(QStringView line, char32_t delimiter, QString& scratch, Sink&& sink)
{
    const bool pair = QChar::requiresSurrogates(delimiter);
    const char16_t delim = pair ? QChar::highSurrogate(delimiter) : char16_t(delimiter);
    const char16_t low = pair ? QChar::lowSurrogate(delimiter) : u'\0';
    const qsizetype delimSize = pair ? 2 : 1;
    const char16_t* p = line.utf16();
    const char16_t* const end = p + line.size();
    const auto atDelimiter
        = [&](const char16_t* q) { return *q == delim && (!pair || (q + 1 < end && q[1] == low)); };
    while (p < end) {
        if (*p == u'"') {
            ++p;
            const char16_t* start = p;
            bool doubled = false;
            while (p < end) {
                if (*p == u'"') {
                    if (p + 1 < end && p[1] == u'"') {
                        if (!doubled)
                            scratch.clear();
                        doubled = true;
                        scratch.append(QStringView(start, p + 1));
                        p += 2;
                        start = p;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            if (doubled) {
                scratch.append(QStringView(start, p));
                sink(QStringView(scratch));
            } else {
                sink(QStringView(start, p));
            }
            while (p < end && !atDelimiter(p))
                ++p;
        } else {
            const char16_t* start = p;
            while (p < end && !atDelimiter(p))
                ++p;
            sink(QStringView(start, p));
        }
        if (p < end)
            p += delimSize;
    }
}

// Empties fields, then appends the fields of line (rules of forEachCsvField).
void SplitCsvLine(QStringView line, QStringList& fields, char32_t delimiter);

// The text with every character removed that is not an ASCII letter or digit.
QString KeepAlphaNumeric(QStringView text);

// The column names made of the header line's fields: empty fields at the end are dropped; every
// other field is cleaned by KeepAlphaNumeric and keeps its place, also when it is or becomes empty,
// so each field stays under its own header. Names equal apart from case are made distinct by
// appending the later name's position counted from 1, pass after pass until no two are equal.
QStringList makeFieldNames(const QStringList& headerFields);

// Whether bytes are valid UTF-8 as a whole, as decodeText decides it, without decoding them whole.
bool isUtf8(QByteArrayView bytes);

// LogicalLineReader on the bytes of a file in UTF-8 or Windows-1252, whose line ends and quotation
// marks are single bytes that no other character holds: the lines that the decoded text would
// give, as bytes.
class ByteLineReader {
public:
    explicit ByteLineReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    // The next line, or false at the end. The view is valid until the next call.
    bool next(QByteArrayView& line);

private:
    bool nextPhysical(QByteArrayView& line, qsizetype& quotes);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    QByteArray m_joined;
};

// Reads the logical lines of a text: physical lines as splitTextLines gives them, joined as
// RejoinQuotedLines joins them, without building the whole list.
class LogicalLineReader {
public:
    explicit LogicalLineReader(QStringView text)
        : m_text(text)
    {
    }
    // The next line, or false at the end. The view is valid until the next call.
    bool next(QStringView& line);

private:
    // The next physical line and its count of quotation marks.
    bool nextPhysical(QStringView& line, qsizetype& quotes);

    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_joined;
};
