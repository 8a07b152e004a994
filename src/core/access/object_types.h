#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

// The BACnet object types the device knows, numbered 1 to 20 in the order in
// which the device image groups its object slots, each with every fact the
// program uses about it: one table, so that a type is never known in one
// place and forgotten in another. Type 20 ("BIT STRING VALUE") exists only
// in the base family's table. The object grids offer a subset, each its own list.

inline constexpr int Object_Type_Count = 20;
inline constexpr int Family_Object_Type_Count = 19;
inline constexpr int Bit_String_Value = 20;

// The Length a grid allows for a type.
struct LengthRule {
    int low = 0;
    int high = 0;
    int entry = 0;  // the message when outside; 0: the type has no rule
};

struct ObjectType {
    int number;            // 1..20
    const char *name;      // upper case, as types compare
    const char *item;      // as the lists show it and the files store it
    bool binary;           // one bit of one byte, addressed by Start Bit
    int edeCode;           // the BACnet object-type code
    bool inReadGrid;
    bool inWriteGrid;
    LengthRule readLength;
    // The write grid's Length: fixed (set when the type is chosen), or a
    // range with the Length chosen set to its low end.
    int writeFixedLength;  // 0 when the type has a range instead
    LengthRule writeLength;
};

std::span<const ObjectType> objectTypes();
// The type of a Data_Type text (trimmed, any letter case); none for others.
const ObjectType *objectTypeNamed(QStringView dataType);
// The type of a number 1..20.
const ObjectType &objectTypeOf(int number);

// The type number of a Data_Type text (trimmed, any letter case).
std::optional<int> objectTypeNumber(QStringView dataType);
// Binary Input, Binary Out, Binary Value: one byte, addressed by bit.
bool isBinaryObjectType(int type);
bool isBinaryObject(QStringView dataType);

// The items of the Data Type lists, as the grids show and the files store them.
const QStringList &readObjectTypeItems();
const QStringList &writeObjectTypeItems();
