/*
 * Builds the shown line of a Difference by picking a catalogue entry by kind and filling it with
 * the place and, as the kind needs, the new row or the field with its old and new values.
 */
#include "core/image/difference.h"

namespace {

constexpr int Added = 1760;     // "%1 added"
constexpr int Removed = 1761;   // "%1 removed"
constexpr int Moved = 1762;     // "%1 moved to row %2"
constexpr int Changed = 1764;   // "%1, %2: %3 → %4"

} // namespace

CatalogueMessage Difference::text() const
{
    switch (kind) {
    case Kind::Added:
        return CatalogueMessage::filled(Added, {place});
    case Kind::Removed:
        return CatalogueMessage::filled(Removed, {place});
    case Kind::Moved:
        return CatalogueMessage::filled(Moved, {place, after});
    case Kind::Changed:
        break;
    }
    // Changed leaves the switch and is filled here.
    return CatalogueMessage::filled(Changed, {place, field, before, after});
}
