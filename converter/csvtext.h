#pragma once

#include "textcodec.h" // decodeText: a file's bytes as text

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
template <class Sink>
void forEachCsvField(QStringView line, QChar delimiter, QString& scratch, Sink&& sink)
{
    const char16_t delim = delimiter.unicode();
    const char16_t* p = line.utf16();
    const char16_t* const end = p + line.size();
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
            while (p < end && *p != delim)
                ++p;
        } else {
            const char16_t* start = p;
            while (p < end && *p != delim)
                ++p;
            sink(QStringView(start, p));
        }
        if (p < end)
            ++p;
    }
}

// Empties fields, then appends the fields of line (rules of forEachCsvField).
void SplitCsvLine(QStringView line, QStringList& fields, QChar delimiter);

// The text with every character removed that is not an ASCII letter or digit.
QString KeepAlphaNumeric(QStringView text);

// The column names made of the header line's fields: empty fields at the end are dropped; every
// other field is cleaned by KeepAlphaNumeric and keeps its place, also when it is or becomes empty,
// so each field stays under its own header. Names equal apart from case are made distinct by
// appending the later name's position counted from 1, pass after pass until no two are equal.
QStringList makeFieldNames(const QStringList& headerFields);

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
