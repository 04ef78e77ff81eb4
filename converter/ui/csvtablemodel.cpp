/*
 * Presents a CsvTable to Qt views. replace swaps the whole table and resets the model. blank keeps
 * the size and signals the changed headers and cells instead. Edits made in the grid are written
 * back into the table as text.
 */
#include "csvtablemodel.h"

void CsvTableModel::replace(CsvTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void CsvTableModel::blank()
{
    m_table.blank();
    // With no columns there is no valid header range or cell index to signal, so nothing is
    // emitted.
    if (m_table.columnCount() == 0)
        return;
    emit headerDataChanged(Qt::Horizontal, 0, m_table.columnCount() - 1);
    if (m_table.rowCount() > 0)
        emit dataChanged(index(0, 0), index(m_table.rowCount() - 1, m_table.columnCount() - 1));
}

int CsvTableModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows: the model is a flat table, not a tree.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int CsvTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table.cell(index.row(), index.column());
}

bool CsvTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Whatever type the editor hands back is stored as text.
    m_table.setCell(index.row(), index.column(), value.toString());
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections outside the names give no data.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_table.columnCount())
        return {};
    return m_table.names()[section];
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
