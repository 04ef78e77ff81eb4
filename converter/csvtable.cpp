#include "csvtable.h"

#include "csvtext.h"
#include "regularfile.h"

QStringView CsvTable::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    const qsizetype i = index(row, column);
    if (!m_edits.isEmpty()) {
        auto it = m_edits.constFind(i);
        if (it != m_edits.constEnd())
            return it.value();
    }
    if (m_rowFirst.empty())
        return {};
    const qsizetype first = m_rowFirst[size_t(row)];
    if (column >= m_rowFirst[size_t(row) + 1] - first)
        return {};
    const qsizetype cellIndex = first + column;
    const qsizetype begin = cellIndex == 0 ? 0 : m_ends[size_t(cellIndex - 1)];
    return QStringView(m_chars).sliced(begin, m_ends[size_t(cellIndex)] - begin);
}

void CsvTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return;
    m_edits.insert(index(row, column), text);
}

void CsvTable::blank()
{
    for (QString& name : m_names)
        name.clear();
    m_chars.clear();
    m_chars.squeeze();
    m_ends.clear();
    m_ends.shrink_to_fit();
    m_rowFirst.clear();
    m_rowFirst.shrink_to_fit();
    m_edits.clear();
}

void CsvTable::reset(const QStringList& names, qsizetype expectedChars, qsizetype expectedRows)
{
    m_names = names;
    m_rows = 0;
    m_chars.clear();
    m_chars.reserve(expectedChars);
    m_ends.clear();
    // A record has no more stored cells than characters and line ends.
    m_ends.reserve(size_t(std::min(expectedRows * names.size(), expectedChars + expectedRows)));
    m_rowFirst.assign(1, 0);
    m_rowFirst.reserve(size_t(expectedRows) + 1);
    m_edits.clear();
}

void CsvTable::appendRow(QStringView line, QChar delimiter)
{
    const qsizetype columns = m_names.size();
    qsizetype taken = 0;
    forEachCsvField(line, delimiter, m_scratch, [&](QStringView field) {
        if (taken < columns) {
            m_chars.append(field);
            m_ends.push_back(m_chars.size());
            ++taken;
        }
    });
    m_rowFirst.push_back(qsizetype(m_ends.size()));
    ++m_rows;
}

CsvOpenResult readCsv(const QByteArray& bytes, const FieldsmithOptions& options, CsvTable& table)
{
    const QString text = decodeText(bytes);
    LogicalLineReader reader(text);
    QStringView header;
    // The header from the option file takes no part in the rejoining: it stands before the file.
    if (!options.headerToAdd.isEmpty())
        header = options.headerToAdd;
    else if (!reader.next(header))
        return CsvOpenResult::StopNoLines;
    QStringList headerFields;
    SplitCsvLine(header, headerFields, options.delimiter);
    if (headerFields.isEmpty())
        return CsvOpenResult::StopEmptyHeader;
    // The stops come before the names are made: a file of one long line stops at once.
    QStringView line;
    if (!reader.next(line))
        return CsvOpenResult::StopNoRecords;
    const QStringList names = makeFieldNames(headerFields);
    if (names.isEmpty())
        return CsvOpenResult::StopEmptyHeader;
    // Every cell's text is part of the file's, and rows are about as many as line ends, so room
    // for both is made once instead of growing step by step through a large file.
    table.reset(names, text.size(), text.count(u'\n') + 1);
    do
        table.appendRow(line, options.delimiter);
    while (reader.next(line));
    return CsvOpenResult::Ok;
}

CsvOpenResult openCsvFile(const QString& path, const FieldsmithOptions& options, CsvTable& table)
{
    QByteArray bytes;
    if (readRegularFile(path, bytes) != FileRead::Done)
        return CsvOpenResult::CannotOpen;
    return readCsv(bytes, options, table);
}
