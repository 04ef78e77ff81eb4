/*
 * Indexes how many lines each record's text has, then answers line counts, single lines, the
 * longest line and the whole text by rebuilding records from the table when asked. The constructor
 * runs every row through appendRecord and forEachLine to fill m_lineEnds with running totals.
 * line() finds the record by binary search over those totals and caches that one record's text and
 * line spans.
 */
#include "labeltext.h"

namespace {

// Passed to m_records.pieces as the piece size: 1 << 20 is 1048576.
constexpr qsizetype pieceChars = 1 << 20;

// Where the lines of text start and end, line ends left out; every line of a record's text ends in
// one. Calls line(start, end) for each; returns the number of lines.
template <class Line> qsizetype forEachLine(QStringView text, Line&& line)
{
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* start = begin;
    qsizetype count = 0;
    // A CR LF counts as one line end, and text after the last line end is not reported: "a\r\nb\n"
    // gives two lines, (0, 1) and (3, 4).
    for (const char16_t* p = begin; p < end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        line(start - begin, p - begin);
        ++count;
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    return count;
}

}

LabelText::LabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys,
    const std::function<void(qint64 done, qint64 total)>& progress)
    : m_table(table)
    , m_records(m_table, order, keys)
{
    const int rows = m_table.rowCount();
    m_lineEnds.reserve(qsizetype(rows) + 1);
    m_lineEnds.push_back(0);
    qsizetype total = 0;
    QString record;
    for (int row = 0; row < rows; ++row) {
        // Without records, each row adds no lines, so every entry stays 0.
        if (!m_records.empty()) {
            record.resize(0);
            m_records.appendRecord(record, row);
            total += forEachLine(record, [this](qsizetype start, qsizetype end) {
                m_longest = std::max(m_longest, end - start);
            });
        }
        m_lineEnds.push_back(total);
        // Reports after every 4096th row: row 4095 reports 4096 done.
        if (progress && (row & 0xFFF) == 0xFFF)
            progress(row + 1, rows);
    }
}

int LabelText::recordOfLine(qsizetype index, qsizetype& firstLine) const
{
    // The last record whose lines start at or before index; records without lines are passed.
    qsizetype low = 0;
    qsizetype high = m_lineEnds.size() - 1; // the total
    // The search keeps m_lineEnds[low] <= index < m_lineEnds[high]. This check makes both hold at
    // the start. An index at or past the total gives -1, which includes the empty last line that
    // lineCount counts.
    if (index < 0 || index >= m_lineEnds[high])
        return -1;
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (m_lineEnds[middle] <= index)
            low = middle;
        else
            high = middle;
    }
    firstLine = m_lineEnds[low];
    return int(low);
}

QString LabelText::line(qsizetype index) const
{
    qsizetype firstLine = 0;
    const int row = recordOfLine(index, firstLine);
    if (row < 0)
        return {};
    // Only the last record asked for is kept, so reading a record's lines in turn rebuilds it
    // once. The cache members are mutable so that this const method can refill them.
    if (row != m_cachedRow) {
        m_cachedText.resize(0);
        m_records.appendRecord(m_cachedText, row);
        m_cachedLines.clear();
        forEachLine(m_cachedText,
            [this](qsizetype start, qsizetype end) { m_cachedLines.emplace_back(start, end); });
        m_cachedRow = row;
    }
    const qsizetype at = index - firstLine;
    if (at < 0 || at >= qsizetype(m_cachedLines.size()))
        return {};
    const auto [start, end] = m_cachedLines[size_t(at)];
    return m_cachedText.mid(start, end - start);
}

void LabelText::pieces(const std::function<void(QString& piece)>& put,
    const std::function<void(qint64 done, qint64 total)>& progress) const
{
    m_records.pieces(pieceChars, put, progress);
}

QString LabelText::text() const
{
    QString text;
    pieces([&text](QString& piece) {
        // Each line is copied with LF in place of its CR LF, CR or LF.
        forEachLine(piece, [&](qsizetype start, qsizetype end) {
            text += QStringView(piece).sliced(start, end - start);
            text += u'\n';
        });
    });
    return text;
}
