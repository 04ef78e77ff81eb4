#pragma once

#include "optionfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Ascending offsets in four bytes each: every 1024th is kept whole and the others as their distance
// from it, so that the cell ends of a file of hundreds of millions of cells cost half of what
// 64-bit numbers would. A distance beyond 32 bits (cells of gigabytes) is kept whole aside.
class PackedOffsets {
public:
    qsizetype size() const { return qsizetype(m_near.size()); }
    bool empty() const { return m_near.empty(); }
    qsizetype operator[](qsizetype i) const;
    void push_back(qsizetype value);
    void reserve(qsizetype count);
    void clear();

private:
    static constexpr int blockBits = 10;
    static constexpr quint32 far = 0xFFFFFFFFu;
    std::vector<quint32> m_near;
    std::vector<qsizetype> m_base;
    QHash<qsizetype, qsizetype> m_far;
};

// The grid's contents: the field names (row 0 of the grid) and one row of cells per record, in the
// file's order. The cells of a whole file are kept in one buffer of UTF-8 text with their end
// offsets, so a file of hundreds of thousands of rows costs no allocation per cell; the buffer is
// the file's own, the cells written over the lines already read, so the table holds a file in
// about its own size. Cells the user edits are kept beside it. A copy shares the cells read from
// the file and has edits of its own, so it costs next to nothing and keeps what the table held.
class CsvTable {
public:
    int columnCount() const { return int(m_names.size()); }
    // Records only; the grid shows the names above them as its header row.
    int rowCount() const { return m_rows; }
    const QStringList& names() const { return m_names; }
    // Row and column from 0; row 0 is the first record. Out of range gives an empty text.
    QString cell(int row, int column) const;
    // Appends the cell's text to out (nothing when out of range), without a text of its own.
    void appendCell(QString& out, int row, int column) const;
    // At least the cell's length in characters, found without decoding it.
    qsizetype cellRoom(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Cells read by cell, appendCell and cellRoom so far: what a caller's work over the table
    // costs.
    qsizetype cellReads() const { return m_cellReads; }

    // Keeps the present size and makes every name and cell empty: what a stopped open leaves.
    void blank();

    // Starts a table of the given names whose cells are written into buffer, a file's text as
    // UTF-8, over the lines already read from it; rows are then added with appendRow and the table
    // is finished with finishRows. expectedRows only makes room in advance.
    void startRows(const QStringList& names, QByteArray buffer, qsizetype expectedRows = 0);
    // Adds a record from line, UTF-8 bytes, split at delimiter (UTF-8 too): field c goes to
    // column c; fields beyond the last name are dropped, missing fields are empty. The line lies in
    // the buffer, unless unreadFrom is not negative: then it was put together elsewhere and
    // unreadFrom is where the buffer's bytes still to be read begin.
    void appendRow(QByteArrayView line, QByteArrayView delimiter, qsizetype unreadFrom = -1);
    void finishRows();

private:
    struct Cells {
        QByteArray chars;
        // The cells a record has, row by row: the end of each in chars, and where each row's cells
        // start in ends. Missing fields are not stored, so a record never costs more than its
        // text.
        PackedOffsets ends;
        PackedOffsets rowFirst; // rowCount() + 1 entries once filled
    };

    qsizetype index(int row, int column) const { return qsizetype(row) * m_names.size() + column; }
    // The stored UTF-8 bytes of a cell, or false when it is missing or edited.
    bool storedBytes(int row, int column, QByteArrayView& bytes) const;
    void writeCell(QByteArrayView field, qsizetype unreadFrom);

    QStringList m_names;
    int m_rows = 0;
    std::shared_ptr<Cells> m_cells = std::make_shared<Cells>(); // shared by copies once finished
    QHash<qsizetype, QString> m_edits;
    mutable qsizetype m_cellReads = 0;
    // While rows are added: the bytes of cells written, whether they still go into the buffer read
    // from, which is then kept here.
    qsizetype m_written = 0;
    bool m_inPlace = false;
    QByteArray m_source;
    QByteArray m_scratch;
};

// Why an open gave no table.
enum class CsvOpenResult {
    Ok,
    StopNoLines, // empty file and no header from the option file
    StopEmptyHeader, // line 0 gives no fields, or only empty ones
    StopNoRecords, // fewer than two lines in all
    CannotOpen, // the file is missing, no regular file, or cannot be read
};

// Reads a CSV file's bytes into table, following the option file's delimiter and header line.
// On a stop the table is left untouched. The table keeps its cells in the bytes' own buffer when
// they are not shared. progress, when given, hears the bytes read out of all now and then.
using CsvProgress = std::function<void(qint64 done, qint64 total)>;
CsvOpenResult readCsv(QByteArray bytes, const FieldsmithOptions& options, CsvTable& table,
    const CsvProgress& progress = {});

// Reads the CSV file at path into table as readCsv does. Only a regular file is read: a folder
// fails, and a FIFO or a device, which would block or never end, is refused unread (CannotOpen).
// reason, when given, receives the system's words for a CannotOpen.
CsvOpenResult openCsvFile(const QString& path, const FieldsmithOptions& options, CsvTable& table,
    QString* reason = nullptr, const CsvProgress& progress = {});
