#pragma once

#include "component.h"
#include "sheetposition.h"

#include <QByteArray>
#include <QImage>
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
class DataLines {
public:
    // Takes the file's bytes (consumed, so that one copy is held) and indexes the records.
    void assign(QByteArray&& bytes);
    void clear();

    qint64 lineCount() const { return m_lineCount; }
    // Line i, 0 <= i < lineCount(). The first call builds an index of all lines (4 bytes a line
    // below 4 GiB of text); the record routines never need it.
    QString line(qint64 i) const;
    qint64 recordCount() const { return m_records.size(); }
    // Appends the lines of record n (0 <= n < recordCount()) to list, decoding only those.
    void appendRecord(qint64 n, QStringList& list) const;

private:
    QByteArray m_text;
    qint64 m_lineCount = 0;
    OffsetArray m_records; // byte offset of each record's first line
    mutable OffsetArray m_lineStarts; // built on the first line() call
    mutable bool m_lineIndexBuilt = false;
};

// The data of a job: the label data file's name and lines, the record index, the start label, the
// repeat count and the picture drawn into each label. Stored members are in stream order.
class TDATAINFO : public TBASECONTROL {
public:
    TDATAINFO() = default;

    QString className() const override { return QStringLiteral("TDATAINFO"); }
    const PropertyTable& properties() const override;

    // Reads FULLFILENAME into the lines and indexes its records. Raises STARTLABNUM and
    // RepeatLabelNum to at least 1 first and drops the old lines and records. Returns true when a
    // file was read (an empty file too). A missing file or an empty name is no failure: false,
    // with loadError() empty. A file that exists but cannot be read, or is not a regular file (a
    // folder, a FIFO, a device, which would block or never end), gives false with loadError()
    // "Cannot open file <path>", which the caller reports as error 8; the lines and records are
    // empty then. Never throws.
    bool LOADDATA();
    // The message of the last LOADDATA's failure; empty when it did not fail.
    QString loadError() const { return m_loadError; }

    // Appends the lines of record n (0-based) to list, which it does not clear; false, with the
    // list untouched, when n is out of range. Costs only the lines of that record.
    bool GETLABEL(qint32 n, QStringList& list) const;
    // Positions the data fills: records x RepeatLabelNum (0 with a repeat count below 1),
    // saturated to 32 bits.
    qint32 LABELCOUNT() const;
    qint64 recordCount() const { return m_lines.recordCount(); }
    // The sheet-position rule over this data.
    SheetPositions sheetPositions() const { return { STARTLABNUM, RepeatLabelNum, recordCount() }; }

    // Loads PicFileName into MAINPICTURE, the kind chosen by its extension. Missing file or empty
    // name: false, PICLOADED unchanged. A file that does not load: false and PICLOADED false.
    bool LoadMainPic();

    // FILECONTENT: the lines of the data file as last loaded.
    qint64 lineCount() const { return m_lines.lineCount(); }
    QString line(qint64 i) const { return m_lines.line(i); }
    const DataLines& FILECONTENT() const { return m_lines; }

    QString FULLFILENAME; // full path of the label data file; empty: no data
    // 0 until LOADDATA raises them or a caller sets them; the stream default is 1.
    qint32 STARTLABNUM = 0; // 1-based sheet position receiving the first record
    qint32 RepeatLabelNum = 0; // consecutive sheet positions each record fills
    QString PicFileName; // full path of the picture; empty: none

    // Not stored.
    bool PICLOADED = false;
    QImage MAINPICTURE;

private:
    DataLines m_lines;
    QString m_loadError;
};
