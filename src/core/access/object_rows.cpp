/*
 * Walks the rows of both object grids, read grid first, up to each grid's end. Each row becomes a
 * RowNumbers that goes to the visitor with its direction and its 1-based row, and the first
 * failure it holds stops the walk.
 */
#include "core/access/object_rows.h"

Status forEachObjectRow(const AccessTables &tables, const std::function<void(RowNumbers &, ObjectDirection, GridRow)> &visit)
{
    for (int g = 0; g < 2; ++g) {
        const GridSchema &schema = tables.schema(g);
        const CellTable &grid = tables.grids[std::size_t(g)];
        const int end = tableEnd(grid, schema);
        for (int r = 0; r < end; ++r) {
            RowNumbers row(tables.file, schema, grid.rows[std::size_t(r)], GridRow{r + 1});
            visit(row, g == 0 ? ObjectDirection::Read : ObjectDirection::Write, GridRow{r + 1});
            if (row.failure())
                return row.failure();
        }
    }
    return std::nullopt;
}
