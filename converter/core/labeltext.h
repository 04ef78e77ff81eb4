#pragma once

#include "conversion.h"
#include "csvtable.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The text Process gives, kept as what makes it instead of as text: a copy of the table (which
// shares the file's cells with the grid and keeps the cells as they were, whatever is edited in the
// grid afterwards), the column order and the keys. A line is made when it is asked for, so a text
// of gigabytes costs only an index of a few bytes a record.
class LabelText {
public:
    // progress, when given, hears the records read out of all now and then.
    LabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys,
        const std::function<void(qint64 done, qint64 total)>& progress = {});
    LabelText(const LabelText&) = delete;
    LabelText& operator=(const LabelText&) = delete;

    // The lines of the text as the memo shows them: the text split at CR LF, CR and LF. The last
    // line is the one after the last line end, empty when the text ends in one (as it always does
    // unless it is empty).
    qsizetype lineCount() const { return m_lineEnds[m_lineEnds.size() - 1] + 1; }
    QString line(qsizetype index) const;
    // The length of the longest line, in characters.
    qsizetype longestLine() const { return m_longest; }
    // The whole text as memoText gives it: lines separated by LF.
    QString text() const;
    // The table the text is made from (a copy of the one given).
    const CsvTable& table() const { return m_table; }
    // The text with its own line ends in pieces of whole records, in order; the piece may be
    // changed by put. progress, when given, hears the records done out of all after each piece.
    void pieces(const std::function<void(QString& piece)>& put,
        const std::function<void(qint64 done, qint64 total)>& progress = {}) const;

private:
    // The record holding line index and the index of its first line.
    int recordOfLine(qsizetype index, qsizetype& firstLine) const;

    CsvTable m_table;
    LabelTextRecords m_records;
    PackedOffsets
        m_lineEnds; // line ends before each record, then the total: rowCount() + 1 entries
    qsizetype m_longest = 0;
    // The last record asked for, with where each of its lines starts and ends.
    mutable int m_cachedRow = -1;
    mutable QString m_cachedText;
    mutable std::vector<std::pair<qsizetype, qsizetype>> m_cachedLines;
};
