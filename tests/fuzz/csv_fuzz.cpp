// libFuzzer target: every input is read as a CSV file, with the delimiter and the header from the
// option file taken from its first bytes, and processed into label data text with every field in
// its own line and with all fields in one. Reading and processing must end, never crash, and keep
// to the table's shape.

#include "conversion.h"
#include "csvtable.h"
#include "fuzzsupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FieldsmithOptions options;
    if (size >= 2) {
        // The first byte chooses a delimiter, the second whether a header is added.
        static const char32_t delimiters[]
            = { U',', U';', U'\t', U'|', U' ', U'\u00A7', U'\U0001F600', U'"' };
        options.delimiter = delimiters[data[0] % std::size(delimiters)];
        if (data[1] & 1)
            options.headerToAdd = QStringLiteral("A,B;C\tD|E F");
        data += 2;
        size -= 2;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CsvTable table;
    if (readCsv(bytes, options, table) != CsvOpenResult::Ok) {
        fuzzCheck(table.columnCount() == 0 && table.rowCount() == 0, "a stop leaves the table");
        return 0;
    }
    fuzzCheck(table.columnCount() > 0 && table.rowCount() > 0, "a table has fields and records");
    fuzzCheck(table.names().size() == table.columnCount(), "one name a column");
    qint64 chars = 0;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            chars += table.cell(r, c).size();
    fuzzCheck(chars <= 2 * qint64(size), "no cell text beyond the file's");
    QList<int> order;
    QList<GroupKey> own, one;
    for (int c = table.columnCount() - 1; c >= 0; --c) {
        order << c;
        own << GroupKey(QString::number(c % 3));
        one << GroupKey(QStringLiteral("1"));
    }
    const QString lines = buildLabelText(table, order, own);
    const QString joined = buildLabelText(table, order, one);
    fuzzCheck(lines.size() <= 4 * (chars + qint64(table.rowCount()) * (table.columnCount() + 1)),
        "the text is no longer than its cells make it");
    fuzzCheck(joined.size() <= lines.size(), "one group is never longer than several");
    return 0;
}
