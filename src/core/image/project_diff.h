#pragma once

#include "core/access/access_tables.h"
#include "core/communication/par_gen.h"
#include "core/image/difference.h"
#include "core/shell/result.h"

#include <QString>

// Two configurations compared in the editors' terms: the communication
// settings by their ParGen.xml names, the table rows by their grid row. Rows
// are matched where they stand, and by their Mnemonic where rows moved: one
// row inserted is that row added, not every row below it changed.

Differences diffSettings(const ParGen &before, const ParGen &after);
// Both tables of one access file.
Differences diffTables(const AccessTables &before, const AccessTables &after);

// The three files of two configuration folders, as the editors read them (a
// missing file gives the defaults or empty tables). Refused: a file that
// cannot be read whole.
Result<Differences> diffProjects(const QString &beforeDir, const QString &afterDir);
