#pragma once

#include "core/access/access_tables.h"
#include "core/access/table_edits.h"

// Point lists are regular: a selection in a number column filled down as a
// series. The result is a block to set through setCells, so it is one edit
// that an undo takes back.

// Rows top..bottom (0-based, inclusive) of one column. The series starts at
// the first row's number and steps by the difference of the first two rows
// when both are numbers and more than two rows are filled, else by 1. On the
// Position column of a request grid each row starts where the row above ends
// (its byte span), so consecutive requests pack without overlap. None when
// the first cell is no number.
std::optional<CellBlock> fillSeries(const CellTable &table, const GridSchema &schema, int top, int bottom, int column);
