#pragma once

#include "core/shell/cell_table.h"

#include <QList>
#include <QStringList>

// The edits of a grid, each returning what it displaced so that an undo can
// put it back exactly. None ever changes the table's size.

// A rectangle of cell texts: rows[i][j] is the cell (top + i, left + j),
// 0-based data rows and columns.
struct CellBlock {
    int top = 0;
    int left = 0;
    QList<QStringList> rows;

    bool operator==(const CellBlock &) const = default;
};

// Writes the block, cut at the table's edges; returns the texts it replaced,
// in the same (cut) shape, so setCells(table, returned) undoes it.
CellBlock setCells(CellTable &table, const CellBlock &block);

// Insert Row may not push a filled last row out of the table.
bool canInsertRow(const CellTable &table);
// The same for `count` rows inserted at once: the last `count` rows are empty.
bool canInsertRows(const CellTable &table, int count);
// Grid_Insert_Row at `row`; returns the former last row (lost from the table).
QStringList insertRow(CellTable &table, GridRow row);
void undoInsertRow(CellTable &table, GridRow row, const QStringList &formerLastRow);

// Removes `row`; the rows below move up and the last row becomes empty.
// Returns the removed texts.
QStringList deleteRow(CellTable &table, GridRow row);
void undoDeleteRow(CellTable &table, GridRow row, const QStringList &removed);
