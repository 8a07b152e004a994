#pragma once

#include "core/access/column_schema.h"
#include "core/shell/catalogue_message.h"

// A column header's tooltip: what the column holds, its range and its unit
// (Poll Time in ms, Position 0 to 1438, …); empty for none.
CatalogueMessage columnTip(GridId grid, int dataColumn);
