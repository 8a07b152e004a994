/*
 * Builds blank tables, tests rows for emptiness and inserts a row in place by shifting the rows
 * below it down.
 */
#include "core/shell/cell_table.h"

CellTable CellTable::blank(int rowCount, int columns)
{
    CellTable t;
    t.columns = columns;
    QStringList empty;
    for (int c = 0; c < columns; ++c)
        empty.append(QString());
    t.rows.assign(std::size_t(rowCount), empty);
    return t;
}

bool CellTable::rowIsEmpty(int index) const
{
    for (const QString &cell : rows[std::size_t(index)]) {
        if (!cell.isEmpty())
            return false;
    }
    return true;
}

void Grid_Insert_Row(GridRow row, CellTable &table)
{
    const int at = row.index();
    if (at < 0 || at >= table.rowCount())
        return;
    // Copies from the bottom up so each row is read before it is overwritten. For example, rows
    // A,B,C with GridRow 2 become A,B,B, and then row 2 is cleared to A,empty,B.
    for (int r = table.rowCount() - 2; r >= at; --r)
        table.rows[std::size_t(r) + 1] = table.rows[std::size_t(r)];
    for (QString &cell : table.rows[std::size_t(at)])
        cell.clear();
}
