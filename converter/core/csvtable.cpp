#include "csvtable.h"

#include "csvtext.h"
#include "regularfile.h"
#include "textcodec.h"

#include <QStringDecoder>

#include <cstring>

namespace {

// The Windows-1252 bytes as UTF-8, every byte one character.
QByteArray windows1252ToUtf8(QByteArrayView bytes)
{
    qsizetype size = bytes.size();
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            size += windows1252Char(static_cast<unsigned char>(c)) >= 0x800 ? 2 : 1;
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    for (char c : bytes) {
        const char16_t u = windows1252Char(static_cast<unsigned char>(c));
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// A decoder that keeps every character: QString::fromUtf8 drops a U+FEFF at the start, which in
// a cell or a line is text like any other.
QStringDecoder keepingUtf8()
{
    return QStringDecoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// Appends UTF-8 bytes as text; most cells are ASCII, which needs no decoder.
void appendText(QString& out, QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += keepingUtf8().decode(bytes);
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + at;
    for (char c : bytes)
        *p++ = char16_t(c);
}

}

qsizetype PackedOffsets::operator[](qsizetype i) const
{
    const quint32 near = m_near[size_t(i)];
    if (near == far)
        return m_far.value(i);
    return m_base[size_t(i >> blockBits)] + near;
}

void PackedOffsets::push_back(qsizetype value)
{
    const qsizetype i = size();
    if ((i & ((1 << blockBits) - 1)) == 0)
        m_base.push_back(value);
    const qsizetype distance = value - m_base.back();
    if (distance >= 0 && distance < qsizetype(far)) {
        m_near.push_back(quint32(distance));
    } else {
        m_near.push_back(far);
        m_far.insert(i, value);
    }
}

void PackedOffsets::reserve(qsizetype count)
{
    m_near.reserve(size_t(count));
    m_base.reserve(size_t(count >> blockBits) + 1);
    // Filled once from start to end: taken 4 KiB at a time, the fresh memory costs as much as the
    // filling.
    adviseHugePages(m_near.data(), qint64(m_near.capacity() * sizeof(quint32)));
}

void PackedOffsets::clear()
{
    m_near = {};
    m_base = {};
    m_far.clear();
}

bool CsvTable::storedBytes(int row, int column, QByteArrayView& bytes) const
{
    if (!m_cells || row < 0 || row >= m_rows || column < 0 || column >= columnCount()
        || m_cells->rowFirst.empty())
        return false;
    const Cells& cells = *m_cells;
    const qsizetype first = cells.rowFirst[row];
    if (column >= cells.rowFirst[qsizetype(row) + 1] - first)
        return false;
    const qsizetype cellIndex = first + column;
    const qsizetype begin = cellIndex == 0 ? 0 : cells.ends[cellIndex - 1];
    bytes = QByteArrayView(cells.chars).sliced(begin, cells.ends[cellIndex] - begin);
    return true;
}

QString CsvTable::cell(int row, int column) const
{
    QString text;
    appendCell(text, row, column);
    return text;
}

void CsvTable::appendCell(QString& out, int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return;
    ++m_cellReads;
    if (!m_edits.isEmpty()) {
        auto it = m_edits.constFind(index(row, column));
        if (it != m_edits.constEnd()) {
            out += it.value();
            return;
        }
    }
    QByteArrayView bytes;
    if (storedBytes(row, column, bytes))
        appendText(out, bytes);
}

qsizetype CsvTable::cellRoom(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return 0;
    ++m_cellReads;
    if (!m_edits.isEmpty()) {
        auto it = m_edits.constFind(index(row, column));
        if (it != m_edits.constEnd())
            return it->size();
    }
    // A character takes at least as many UTF-8 bytes as UTF-16 units.
    QByteArrayView bytes;
    return storedBytes(row, column, bytes) ? bytes.size() : 0;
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
    // Fresh cells: a copy made before keeps the ones it shares.
    m_cells = std::make_shared<Cells>();
    m_edits.clear();
}

void CsvTable::startRows(const QStringList& names, QByteArray buffer, qsizetype expectedRows)
{
    m_names = names;
    m_rows = 0;
    m_cells = std::make_shared<Cells>();
    Cells& cells = *m_cells;
    // A record has no more stored cells than bytes and line ends.
    cells.ends.reserve(std::min(expectedRows * names.size(), buffer.size() + expectedRows));
    cells.rowFirst.push_back(0);
    cells.rowFirst.reserve(expectedRows + 1);
    cells.chars = std::move(buffer);
    m_edits.clear();
    m_written = 0;
    m_inPlace = true;
    m_source.clear();
}

void CsvTable::writeCell(QByteArrayView field, qsizetype unreadFrom)
{
    Cells& cells = *m_cells;
    // A line of the buffer never gives more bytes of cells than it holds, and cells go in no
    // faster than lines are read, so they never reach a byte still to be read. A joined line can:
    // it gains a CR before each LF it was joined at. Should its cells reach the bytes still to be
    // read, the cells go on in a buffer of their own.
    if (m_inPlace && unreadFrom >= 0 && m_written + field.size() > unreadFrom) {
        m_source = cells.chars;
        QByteArray own;
        own.reserve(m_source.size());
        own.append(m_source.constData(), m_written);
        cells.chars = std::move(own);
        m_inPlace = false;
    }
    if (m_inPlace) {
        char* const out = cells.chars.data() + m_written;
        if (field.data() != out && !field.isEmpty())
            std::memmove(out, field.data(), size_t(field.size()));
    } else {
        cells.chars.append(field);
    }
    m_written += field.size();
    cells.ends.push_back(m_written);
}

void CsvTable::appendRow(QByteArrayView line, QByteArrayView delimiter, qsizetype unreadFrom)
{
    const qsizetype columns = m_names.size();
    qsizetype taken = 0;
    forEachCsvField(line, delimiter, m_scratch, [&](QByteArrayView field) {
        if (taken < columns) {
            writeCell(field, unreadFrom);
            ++taken;
        }
    });
    m_cells->rowFirst.push_back(m_cells->ends.size());
    ++m_rows;
}

void CsvTable::finishRows()
{
    Cells& cells = *m_cells;
    cells.chars.truncate(m_written);
    // Gives back what the cells do not fill: the delimiters, quotation marks and dropped fields.
    cells.chars.squeeze();
    m_source = QByteArray();
    m_scratch = QByteArray();
    m_inPlace = false;
}

CsvOpenResult readCsv(QByteArray bytes, const FieldsmithOptions& options, CsvTable& table,
    const CsvProgress& progress)
{
    // The lines are split from the file's bytes and the cells kept as UTF-8: decoding the file
    // first would hold it twice more (UTF-16) beside its bytes. Line ends and quotation marks are
    // the same bytes in UTF-8 and in Windows-1252, and no UTF-8 sequence holds them, so the lines
    // are the ones the decoded text would give. A Windows-1252 file is made UTF-8 first.
    qsizetype skip = QByteArrayView(bytes).startsWith(utf8ByteOrderMark) ? 3 : 0;
    if (!isUtf8(QByteArrayView(bytes).sliced(skip))) {
        bytes = windows1252ToUtf8(QByteArrayView(bytes).sliced(skip));
        skip = 0;
    }
    // Its own buffer from here on, so that the cells can go where the lines were read.
    bytes.data();
    const QByteArrayView view = QByteArrayView(bytes).sliced(skip);
    ByteLineReader reader(view);
    QByteArrayView lineBytes;
    QString headerText;
    QStringView header;
    // The header from the option file takes no part in the rejoining: it stands before the file.
    if (!options.headerToAdd.isEmpty()) {
        header = options.headerToAdd;
    } else {
        if (!reader.next(lineBytes))
            return CsvOpenResult::StopNoLines;
        // Only the one byte-order mark at the very start is skipped (above); any other U+FEFF is
        // kept.
        headerText = decodeUtf8(lineBytes);
        header = headerText;
    }
    QStringList headerFields;
    SplitCsvLine(header, headerFields, options.delimiter);
    if (headerFields.isEmpty())
        return CsvOpenResult::StopEmptyHeader;
    // The stops come before the names are made: a file of one long line stops at once.
    if (!reader.next(lineBytes))
        return CsvOpenResult::StopNoRecords;
    const QStringList names = makeFieldNames(headerFields);
    if (names.isEmpty())
        return CsvOpenResult::StopEmptyHeader;
    const QByteArray delimiter = QString::fromUcs4(&options.delimiter, 1).toUtf8();
    // Rows are about as many as line ends, so room for them is made once instead of growing step
    // by step through a large file.
    CsvTable read;
    read.startRows(names, std::move(bytes), view.count('\n') + 1);
    qsizetype rows = 0;
    do {
        read.appendRow(
            lineBytes, delimiter, reader.lastWasJoined() ? skip + reader.position() : -1);
        if (progress && (++rows & 0xFFF) == 0)
            progress(reader.position(), view.size());
    } while (reader.next(lineBytes));
    read.finishRows();
    table = std::move(read);
    return CsvOpenResult::Ok;
}

CsvOpenResult openCsvFile(const QString& path, const FieldsmithOptions& options, CsvTable& table,
    QString* reason, const CsvProgress& progress)
{
    QByteArray bytes;
    if (readRegularFile(path, bytes, noFileLimit, reason) != FileRead::Done)
        return CsvOpenResult::CannotOpen;
    return readCsv(std::move(bytes), options, table, progress);
}
