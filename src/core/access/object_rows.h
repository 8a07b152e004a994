#pragma once

#include "core/access/row_numbers.h"

#include <functional>

// The walk over the object rows that the device image and the EDE export
// share, so both number and skip rows alike.

enum class ObjectDirection : quint8 { Read = 0, Write = 1 };

// Visits every row of the two object grids up to their ends, the read grid
// first, with the row as its grid counts it. A failure the visitor records in
// the row ends the walk with that error.
Status forEachObjectRow(const AccessTables &tables,
                        const std::function<void(RowNumbers &, ObjectDirection, GridRow)> &visit);
