#pragma once

#include "fuzz_support.h"

#include "core/access/access_tables.h"

namespace fuzztables {

// Reads the bytes into grids shaped like `blank`; when they load completely,
// the editor's file of those grids must load completely into the same grids.
inline void readAndWriteBack(const QByteArray &bytes, const AccessTables &blank)
{
    const TableLoad load = readAccessTables(bytes, blank);
    if (!load.complete() || load.totalRowsLeftOut() > 0)
        return;
    const TableLoad again = readAccessTables(serializeAccessTables(load.tables), blank);
    fuzzsupport::require(again.complete() && again.totalRowsLeftOut() == 0);
    fuzzsupport::require(serializeAccessTables(again.tables) == serializeAccessTables(load.tables));
}

} // namespace fuzztables
