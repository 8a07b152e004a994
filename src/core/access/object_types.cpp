/*
 * Holds the single constant table of the twenty object types and answers questions from it. It
 * finds the type of a Data_Type text or of a number, says whether a type is binary, and builds the
 * item lists the two grids offer. A text lookup first compares exactly against the list items,
 * then through ComparableKey against the upper-case names. A number lookup indexes the table
 * directly, so each entry must sit at position number - 1. The read and write lists are built
 * once, on first use, from their own orders of type numbers.
 */
#include "core/access/object_types.h"

#include "core/shell/comparable_text.h"

#include <array>

namespace {

constexpr LengthRule none{};

// The Length messages name the type: each its own entry.
constexpr std::array<ObjectType, Object_Type_Count> types = {{
    // number, name, item, binary, EDE code, read grid, write grid, read Length, write fixed, write Length
    {1, "ANALOG INPUT", "Analog Input", false, 0, true, false, {1, 4, 1028}, 0, none},
    {2, "ANALOG OUT", "Analog Out", false, 1, false, true, none, 4, none},
    {3, "BINARY INPUT", "Binary Input", true, 3, true, false, none, 0, none},
    {4, "BINARY OUT", "Binary Out", true, 4, false, true, none, 1, none},
    {5, "LARGE ANALOG VALUE", "Large Analog Value", false, 46, true, true, {1, 8, 1030}, 8, none},
    {6, "DATETIME VALUE", "Datetime Value", false, 44, false, false, none, 0, none},
    {7, "POSITIVE INTEGER VALUE", "Positive Integer Value", false, 48, true, true, {1, 4, 1029}, 4, none},
    {8, "CHARACTERSTRING VALUE", "Characterstring Value", false, 40, false, false, none, 0, none},
    {9, "INTEGER VALUE", "Integer Value", false, 45, true, true, {1, 4, 2544}, 4, none},
    {10, "MULTI STATE INPUT", "Multi State Input", false, 13, true, false, {1, 4, 1032}, 0, none},
    {11, "MULTI STATE OUTPUT", "Multi State Output", false, 14, false, true, none, 4, none},
    {12, "MULTI STATE VALUE", "Multi State Value", false, 19, true, true, {1, 4, 1033}, 4, none},
    {13, "ANALOG VALUE", "Analog Value", false, 2, true, true, {1, 4, 1031}, 4, none},
    {14, "BINARY VALUE", "Binary Value", true, 5, true, true, none, 1, none},
    {15, "LIFE SAFETY POINT", "Life Safety Point", false, 21, true, false, {1, 2, 1034}, 0, none},
    {16, "LIFE SAFETY ZONE", "Life Safety Zone", false, 22, true, false, {1, 2, 1035}, 0, none},
    {17, "ACCESS DOOR", "Access Door", false, 30, true, true, {1, 1, 1036}, 1, none},
    {18, "ACCUMULATOR", "Accumulator", false, 23, true, false, {1, 4, 1037}, 0, none},
    {19, "OCTET STRING", "Octet String", false, 47, true, true, {1, 50, 2545}, 0, {1, 50, 1932}},
    {20, "BIT STRING VALUE", "Bit String Value", false, 39, true, true, {1, 120, 2340}, 0, {1, 120, 2341}},
}};

// The lists' own order, by type number.
constexpr int readList[] = {1, 13, 3, 14, 7, 5, 9, 10, 12, 15, 16, 17, 18, 19, 20};
// Every number here has inWriteGrid set in the table, and readList's numbers likewise have
// inReadGrid set.
constexpr int writeList[] = {2, 13, 4, 14, 7, 5, 9, 11, 12, 17, 19, 20};

QStringList itemsOf(std::span<const int> numbers)
{
    QStringList items;
    // objectTypeOf clamps its argument, so these lists rely on each number lying in 1..20.
    for (int number : numbers)
        items.append(QLatin1StringView(objectTypeOf(number).item));
    return items;
}

} // namespace

std::span<const ObjectType> objectTypes()
{
    return types;
}

const ObjectType *objectTypeNamed(QStringView dataType)
{
    // Cells nearly always hold the list item itself: that is tried first,
    // before the comparison that forgives case and blanks.
    static const std::array<QLatin1StringView, Object_Type_Count> items = [] {
        std::array<QLatin1StringView, Object_Type_Count> views;
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i] = QLatin1StringView(types[i].item);
        return views;
    }();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (dataType == items[i])
            return &types[i];
    }
    const ComparableKey key(dataType);
    for (const ObjectType &type : types) {
        if (key.equals(QLatin1StringView(type.name)))
            return &type;
    }
    return nullptr;
}

const ObjectType &objectTypeOf(int number)
{
    // Out-of-range numbers are clamped rather than read past the array: 0 gives type 1 and 25
    // gives type 20.
    return types[std::size_t(std::clamp(number, 1, Object_Type_Count) - 1)];
}

std::optional<int> objectTypeNumber(QStringView dataType)
{
    const ObjectType *type = objectTypeNamed(dataType);
    return type ? std::optional<int>(type->number) : std::nullopt;
}

bool isBinaryObjectType(int type)
{
    // The range test comes first, so a number outside 1..20 is never binary instead of taking the
    // flag of the type it would clamp to.
    return type >= 1 && type <= Object_Type_Count && objectTypeOf(type).binary;
}

bool isBinaryObject(QStringView dataType)
{
    const ObjectType *type = objectTypeNamed(dataType);
    return type && type->binary;
}

const QStringList &readObjectTypeItems()
{
    // A function-local static, built on the first call and returned by reference every time after
    // that.
    static const QStringList items = itemsOf(readList);
    return items;
}

const QStringList &writeObjectTypeItems()
{
    static const QStringList items = itemsOf(writeList);
    return items;
}
