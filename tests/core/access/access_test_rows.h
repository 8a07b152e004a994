#pragma once

// Valid rows of each grid to start a case from, and a way to change cells by
// attribute name so that each case reads like the file it stands for.

#include "core/access/access_tables.h"

#include <QStringList>

namespace accesstest {

// "Attribute=value" pairs applied to a row of the grid.
inline QStringList withCells(GridId grid, QStringList cells, const QStringList &changes)
{
    const GridSchema &schema = gridSchema(grid);
    for (const QString &change : changes) {
        const qsizetype eq = change.indexOf(u'=');
        const int column = schema.columnOf(change.left(eq).toLatin1().constData());
        Q_ASSERT(column >= 0);
        cells[column] = change.mid(eq + 1);
    }
    return cells;
}

inline QStringList readRequest(const QStringList &changes = {})
{
    return withCells(GridId::ModbusRead,
                     {"192.168.1.10", "502", "1", "Holding Register", "0", "10", "1000", "3", "0", "", "N", "Little",
                      "1", "N", "N", "flow"},
                     changes);
}

inline QStringList writeRequest(const QStringList &changes = {})
{
    return withCells(GridId::ModbusWrite,
                     {"192.168.1.11", "502", "2", "Holding Register", "100", "4", "0", "Y", "3", "0", "", "N", "Little",
                      "1", "N", "N", "N", "setpoint"},
                     changes);
}

inline QStringList readObject(const QStringList &changes = {})
{
    return withCells(GridId::BacnetRead, {"Analog Input", "62", "0", "", "2", "T1"}, changes);
}

inline QStringList writeObject(const QStringList &changes = {})
{
    return withCells(GridId::BacnetWrite, {"Analog Out", "62", "0", "", "4", "SP1"}, changes);
}

// Puts rows into a grid from its first row on.
inline void fill(CellTable &grid, const QList<QStringList> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        grid.rows[std::size_t(i)] = rows[i];
}

} // namespace accesstest
