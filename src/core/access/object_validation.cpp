#include "core/access/table_walk.h"

#include "core/shell/comparable_text.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr int Error_Row = 373;  // "Error row "
constexpr int Too_Many_Objects = 1154;

struct LengthRule {
    const char *type;  // upper case
    int low;
    int high;
    int entry;
};

// Read grid: the allowed Length of each type that has a rule.
constexpr LengthRule readLengthRules[] = {
    {"ANALOG INPUT", 1, 4, 1028},       {"POSITIVE INTEGER VALUE", 1, 4, 1029}, {"LARGE ANALOG VALUE", 1, 8, 1030},
    {"ANALOG VALUE", 1, 4, 1031},       {"MULTI STATE INPUT", 1, 4, 1032},      {"MULTI STATE VALUE", 1, 4, 1033},
    {"LIFE SAFETY POINT", 1, 2, 1034},  {"LIFE SAFETY ZONE", 1, 2, 1035},       {"ACCESS DOOR", 1, 1, 1036},
    {"ACCUMULATOR", 1, 4, 1037},        {"INTEGER VALUE", 1, 4, 2544},          {"OCTET STRING", 1, 50, 2545},
    {"BIT STRING VALUE", 1, 120, 2340},
};

struct FixedLength {
    const char *type;
    int length;
};

constexpr FixedLength writeFixedLengths[] = {
    {"ANALOG OUT", 4},    {"ANALOG VALUE", 4}, {"POSITIVE INTEGER VALUE", 4}, {"INTEGER VALUE", 4},
    {"MULTI STATE OUTPUT", 4}, {"MULTI STATE VALUE", 4}, {"BINARY OUT", 1},   {"BINARY VALUE", 1},
    {"ACCESS DOOR", 1},   {"LARGE ANALOG VALUE", 8}, {"OCTET STRING", -1},
};

bool isType(const QString &text, const char *upper)
{
    return comparableEquals(text, QLatin1StringView(upper));
}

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

    if (isType(type, "BINARY INPUT") || isType(type, "BINARY VALUE")) {
        if (!inRange(cellInteger(cells, col::StartBit), 0, 7))
            fail(col::StartBit, 376);
        return;  // one byte, at Position
    }
    const int length = parseIntegerOr(cells[col::Length], 0);
    bool lengthOk = true;
    for (const LengthRule &rule : readLengthRules) {
        if (isType(type, rule.type)) {
            lengthOk = inRange(length, rule.low, rule.high);
            if (!lengthOk)
                fail(col::Length, rule.entry);
            break;
        }
    }
    if (positionOk && lengthOk && qint64(position) + length - 1 >= Data_Area_Size)
        fail(col::Length, 377);
}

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
    if ((isType(type, "BINARY OUT") || isType(type, "BINARY VALUE")) && !inRange(cellInteger(cells, col::StartBit), 0, 7))
        fail(col::StartBit, 380);

    const int length = cellInteger(cells, col::Length);
    const int fixed = CheckLengthData(type);
    bool lengthOk = true;
    if (isType(type, "BIT STRING VALUE")) {
        lengthOk = inRange(length, 1, 120);
        if (!lengthOk)
            fail(col::Length, 2341);
    } else if (fixed == -1) {
        lengthOk = inRange(length, 1, 50);
        if (!lengthOk)
            fail(col::Length, 1932);
    } else if (length != fixed) {
        lengthOk = false;
        fail(col::Length, 1931, QString::number(fixed));
    }
    if (positionOk && lengthOk && qint64(position) + length - 1 >= Data_Area_Size)
        fail(col::Length, 381);
}

} // namespace

int CheckLengthData(const QString &bacnetObjectType)
{
    for (const FixedLength &f : writeFixedLengths) {
        if (isType(bacnetObjectType, f.type))
            return f.length;
    }
    return 0;
}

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
    LimitCounter objects(objectLimit(tables.longObjectNames));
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
    objects.report(failures, Too_Many_Objects, object_column::DataType);
    return failures.take();
}

QList<NameWarning> objectNameWarnings(const AccessTables &tables)
{
    const int nameLimit = tables.longObjectNames ? 32 : 16;
    QList<NameWarning> warnings;
    // The rows of each name the device keeps, in first-seen order.
    QHash<QString, qsizetype> indexOf;
    QList<std::pair<QString, QList<TableRow>>> names;
    indexOf.reserve(tables.read().rowCount() + tables.write().rowCount());
    for (int g = 0; g < 2; ++g) {
        const GridSchema &schema = tables.schema(g);
        const CellTable &grid = tables.grids[std::size_t(g)];
        const int end = tableEnd(grid, schema);
        for (int r = 0; r < end; ++r) {
            if (keyIsEmpty(grid, schema, r))
                continue;
            const QString &name = grid.rows[std::size_t(r)][object_column::Mnemonic];
            const TableRow place{schema.id, GridRow{r + 1}};
            const QString kept = name.left(nameLimit);
            if (name.size() > nameLimit) {
                // "[%1] row %2: the name "%3" is longer than %4 characters; the device keeps "%5""
                warnings.append({NameWarning::TooLong, schema.id, place.row,
                                 CatalogueMessage::filled(1568, {CatalogueMessage::entry(schema.titleEntry),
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
                                 CatalogueMessage::filled(1569, {CatalogueMessage::entry(schema.titleEntry),
                                                                 CatalogueMessage::number(place.row.value),
                                                                 CatalogueMessage::literal(kept), CatalogueMessage::literal(shown)}),
                                 {place}});
            }
            auto at = indexOf.constFind(kept);
            if (at == indexOf.cend()) {
                at = indexOf.insert(kept, names.size());
                names.append({kept, {}});
            }
            names[*at].second.append(place);
        }
    }
    for (const auto &[name, places] : names) {
        if (places.size() < 2)
            continue;
        CatalogueMessage where;
        for (const TableRow &p : places) {
            if (!where.pieces.isEmpty())
                where.append(QStringLiteral(", "));
            // "%1 row %2"
            where.append(CatalogueMessage::filled(1570, {CatalogueMessage::entry(gridSchema(p.grid).titleEntry),
                                                         CatalogueMessage::number(p.row.value)}));
        }
        // "the object name "%1" repeats: %2"
        warnings.append({NameWarning::Repeated, places.front().grid, places.front().row,
                         CatalogueMessage::filled(1571, {CatalogueMessage::literal(name), where}), places});
    }
    return warnings;
}
