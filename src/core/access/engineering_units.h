#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <vector>

// The BACnet engineering units (the standard's enumeration, numbers 0 to 254
// and 47808 onward), each in one of the 23 categories the unit picker offers.

struct EngineeringUnit {
    int number;
    const char *name;      // "degrees-Celsius"
    const char *category;  // one of unitCategories()
};

// Every unit, in the standard's order.
std::span<const EngineeringUnit> engineeringUnits();

// "Acceleration" .. "Volumetric Flow", "Other": the picker's category list.
const QStringList &unitCategories();

// The units of a category, in the standard's order.
std::vector<EngineeringUnit> unitsOfCategory(QStringView category);

// The unit of a number; none for a number the standard does not name.
const EngineeringUnit *engineeringUnit(int number);

// The name of the unit a cell text names: "unknown" for a text that is not a
// number or a number without a name.
QString Desc_Unit(const QString &unitText);
