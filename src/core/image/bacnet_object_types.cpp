/*
 * Names the BACnet object types in a fixed table and maps a data-type text to its 1-based position
 * in it. Both overloads compare through comparableText or comparableEquals and give no value when
 * no name matches.
 */
#include "core/image/bacnet_object_types.h"

#include "core/image/table_rows.h"

namespace image {

const std::array<const char *, Object_Type_Count> &objectTypeNames()
{
    static constexpr std::array<const char *, Object_Type_Count> names = {
        "ANALOG INPUT",           "ANALOG OUT",          "BINARY INPUT",          "BINARY OUT",
        "LARGE ANALOG VALUE",     "DATETIME VALUE",      "POSITIVE INTEGER VALUE", "CHARACTERSTRING VALUE",
        "INTEGER VALUE",          "MULTI STATE INPUT",   "MULTI STATE OUTPUT",    "MULTI STATE VALUE",
        "ANALOG VALUE",           "BINARY VALUE",        "LIFE SAFETY POINT",     "LIFE SAFETY ZONE",
        "ACCESS DOOR",            "ACCUMULATOR",         "OCTET STRING",          "BIT STRING VALUE",
    };
    return names;
}

std::optional<int> objectTypeNumber(QStringView dataType)
{
    const QString wanted = comparableText(dataType);
    const auto &names = objectTypeNames();
    for (int i = 0; i < Object_Type_Count; ++i) {
        if (wanted == QLatin1StringView(names[i]))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<int> objectTypeNumber(pugi::xml_attribute dataType)
{
    const auto &names = objectTypeNames();
    for (int i = 0; i < Object_Type_Count; ++i) {
        if (comparableEquals(dataType, QLatin1StringView(names[i])))
            return i + 1;
    }
    return std::nullopt;
}

bool isBinaryObjectType(int type)
{
    // In that 1-based numbering, 3, 4 and 14 are BINARY INPUT, BINARY OUT and BINARY VALUE.
    return type == 3 || type == 4 || type == 14;
}

} // namespace image
