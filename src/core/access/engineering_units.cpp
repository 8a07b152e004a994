/*
 * Serves the BACnet engineering units from one constant table compiled in from an include file.
 * Callers can get the whole list, the units of one category, the unit of a number, or the name of
 * the unit a cell text names. Each lookup is a linear scan of that table, so results keep the
 * table's order.
 */
#include "core/access/engineering_units.h"

#include "core/shell/integer_parse.h"

#include <algorithm>
#include <array>

namespace {

// Every function below reads this array and nothing else, so a unit exists for the program exactly
// when it has an entry in the included table.
constexpr EngineeringUnit units[] = {
#include "engineering_units_table.inc"
};

} // namespace

std::span<const EngineeringUnit> engineeringUnits()
{
    return units;
}

const QStringList &unitCategories()
{
    static const QStringList categories = {
        QStringLiteral("Acceleration"), QStringLiteral("Area"),        QStringLiteral("Currency"),
        QStringLiteral("Electrical"),   QStringLiteral("Energy"),      QStringLiteral("Enthalpy"),
        QStringLiteral("Entropy"),      QStringLiteral("Force"),       QStringLiteral("Frequency"),
        QStringLiteral("Humidity"),     QStringLiteral("Length"),      QStringLiteral("Light"),
        QStringLiteral("Mass"),         QStringLiteral("Mass Flow"),   QStringLiteral("Power"),
        QStringLiteral("Pressure"),     QStringLiteral("Temperature"), QStringLiteral("Time"),
        QStringLiteral("Torque"),       QStringLiteral("Velocity"),    QStringLiteral("Volume"),
        QStringLiteral("Volumetric Flow"), QStringLiteral("Other"),
    };
    return categories;
}

std::vector<EngineeringUnit> unitsOfCategory(QStringView category)
{
    std::vector<EngineeringUnit> found;
    for (const EngineeringUnit &u : units) {
        if (category == QLatin1StringView(u.category))
            found.push_back(u);
    }
    return found;
}

// A linear search that stops at the first entry with the number, so if a number appeared twice the
// later entry would never be found.
const EngineeringUnit *engineeringUnit(int number)
{
    const auto *at = std::find_if(std::begin(units), std::end(units),
                                  [number](const EngineeringUnit &u) { return u.number == number; });
    return at == std::end(units) ? nullptr : at;
}

// A text that does not parse as an integer never reaches the lookup, so a non-numeric text and an
// unnamed number both give the same literal "unknown".
QString Desc_Unit(const QString &unitText)
{
    const std::optional<int> number = parseInteger(unitText);
    const EngineeringUnit *unit = number ? engineeringUnit(*number) : nullptr;
    return unit ? QString::fromLatin1(unit->name) : QStringLiteral("unknown");
}
