#pragma once

#include "core/access/table_validation.h"
#include "core/shell/integer_parse.h"

#include <functional>

// What the validations of both tables share: the failure list, the integer
// reading of a cell, and the walk over the rows of a grid.

class FailureCollector {
public:
    explicit FailureCollector(FailureScope scope) : m_scope(scope) {}

    bool done() const { return m_scope == FailureScope::FirstOnly && !m_failures.isEmpty(); }

    // prefix + row number + entry (+ value): "Error row 3!! [Modbus Read] ...".
    void add(GridId grid, int rowIndex, int column, int prefixEntry, int entry, const QString &value = {})
    {
        if (done())
            return;
        CatalogueMessage message = CatalogueMessage::entry(prefixEntry);
        message.append(QString::number(rowIndex + 1)).appendEntry(entry);
        if (!value.isEmpty())
            message.append(value);
        m_failures.append(CellFailure{grid, GridRow{rowIndex + 1}, column, std::move(message)});
    }
    void add(CellFailure failure)
    {
        if (!done())
            m_failures.append(std::move(failure));
    }

    QList<CellFailure> take() { return std::move(m_failures); }

private:
    FailureScope m_scope;
    QList<CellFailure> m_failures;
};

// A cell read as an integer; -1 when it is not one.
inline int cellInteger(const QStringList &cells, int column)
{
    return parseIntegerOr(cells[column], -1);
}

inline bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Visits the rows of a grid up to its end. A row with an empty key cell above
// filled rows is a failure of its own (emptyKeyEntry) and is not visited:
// the table would otherwise end there and lose every row below.
// Returns the rows visited.
inline int walkRows(const AccessTables &tables, int gridIndex, FailureCollector &failures, int prefixEntry,
                    int emptyKeyEntry, const std::function<void(int rowIndex, const QStringList &cells)> &visit)
{
    const GridSchema &schema = tables.schema(gridIndex);
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    const int end = tableEnd(grid, schema);
    int visited = 0;
    for (int r = 0; r < end && !failures.done(); ++r) {
        if (keyIsEmpty(grid, schema, r)) {
            failures.add(schema.id, r, schema.keyColumn, prefixEntry, emptyKeyEntry);
            continue;
        }
        visit(r, grid.rows[std::size_t(r)]);
        ++visited;
    }
    return visited;
}

// Counts the rows both grids hold against a limit; past it, one failure
// (prefix + limit, e.g. 1154 "Too many ...") at the first row beyond it.
class LimitCounter {
public:
    explicit LimitCounter(int limit) : m_limit(limit) {}

    void count(GridId grid, int rowIndex)
    {
        if (++m_rows == m_limit + 1) {
            m_overflowGrid = grid;
            m_overflowRow = rowIndex;
        }
    }

    void report(FailureCollector &failures, int entry, int column) const
    {
        if (m_rows <= m_limit)
            return;
        CatalogueMessage message = CatalogueMessage::entry(entry);
        message.append(QString::number(m_limit));
        failures.add(CellFailure{m_overflowGrid, GridRow{m_overflowRow + 1}, column, message});
    }

private:
    int m_limit;
    int m_rows = 0;
    GridId m_overflowGrid = GridId::ModbusRead;
    int m_overflowRow = -1;
};
