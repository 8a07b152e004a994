#pragma once

#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// The BACnet object types the device knows, numbered 1 to 20 in the order
// in which the device image groups its object slots. Type 20 ("BIT STRING
// VALUE") exists only in the base family's table. The object grids offer a
// subset of them, each grid its own list.

inline constexpr int Object_Type_Count = 20;
inline constexpr int Family_Object_Type_Count = 19;
inline constexpr int Bit_String_Value = 20;

// Upper-case names, index = type number - 1.
const std::array<const char *, Object_Type_Count> &objectTypeNames();

// The type number of a Data_Type text (trimmed, any letter case).
std::optional<int> objectTypeNumber(QStringView dataType);

// Binary Input, Binary Out, Binary Value: one byte, addressed by bit.
bool isBinaryObjectType(int type);

// The items of the Data Type lists, as the grids show and the files store them.
const QStringList &readObjectTypeItems();
const QStringList &writeObjectTypeItems();
