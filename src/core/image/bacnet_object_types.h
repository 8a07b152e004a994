#pragma once

#include <QStringView>

#include <pugixml.hpp>

#include <array>
#include <optional>

// The BACnet object types the device knows, numbered 1 to 20 in the order
// in which the object table groups its slots. Type 20 ("BIT STRING VALUE")
// exists only in the base family's table.
namespace image {

inline constexpr int Object_Type_Count = 20;
inline constexpr int Family_Object_Type_Count = 19;
inline constexpr int Bit_String_Value = 20;

// Upper-case names, index = type number - 1.
const std::array<const char *, Object_Type_Count> &objectTypeNames();

// The type number of a Data_Type text (trimmed, any letter case).
std::optional<int> objectTypeNumber(QStringView dataType);
std::optional<int> objectTypeNumber(pugi::xml_attribute dataType);

// Binary Input, Binary Out, Binary Value: one byte, addressed by bit.
bool isBinaryObjectType(int type);

} // namespace image
