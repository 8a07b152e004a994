#pragma once

#include "core/access/access_tables.h"

#include <QStringList>

#include <functional>

// Reads the cells of one table row as the device image needs them. A
// required number that is not an integer is recorded with a message naming
// the file, the section, the row and the attribute, and where to correct
// it; the first such failure refuses the row.
class RowNumbers {
public:
    RowNumbers(AccessFile file, const GridSchema &schema, const QStringList &cells, GridRow row)
        : m_file(file), m_schema(schema), m_cells(cells), m_row(row)
    {
    }

    const QString &text(int column) const { return m_cells[column]; }
    // The cell as an integer; 0 and a recorded failure when it is not one.
    int requiredInteger(int column);
    int integerOr(int column, int fallback) const;
    void fail(const CatalogueMessage &problem);

    const Result<void> &failure() const { return m_failure; }

private:
    AccessFile m_file;
    const GridSchema &m_schema;
    const QStringList &m_cells;
    GridRow m_row;
    Result<void> m_failure;
};

// Visits every row of the two grids up to their ends, the read grid first,
// with the row as its grid counts it; the device image and the EDE export
// number and skip rows alike through it. A failure the visitor records in
// the row ends the walk with that error.
Result<void> forEachTableRow(const AccessTables &tables, const std::function<void(RowNumbers &, int gridIndex, GridRow)> &visit);
