#include "core/access/object_types.h"

#include "core/shell/comparable_text.h"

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
    const auto &names = objectTypeNames();
    for (int i = 0; i < Object_Type_Count; ++i) {
        if (comparableEquals(dataType, QLatin1StringView(names[std::size_t(i)])))
            return i + 1;
    }
    return std::nullopt;
}

bool isBinaryObjectType(int type)
{
    return type == 3 || type == 4 || type == 14;
}

const QStringList &readObjectTypeItems()
{
    static const QStringList items = {
        QStringLiteral("Analog Input"),      QStringLiteral("Analog Value"),
        QStringLiteral("Binary Input"),      QStringLiteral("Binary Value"),
        QStringLiteral("Positive Integer Value"), QStringLiteral("Large Analog Value"),
        QStringLiteral("Integer Value"),     QStringLiteral("Multi State Input"),
        QStringLiteral("Multi State Value"), QStringLiteral("Life Safety Point"),
        QStringLiteral("Life Safety Zone"),  QStringLiteral("Access Door"),
        QStringLiteral("Accumulator"),       QStringLiteral("Octet String"),
        QStringLiteral("Bit String Value"),
    };
    return items;
}

const QStringList &writeObjectTypeItems()
{
    static const QStringList items = {
        QStringLiteral("Analog Out"),        QStringLiteral("Analog Value"),
        QStringLiteral("Binary Out"),        QStringLiteral("Binary Value"),
        QStringLiteral("Positive Integer Value"), QStringLiteral("Large Analog Value"),
        QStringLiteral("Integer Value"),     QStringLiteral("Multi State Output"),
        QStringLiteral("Multi State Value"), QStringLiteral("Access Door"),
        QStringLiteral("Octet String"),      QStringLiteral("Bit String Value"),
    };
    return items;
}
