#pragma once

#include "core/access/access_tables.h"
#include "core/shell/catalogue_message.h"

#include <optional>
#include <vector>

// One difference between two bank files or two configurations, for
// tessiva-cli diff and the Compare window: where, which field, before and
// after.
struct Difference {
    enum class Kind { Changed, Added, Removed, Moved };

    Kind kind = Kind::Changed;
    CatalogueMessage place;   // "bank1.bin, request slot 3", "Modbus Read row 12"
    CatalogueMessage field;   // Changed: the field's name
    CatalogueMessage before;  // Changed: the old value
    CatalogueMessage after;   // Changed: the new value; Moved: the new row number
    std::optional<TableRow> row;  // the table row it concerns in the second configuration

    // The line shown: "Modbus Read row 12 added", "…, Position: 0 → 4".
    CatalogueMessage text() const;
};

using Differences = std::vector<Difference>;
