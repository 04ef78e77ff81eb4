#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class CsvTable;

// What the field selection says about one column: no key when it takes no part, else its group
// key. Keys compare as exact texts ("1" and "01" differ; "0" is a key like any other).
using GroupKey = std::optional<QString>;

// The label data text of a table one record at a time, as buildLabelText gives it. The grouping
// is worked out once, for the column order and keys given; the table is not owned and must outlive
// this.
class LabelTextRecords {
public:
    LabelTextRecords(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys);
    // No column takes part: every record gives nothing.
    bool empty() const { return m_groups.empty(); }
    // Appends the text of record row (its lines and the empty line after them, or nothing).
    void appendRecord(QString& text, int row) const;
    // The text of every record handed to sink as buildLabelText hands it; progress, when given,
    // hears the records done out of all after each piece.
    void pieces(qsizetype pieceChars, const std::function<void(QString& piece)>& sink,
        const std::function<void(qint64 done, qint64 total)>& progress = {}) const;
    // Group lookups made while grouping: one for each column that takes part.
    qsizetype groupingSteps() const { return m_steps; }

private:
    const CsvTable* m_table;
    std::vector<std::vector<int>> m_groups; // columns of each group in shown order
    qsizetype m_steps = 0;
};

// The label data text of a table: for every record, one line per group of fields and an empty line
// after the record when it gave any line; every line ends in CR LF.
// order: the columns as the grid shows them (logical column numbers, left to right); keys: the key
// of each logical column (a column without an entry takes no part). Within a group the fields
// follow in shown order with one blank between them; empty fields are skipped, and a group whose
// fields are all empty gives no line. A group's line stands at its leftmost column's place.
QString buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys);

// The same text handed to sink in pieces, in order: each piece holds whole records and, unless one
// record alone gives more, about pieceChars characters. The sink may change the piece (it is reused
// for the next one). The whole text is never held at once.
void buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys,
    qsizetype pieceChars, const std::function<void(QString& piece)>& sink);

// Writes text as the label data file: UTF-8, each line end of the text (LF, CR LF or a lone CR) as
// CR LF, every other character as it stands (U+2028 and U+2029 too), nothing else added. Atomic: a
// failed write keeps the old file whole. Returns an empty text, or the message that says why it
// failed.
QString saveLabelText(const QString& path, QStringView text);

// The same for a text handed over in pieces: pieces(put) calls put with each piece in order.
using TextPieces = std::function<void(const std::function<void(QStringView piece)>& put)>;
QString saveLabelText(const QString& path, const TextPieces& pieces);

// The name the save dialog proposes for the open CSV file: its name without folder and extension,
// followed by ".txt"; empty when no file is open.
QString proposedSaveName(const QString& csvPath);

// A name chosen without an extension gets ".txt".
QString withTextExtension(const QString& path);
