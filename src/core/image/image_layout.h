#pragma once

#include "core/access/access_tables.h"

#include <QtGlobal>

// Sizes and device addresses of the bank files. The gateway loads each
// section at a fixed address and finds object names by absolute address,
// so these numbers are a contract with the device firmware.
namespace image {

// Parameter images (parameter block and legacy parameter record).
inline constexpr int Parameter_Image_Size = 2048;
inline constexpr int Checksum_Offset = 0x7FC;  // sum of bytes 0..0x7FB

// Object table section: slots, then the name area, then zero fill.
inline constexpr int Object_Slot_Size = 16;
inline constexpr int Name_Area_Size = 0x8800;
inline constexpr int Object_Section_Size = 0x10800;

// Request table section: always every slot, empty ones included.
inline constexpr int Request_Slot_Size = 32;
inline constexpr int Request_Slots = 1024;
inline constexpr int Request_Section_Size = Request_Slots * Request_Slot_Size;

inline constexpr quint32 Base_Object_Table_Address = 0x4F800;
inline constexpr quint32 K64_Request_Table_Address = 0x80000;
inline constexpr quint32 K64_Object_Table_Address = 0x88000;
inline constexpr quint32 Esp32_Object_Table_Address = 0x310000;
inline constexpr quint32 Esp32_Request_Table_Address = 0x320800;

inline constexpr int Bank1_Size = Object_Section_Size + Request_Section_Size + Parameter_Image_Size;
inline constexpr int Bank2_Size = Object_Section_Size + Request_Section_Size;

// Long object names halve the slots so that the name area can hold 32
// characters per name; the name area follows the last slot written.
struct ObjectSectionShape {
    int slotCount;         // slots written into the section
    int nameAreaOffset;    // section offset of the name area
    int nameLimit;         // characters kept of each name
};

constexpr ObjectSectionShape objectSectionShape(bool longObjectNames)
{
    const int slotCount = deviceObjectSlots(longObjectNames);
    return ObjectSectionShape{slotCount, slotCount * Object_Slot_Size, longObjectNames ? 32 : 16};
}

static_assert(objectSectionShape(false).nameAreaOffset == 0x7FF0);
static_assert(objectSectionShape(true).nameAreaOffset == 0x3FF0);
static_assert(Bank1_Size == 102400 && Bank2_Size == 100352);

} // namespace image
