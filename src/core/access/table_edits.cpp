/*
 * Applies cell writes, row inserts and row deletes to a table of fixed size, each returning the
 * displaced texts that its undo takes back. The undos pair Grid_Insert_Row with deleteRow the
 * other way round, so an edit and its undo must be given the same row.
 */
#include "core/access/table_edits.h"

#include <algorithm>

CellBlock setCells(CellTable &table, const CellBlock &block)
{
    CellBlock former{block.top, block.left, {}};
    for (qsizetype i = 0; i < block.rows.size(); ++i) {
        const int r = block.top + int(i);
        // A negative top or left ends the loop at once, so such a block writes nothing in that
        // direction rather than skipping ahead.
        if (r < 0 || r >= table.rowCount())
            break;
        QStringList &cells = table.rows[std::size_t(r)];
        QStringList previous;
        const QStringList &values = block.rows[i];
        for (qsizetype j = 0; j < values.size(); ++j) {
            const int c = block.left + int(j);
            if (c < 0 || c >= table.columns)
                break;
            previous.append(cells[c]);
            cells[c] = values[j];
        }
        former.rows.append(previous);
    }
    return former;
}

bool canInsertRow(const CellTable &table)
{
    return table.rowCount() == 0 || table.rowIsEmpty(table.rowCount() - 1);
}

bool canInsertRows(const CellTable &table, int count)
{
    if (count > table.rowCount())
        return false;
    for (int r = table.rowCount() - count; r < table.rowCount(); ++r) {
        if (!table.rowIsEmpty(r))
            return false;
    }
    return true;
}

QStringList insertRow(CellTable &table, GridRow row)
{
    if (row.index() < 0 || row.index() >= table.rowCount())
        return {};
    // Copied before Grid_Insert_Row so that undoInsertRow can restore it.
    QStringList formerLast = table.rows.back();
    Grid_Insert_Row(row, table);
    return formerLast;
}

void undoInsertRow(CellTable &table, GridRow row, const QStringList &formerLastRow)
{
    if (row.index() < 0 || row.index() >= table.rowCount())
        return;
    deleteRow(table, row);
    // A row of the wrong width, such as the empty list an out-of-range insert returns, leaves the
    // last row empty as deleteRow made it.
    if (formerLastRow.size() == table.columns)
        table.rows.back() = formerLastRow;
}

QStringList deleteRow(CellTable &table, GridRow row)
{
    const int at = row.index();
    if (at < 0 || at >= table.rowCount())
        return {};
    QStringList removed = table.rows[std::size_t(at)];
    // E.g. with 5 rows and at = 1, rows 2 to 4 move to 1 to 3 and row 4 is cleared.
    for (int r = at; r + 1 < table.rowCount(); ++r)
        table.rows[std::size_t(r)] = table.rows[std::size_t(r) + 1];
    for (QString &cell : table.rows.back())
        cell.clear();
    return removed;
}

void undoDeleteRow(CellTable &table, GridRow row, const QStringList &removed)
{
    if (row.index() < 0 || row.index() >= table.rowCount())
        return;
    Grid_Insert_Row(row, table);
    // Only a removed row of full width is written back; otherwise the row stays as Grid_Insert_Row
    // left it.
    if (removed.size() == table.columns)
        table.rows[std::size_t(row.index())] = removed;
}
