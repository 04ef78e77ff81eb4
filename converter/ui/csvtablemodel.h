#pragma once

#include "csvtable.h"

#include <QAbstractTableModel>

// The grid's model over the open file's table: the names as the column headers, one row per record
// in the file's order, every data cell editable. Rows have no header of their own.
class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const CsvTable& table() const { return m_table; }
    // Shows another table in place of the present one.
    void replace(CsvTable table);
    // Empties every name and cell at the present size.
    void blank();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CsvTable m_table;
};
