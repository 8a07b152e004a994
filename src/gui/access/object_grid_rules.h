#pragma once

#include "gui/access/access_table_model.h"

#include "core/access/access_tables.h"
#include "core/access/table_edits.h"

// What the object grids do beyond the shared table machinery.

// Length on choice in the write grid: the Length cells an edit of Data Type
// cells fixes, as a block to write with it; no rows when none. A row counts
// when its type changes, however it came (chosen, pasted, filled down); a
// Length the same edit writes stands.
CellBlock lengthsOnChoice(const CellTable &writeGrid, const CellBlock &edit);

// The name warnings of the core as marks on the Mnemonic cells: a repeated
// name marks every row that bears it.
QList<CellWarning> objectNameMarks(const AccessTables &tables);
