/*
 * Holds one constant table of the four request types and answers every lookup from it: by Type
 * text within a grid, by Modbus function code, by point limit and by write function. The write
 * grid offers only types with a nonzero single-write function, so read-only types are left out of
 * its list and fail its lookups. The item lists and item views are built once, on first use, and
 * handed out by reference.
 */
#include "core/access/request_types.h"

#include "core/shell/comparable_text.h"

#include <array>

namespace {

constexpr std::array<RequestType, 4> types = {{
    {"COIL STATUS", "Coil Status", true, 1, 5, 15, 2000, 1968},
    {"INPUT STATUS", "Input Status", true, 2, 0, 0, 2000, 0},
    {"HOLDING REGISTER", "Holding Register", false, 3, 6, 16, 125, 123},
    {"INPUT REGISTER", "Input Register", false, 4, 0, 0, 125, 0},
}};

// In the write grid a type is offered only when it has a single-write function; the read grid
// offers every type in the table.
bool offered(GridId grid, const RequestType &type)
{
    return grid == GridId::ModbusWrite ? type.singleWrite != 0 : true;
}

QStringList itemsOf(GridId grid)
{
    QStringList items;
    for (const RequestType &type : types) {
        if (offered(grid, type))
            items.append(QLatin1StringView(type.item));
    }
    return items;
}

} // namespace

std::span<const RequestType> requestTypes()
{
    return types;
}

const RequestType *requestTypeNamed(GridId grid, QStringView type)
{
    // The list item itself first; then forgiving case and blanks.
    static const std::array<QLatin1StringView, types.size()> items = [] {
        std::array<QLatin1StringView, types.size()> views;
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i] = QLatin1StringView(types[i].item);
        return views;
    }();
    // Exact comparison against the stored items first; only a miss builds a ComparableKey and
    // compares it with the upper-case names.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (offered(grid, types[i]) && type == items[i])
            return &types[i];
    }
    const ComparableKey key(type);
    for (const RequestType &candidate : types) {
        if (offered(grid, candidate) && key.equals(QLatin1StringView(candidate.name)))
            return &candidate;
    }
    return nullptr;
}

const QStringList &requestTypeItems(GridId grid)
{
    static const QStringList read = itemsOf(GridId::ModbusRead);
    static const QStringList write = itemsOf(GridId::ModbusWrite);
    return grid == GridId::ModbusWrite ? write : read;
}

int pointLimit(GridId grid, const RequestType *type)
{
    // A null type falls back to the Holding Register entry, so an unknown type in the read grid is
    // held to 125 points and in the write grid to 123.
    const RequestType &limited = type ? *type : types[2];  // Holding Register
    return grid == GridId::ModbusWrite ? limited.writePoints : limited.readPoints;
}

quint8 writeFunction(const RequestType &type, int points, bool forceMultiple)
{
    // Example: Holding Register with one point and no forcing sends its single write 6; two
    // points, or forceMultiple, send 16.
    return points == 1 && !forceMultiple ? type.singleWrite : type.multipleWrite;
}

const RequestType *requestTypeOfFunction(quint8 code, bool write)
{
    if (code == 0)
        return nullptr;
    for (const RequestType &type : types) {
        // The singleWrite guard keeps read-only types, whose write codes are both 0, from ever
        // matching a write code.
        const bool match =
            write ? type.singleWrite != 0 && (type.singleWrite == code || type.multipleWrite == code) : type.readFunction == code;
        if (match)
            return &type;
    }
    return nullptr;
}

bool isBitFunction(quint8 code)
{
    // Read codes are tried first, then write codes; e.g. 15 is no read function but Coil Status's
    // multiple write, so it counts as bits.
    const RequestType *type = requestTypeOfFunction(code, false);
    if (!type)
        type = requestTypeOfFunction(code, true);
    return type && type->bits;
}
