#pragma once

#include "core/access/access_tables.h"
#include "core/access/table_edits.h"

// Point lists are regular: a selection in one column filled down as a
// series. The result is a block to set through setCells, so it is one edit
// that an undo takes back.

struct SeriesSteps {
    qint64 start = 0;
    qint64 step = 1;
    // On the Position column of a request grid each row may instead start
    // where the row above ends (its byte span), so consecutive requests pack
    // without overlap.
    bool packable = false;
    bool pack = false;
};

// What a fill of rows top..bottom of a column proposes: the first row's
// number (0 when it holds none), the difference of the first two rows when
// both are numbers (else 1), packing where the column packs.
SeriesSteps seriesDefaults(const CellTable &table, const GridSchema &schema, int top, int bottom, int column);

// Rows top..bottom (0-based, inclusive) of one column: start, start + step, …
// or packed. None when the rows or the column lie outside the table.
std::optional<CellBlock> fillSeries(const CellTable &table, const GridSchema &schema, int top, int bottom, int column,
                                    const SeriesSteps &steps);
