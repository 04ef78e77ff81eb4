#include "csvtable.h"

#include "csvtext.h"
#include "regularfile.h"
#include "textcodec.h"

#include <QStringDecoder>

namespace {

// Appends UTF-16 text as UTF-8. The text comes from decoded files, so it holds no lone surrogate;
// one would become U+FFFD, as Qt's own encoder makes it.
void appendUtf8(QByteArray& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
        }
        if (c >= 0x80)
            out.append(char(0x80 | (c & 0x3F)));
    }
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
}

void PackedOffsets::clear()
{
    m_near = {};
    m_base = {};
    m_far.clear();
}

bool CsvTable::storedBytes(int row, int column, QByteArrayView& bytes) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount() || m_rowFirst.empty())
        return false;
    const qsizetype first = m_rowFirst[row];
    if (column >= m_rowFirst[qsizetype(row) + 1] - first)
        return false;
    const qsizetype cellIndex = first + column;
    const qsizetype begin = cellIndex == 0 ? 0 : m_ends[cellIndex - 1];
    bytes = QByteArrayView(m_chars).sliced(begin, m_ends[cellIndex] - begin);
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
    m_chars = QByteArray();
    m_ends.clear();
    m_rowFirst.clear();
    m_edits.clear();
}

void CsvTable::reset(const QStringList& names, qsizetype expectedBytes, qsizetype expectedRows)
{
    m_names = names;
    m_rows = 0;
    m_chars = QByteArray();
    m_chars.reserve(expectedBytes);
    m_ends.clear();
    // A record has no more stored cells than bytes and line ends.
    m_ends.reserve(std::min(expectedRows * names.size(), expectedBytes + expectedRows));
    m_rowFirst.clear();
    m_rowFirst.push_back(0);
    m_rowFirst.reserve(expectedRows + 1);
    m_edits.clear();
}

void CsvTable::appendRow(QStringView line, char32_t delimiter)
{
    const qsizetype columns = m_names.size();
    qsizetype taken = 0;
    forEachCsvField(line, delimiter, m_scratch, [&](QStringView field) {
        if (taken < columns) {
            appendUtf8(m_chars, field);
            m_ends.push_back(m_chars.size());
            ++taken;
        }
    });
    m_rowFirst.push_back(m_ends.size());
    ++m_rows;
}

CsvOpenResult readCsv(const QByteArray& bytes, const FieldsmithOptions& options, CsvTable& table)
{
    // The file is read line by line from its bytes, each line decoded on its own: decoding the
    // whole file first would hold it twice more (UTF-16) beside its bytes. Line ends and
    // quotation marks are the same bytes in UTF-8 and in Windows-1252, and no UTF-8 sequence holds
    // them, so the lines are the ones the decoded text would give.
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    const bool utf8 = isUtf8(view);
    // Only the one byte-order mark at the very start is skipped (above); any other U+FEFF is kept.
    QStringDecoder decoder = keepingUtf8();
    const auto decode = [&](QByteArrayView line) {
        return utf8 ? QString(decoder.decode(line)) : decodeWindows1252(line);
    };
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
        headerText = decode(lineBytes);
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
    // Every cell's text is part of the file's, and rows are about as many as line ends, so room
    // for both is made once instead of growing step by step through a large file. A Windows-1252
    // byte above ASCII takes up to three bytes in UTF-8.
    qsizetype room = view.size();
    if (!utf8)
        for (char c : view)
            room += static_cast<unsigned char>(c) >= 0x80 ? 2 : 0;
    table.reset(names, room, view.count('\n') + 1);
    QString line;
    do {
        line = decode(lineBytes);
        table.appendRow(line, options.delimiter);
    } while (reader.next(lineBytes));
    return CsvOpenResult::Ok;
}

CsvOpenResult openCsvFile(
    const QString& path, const FieldsmithOptions& options, CsvTable& table, QString* reason)
{
    QByteArray bytes;
    if (readRegularFile(path, bytes, noFileLimit, reason) != FileRead::Done)
        return CsvOpenResult::CannotOpen;
    return readCsv(bytes, options, table);
}
