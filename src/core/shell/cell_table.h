#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A grid row as the user and the messages count it: 1 is the first data row.
struct GridRow {
    int value = 1;
    int index() const { return value - 1; }  // position in CellTable::rows

    bool operator==(const GridRow &) const = default;
};

// A fixed-size table of cell texts: the data cells of a grid, without its
// title row and row-number column. Every row holds `columns` cells.
struct CellTable {
    int columns = 0;
    std::vector<QStringList> rows;

    static CellTable blank(int rowCount, int columns);
    int rowCount() const { return int(rows.size()); }
    bool rowIsEmpty(int index) const;

    bool operator==(const CellTable &) const = default;
};

// Inserts an empty row at `row`; the rows below move down by one and the
// last row's content is lost. The size never changes.
void Grid_Insert_Row(GridRow row, CellTable &table);
