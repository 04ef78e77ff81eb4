#pragma once

#include "optionfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
// offsets, so a file of hundreds of thousands of rows costs no allocation per cell, and the table
// holds a file in about its own size; cells the user edits are kept beside it.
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

    // Keeps the present size and makes every name and cell empty: what a stopped open leaves.
    void blank();

    // Starts a table of the given names; rows are then added with appendRow.
    // expectedBytes and expectedRows only make room in advance.
    void reset(const QStringList& names, qsizetype expectedBytes = 0, qsizetype expectedRows = 0);
    // Adds a record: field c goes to column c; fields beyond the last name are dropped, missing
    // fields are empty.
    void appendRow(QStringView line, char32_t delimiter);

private:
    qsizetype index(int row, int column) const { return qsizetype(row) * m_names.size() + column; }
    // The stored UTF-8 bytes of a cell, or false when it is missing or edited.
    bool storedBytes(int row, int column, QByteArrayView& bytes) const;

    QStringList m_names;
    int m_rows = 0;
    QByteArray m_chars;
    // The cells a record has, row by row: the end of each in m_chars, and where each row's cells
    // start in m_ends. Missing fields are not stored, so a record never costs more than its text.
    PackedOffsets m_ends;
    PackedOffsets m_rowFirst; // rowCount() + 1 entries once filled
    QHash<qsizetype, QString> m_edits;
    QString m_scratch;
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
// On a stop the table is left untouched.
CsvOpenResult readCsv(const QByteArray& bytes, const FieldsmithOptions& options, CsvTable& table);

// Reads the CSV file at path into table as readCsv does. Only a regular file is read: a folder
// fails, and a FIFO or a device, which would block or never end, is refused unread (CannotOpen).
// reason, when given, receives the system's words for a CannotOpen.
CsvOpenResult openCsvFile(const QString& path, const FieldsmithOptions& options, CsvTable& table,
    QString* reason = nullptr);
