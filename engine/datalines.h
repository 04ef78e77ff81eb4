#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A growable array of non-negative offsets, stored in 32 bits while every value fits and in 64
// bits otherwise, so that an index into a data file costs 4 bytes an entry.
class OffsetArray {
public:
    // Chooses the width for values up to maxValue and reserves room for count entries.
    void reset(qint64 maxValue, qint64 count);
    void clear();
    void push_back(qint64 value)
    {
        if (m_wide)
            m_64.push_back(quint64(value));
        else
            m_32.push_back(quint32(value));
    }
    qint64 operator[](qint64 i) const { return m_wide ? qint64(m_64[i]) : qint64(m_32[i]); }
    qint64 size() const { return m_wide ? qint64(m_64.size()) : qint64(m_32.size()); }

private:
    bool m_wide = false;
    std::vector<quint32> m_32;
    std::vector<quint64> m_64;
};

// The lines of a label data file as the reader takes it, held compactly: the text once as UTF-8
// and the byte offset at which each record begins.
//
// Decoding: a UTF-8 byte-order mark is skipped; text that is valid UTF-8 is taken as UTF-8, any
// other as Windows-1252 as a whole. A NUL byte ends the text. A line ends at CR LF, at a lone LF
// or at a lone CR (so LF CR is two line ends); the last line needs no line end, and a line end at
// the very end adds no empty line. A record is a run of lines that are not empty.
//
// A line is given as far as it can ever be seen (seenline.h): its first SeenLine::lastCut UTF-16
// units. A line or a record costs only what it gives, however long the lines of the file are.
class DataLines {
public:
    // A line of at least longLineBytes bytes, noted when the file is indexed so that no routine
    // ever has to look for its end again: the byte offsets of its first byte and of its line end.
    struct LongLine {
        qint64 start;
        qint64 end;
    };
    static constexpr qsizetype longLineBytes = 65536;

    // Takes the file's bytes (consumed, so that one copy is held) and indexes the records.
    void assign(QByteArray&& bytes);
    void clear();

    qint64 lineCount() const { return m_lineCount; }
    // Line i, 0 <= i < lineCount(), as far as it is seen. The first call builds an index of all
    // lines (4 bytes a line below 4 GiB of text); the record routines never need it.
    QString line(qint64 i) const;
    qint64 recordCount() const { return m_records.size(); }
    // Appends the lines of record n (0 <= n < recordCount()) to list, as far as each is seen,
    // decoding only those.
    void appendRecord(qint64 n, QStringList& list) const;
    // The bytes of text that line() and appendRecord() have looked at since the text was
    // assigned, so that a caller can see that a line costs only what is seen of it.
    qint64 bytesExamined() const { return m_bytesExamined; }

private:
    // Where the text of the line that starts at byte s ends: its first line-end byte, or the end.
    qsizetype lineEnd(qsizetype s) const;

    QByteArray m_text;
    qint64 m_lineCount = 0;
    OffsetArray m_records; // byte offset of each record's first line
    mutable OffsetArray m_lineStarts; // built on the first line() call
    mutable bool m_lineIndexBuilt = false;
    std::vector<LongLine> m_longLines; // by start
    mutable qint64 m_bytesExamined = 0;
};
