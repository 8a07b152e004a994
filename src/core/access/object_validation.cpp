/*
 * Checks the two BACnet object grids row by row and reports failures as catalogue messages. It
 * also warns about object names the device will cut, show differently or hold twice.
 * objectTableFailures walks each grid, passes every row to the read or write check, and counts
 * rows against an object limit that depends on long object names. Both row checks test Data Type
 * first and stop when it is not in the grid's list, since the later checks need that type's rules.
 * Names are cut to 16 or 32 characters before any comparison, so repeats are judged on what the
 * device keeps.
 */
#include "core/access/table_walk.h"

#include "core/access/object_types.h"
#include "core/shell/comparable_text.h"


#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int Name_Too_Long = 1568;  // "[%1] row %2: the name "%3" is longer than %4 characters; the device…"
constexpr int Name_Beyond_Latin1 = 1569;  // "[%1] row %2: the name "%3" has characters beyond Latin-1; the devic…"
constexpr int Grid_Row = 1570;  // "%1 row %2"
constexpr int Name_Repeats = 1571;  // "the object name "%1" repeats: %2"

constexpr int Length_Must_Equal = 1931;  // "!! [BACnet in Write] Length value not valid for this BACnet object. It Must be equal to "
constexpr int Too_Many_Bytes_From_Position = 381;  // "!! [BACnet in Write] Too many bytes to save starting from the Position indicate"
constexpr int Error_Row = 373;  // "Error row "
constexpr int Too_Many_Objects = 1154;

// Checks one read-grid row. It tests Eng_Unit and Position inside the data area, then either Start
// Bit 0..7 for a binary type or the type's Length rule, and finally that the bytes from Position
// fit in the data area.
void checkReadObject(int r, const QStringList &cells, FailureCollector &failures)
{
    namespace col = object_column;
    const auto fail = [&](int column, int entry, const QString &value = {}) {
        failures.add(GridId::BacnetRead, r, column, Error_Row, entry, value);
    };
    const QString &type = cells[col::DataType];
    if (!isListItem(ListItems::ReadObjectTypes, type)) {
        fail(col::DataType, 2546);
        return;
    }
    if (!inRange(cellInteger(cells, col::EngUnit), 0, 65535))
        fail(col::EngUnit, 374);
    const int position = cellInteger(cells, col::Position);
    const bool positionOk = inRange(position, 0, Data_Area_Size - 1);
    if (!positionOk)
        fail(col::Position, 375, QString::number(Data_Area_Size - 1));

    // Dereferenced without a null test; this line is reached only after the list test above has
    // accepted the text.
    const ObjectType &kind = *objectTypeNamed(type);
    if (kind.binary) {
        if (!inRange(cellInteger(cells, col::StartBit), 0, 7))
            fail(col::StartBit, 376);
        return;  // one byte, at Position
    }
    // An unparsable Length reads as 0, which fails any rule whose low end is 1.
    const int length = parseIntegerOr(cells[col::Length], 0);
    const LengthRule &rule = kind.readLength;
    // A rule entry of 0 means the type has no rule, so such a type passes whatever its Length.
    const bool lengthOk = rule.entry == 0 || inRange(length, rule.low, rule.high);
    if (!lengthOk)
        fail(col::Length, rule.entry);
    // Tested only when Position and Length are each valid, so one bad cell does not also raise
    // this message; the sum is 64-bit. Example: Position Data_Area_Size - 4 with Length 4 ends on
    // the last byte and passes, while Length 5 fails.
    if (positionOk && lengthOk && qint64(position) + length - 1 >= Data_Area_Size)
        fail(col::Length, 377);
}

// Checks one write-grid row in the same order as the read check, except that a binary type still
// goes on to the Length test. A type without a Length range must hold exactly its fixed Length.
void checkWriteObject(int r, const QStringList &cells, FailureCollector &failures)
{
    namespace col = object_column;
    const auto fail = [&](int column, int entry, const QString &value = {}) {
        failures.add(GridId::BacnetWrite, r, column, Error_Row, entry, value);
    };
    const QString &type = cells[col::DataType];
    if (!isListItem(ListItems::WriteObjectTypes, type)) {
        fail(col::DataType, 2547);
        return;
    }
    if (!inRange(cellInteger(cells, col::EngUnit), 0, 65535))
        fail(col::EngUnit, 378);
    const int position = cellInteger(cells, col::Position);
    const bool positionOk = inRange(position, 0, Data_Area_Size - 1);
    if (!positionOk)
        fail(col::Position, 379, QString::number(Data_Area_Size - 1));
    const ObjectType &kind = *objectTypeNamed(type);
    if (kind.binary && !inRange(cellInteger(cells, col::StartBit), 0, 7))
        fail(col::StartBit, 380);

    const int length = cellInteger(cells, col::Length);
    const LengthRule &rule = kind.writeLength;
    bool lengthOk = true;
    if (rule.entry != 0) {
        lengthOk = inRange(length, rule.low, rule.high);
        if (!lengthOk)
            fail(col::Length, rule.entry);
    } else if (length != kind.writeFixedLength) {
        lengthOk = false;
        fail(col::Length, Length_Must_Equal, QString::number(kind.writeFixedLength));
    }
    if (positionOk && lengthOk && qint64(position) + length - 1 >= Data_Area_Size)
        fail(col::Length, Too_Many_Bytes_From_Position);
}

} // namespace

// Returns a write type's fixed Length. It returns -1 for a write type that has a range but no
// fixed Length, which here is Octet String only. It returns 0 for an unknown type, a type not in
// the write grid, and Bit String Value.
int CheckLengthData(const QString &bacnetObjectType)
{
    const ObjectType *type = objectTypeNamed(bacnetObjectType);
    if (!type || !type->inWriteGrid)
        return 0;
    if (type->writeFixedLength > 0)
        return type->writeFixedLength;
    // The variable length (Octet String); Bit String Value came later with a
    // range of its own and no Length on choice.
    return type->number == Bit_String_Value ? 0 : -1;
}

// A -1 becomes a Length of 1, the low end of Octet String's write range; a 0 becomes no Length to
// set.
std::optional<int> lengthOnChoice(const QString &bacnetObjectType)
{
    const int length = CheckLengthData(bacnetObjectType);
    if (length == -1)
        return 1;
    if (length > 0)
        return length;
    return std::nullopt;
}

QList<CellFailure> objectTableFailures(const AccessTables &tables, FailureScope scope)
{
    FailureCollector failures(scope);
    // One counter serves both grids, so read and write rows together count against a single limit:
    // 2047, or 1023 with long object names.
    LimitCounter objects(objectLimit(tables.longObjectNames));
    // failures.done() can end the walk before the write grid is reached.
    for (int g = 0; g < 2 && !failures.done(); ++g) {
        const GridId grid = tables.gridId(g);
        const bool isRead = grid == GridId::BacnetRead;
        walkRows(tables, g, failures, Error_Row, isRead ? 2550 : 2551, [&](int r, const QStringList &cells) {
            if (isRead)
                checkReadObject(r, cells, failures);
            else
                checkWriteObject(r, cells, failures);
            objects.count(grid, r);
        });
    }
    // Reported once after both grids have been walked, on the Data Type column.
    objects.report(failures, Too_Many_Objects, object_column::DataType);
    return failures.take();
}

QList<NameWarning> objectNameWarnings(const AccessTables &tables)
{
    // The same cut the device makes: 16 characters, or 32 with long object names.
    const int nameLimit = tables.longObjectNames ? 32 : 16;
    QList<NameWarning> warnings;
    // Each name the device keeps with its row, in table order. Repeats are
    // found by sorting the names' hashes: few names repeat, and a hash table
    // of 2000 names cost more than the rest of the check of the names.
    struct Named {
        QString name;
        TableRow place;
        std::size_t hash;
    };
    std::vector<Named> names;
    names.reserve(std::size_t(tables.read().rowCount()) + std::size_t(tables.write().rowCount()));
    for (int g = 0; g < 2; ++g) {
        const GridSchema &schema = tables.schema(g);
        const CellTable &grid = tables.grids[std::size_t(g)];
        const int end = tableEnd(grid, schema);
        for (int r = 0; r < end; ++r) {
            // Rows that keyIsEmpty reports get neither a name warning nor a place among the
            // repeats.
            if (keyIsEmpty(grid, schema, r))
                continue;
            const QString &name = grid.rows[std::size_t(r)][object_column::Mnemonic];
            const TableRow place{schema.id, GridRow{r + 1}};
            // Both the repeat test and the Latin-1 test use the cut name, so "ABCDEFGHIJKLMNOPQ"
            // and "ABCDEFGHIJKLMNOPR" both keep their first 16 characters and count as a repeat.
            const QString kept = name.left(nameLimit);
            if (name.size() > nameLimit) {
                // "[%1] row %2: the name "%3" is longer than %4 characters; the device keeps "%5""
                warnings.append({NameWarning::TooLong, schema.id, place.row,
                                 CatalogueMessage::filled(Name_Too_Long, {CatalogueMessage::entry(schema.titleEntry),
                                                                 CatalogueMessage::number(place.row.value),
                                                                 CatalogueMessage::literal(name),
                                                                 CatalogueMessage::number(nameLimit),
                                                                 CatalogueMessage::literal(kept)}),
                                 {place}});
            }
            if (std::any_of(kept.begin(), kept.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
                QString shown;
                for (QChar c : kept)
                    shown.append(QChar(c.unicode() & 0xFF));
                // "[%1] row %2: the name "%3" has characters beyond Latin-1; the device shows "%4""
                warnings.append({NameWarning::BeyondLatin1, schema.id, place.row,
                                 CatalogueMessage::filled(Name_Beyond_Latin1, {CatalogueMessage::entry(schema.titleEntry),
                                                                 CatalogueMessage::number(place.row.value),
                                                                 CatalogueMessage::literal(kept), CatalogueMessage::literal(shown)}),
                                 {place}});
            }
            // Each hash is computed once here, so the sort below compares integers rather than
            // strings.
            names.push_back({kept, place, qHash(QStringView(kept))});
        }
    }

    // Equal hashes side by side, each in table order; then the rows of each
    // repeated name, its first row first.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Ties are broken by index, so table order holds within one hash and the first member of each
    // run is the earliest row.
    std::sort(order.begin(), order.end(), [&names](std::size_t a, std::size_t b) {
        return names[a].hash != names[b].hash ? names[a].hash < names[b].hash : a < b;
    });
    std::vector<std::pair<std::size_t, QList<TableRow>>> repeated;  // the first row's index, the rows
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        while (end < order.size() && names[order[end]].hash == names[order[begin]].hash)
            ++end;
        // Within one hash (mostly a single name), names that differ stay apart.
        if (end - begin > 1) {
            // Marks names already placed in a group, so each name heads at most one group. A run
            // of n equal hashes costs up to n(n-1)/2 string comparisons.
            std::vector<bool> taken(end - begin, false);
            for (std::size_t i = begin; i < end; ++i) {
                if (taken[i - begin])
                    continue;
                QList<TableRow> places;
                for (std::size_t j = i + 1; j < end; ++j) {
                    if (!taken[j - begin] && names[order[j]].name == names[order[i]].name) {
                        taken[j - begin] = true;
                        // The head's row is added only once a second row matches it, so a name
                        // alone within its hash gives no warning.
                        if (places.isEmpty())
                            places.append(names[order[i]].place);
                        places.append(names[order[j]].place);
                    }
                }
                if (!places.isEmpty())
                    repeated.emplace_back(order[i], std::move(places));
            }
        }
        begin = end;
    }
    // Groups come out in hash order and are re-sorted by the index of their first row, so warnings
    // follow table order.
    std::sort(repeated.begin(), repeated.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[first, places] : repeated) {
        const QString &name = names[first].name;
        CatalogueMessage where;
        // Every row of the name, its first row first, becomes one "grid row" piece, and the pieces
        // are joined by ", ".
        for (const TableRow &p : places) {
            if (!where.pieces.isEmpty())
                where.append(QStringLiteral(", "));
            where.append(CatalogueMessage::filled(Grid_Row, {CatalogueMessage::entry(gridSchema(p.grid).titleEntry),
                                                         CatalogueMessage::number(p.row.value)}));
        }
        // "the object name "%1" repeats: %2"
        warnings.append({NameWarning::Repeated, places.front().grid, places.front().row,
                         CatalogueMessage::filled(Name_Repeats, {CatalogueMessage::literal(name), where}), places});
    }
    return warnings;
}
