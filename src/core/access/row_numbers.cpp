/*
 * Reads one table row's cells as integers, keeping only the first failure recorded;
 * forEachTableRow builds a RowNumbers for each row, hands it to the visitor, and returns as soon
 * as a visited row holds a failure.
 */
#include "core/access/row_numbers.h"

#include "core/shell/integer_parse.h"

int RowNumbers::requiredInteger(int column)
{
    if (const std::optional<int> value = parseInteger(m_cells[column]))
        return *value;
    // The message names the column's attribute and the cell's text; returning 0 lets the visitor
    // go on, and the walk stops after this visit.
    fail(CatalogueMessage::filled(
        cell_problem::Not_An_Integer, QStringList{QString::fromLatin1(m_schema.columns[std::size_t(column)].attribute), m_cells[column]}));
    return 0;
}

int RowNumbers::integerOr(int column, int fallback) const
{
    return parseIntegerOr(m_cells[column], fallback);
}

void RowNumbers::fail(const CatalogueMessage &problem)
{
    if (m_failure.ok())
        m_failure = rowError(m_file, m_schema, m_row, problem);
}

Result<void> forEachTableRow(const AccessTables &tables, const std::function<void(RowNumbers &, int gridIndex, GridRow)> &visit)
{
    for (int g = 0; g < 2; ++g) {
        const GridSchema &schema = tables.schema(g);
        const CellTable &grid = tables.grids[std::size_t(g)];
        const int end = tableEnd(grid, schema);
        for (int r = 0; r < end; ++r) {
            RowNumbers row(tables.file, schema, grid.rows[std::size_t(r)], GridRow{r + 1});
            visit(row, g, GridRow{r + 1});
            if (!row.failure().ok())
                return row.failure();
        }
    }
    return {};
}
