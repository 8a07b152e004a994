#pragma once

#include "core/access/access_tables.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <span>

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

// Fields of a 16-byte object slot.
namespace object_slot {
inline constexpr int Position = 0, EngUnit = 4, Length = 6, Direction = 7, NameAddress = 8, RowNumber = 12, Bit = 14;
} // namespace object_slot

// Fields of a 32-byte request slot. The flag byte lies at 29 in the base
// family's (legacy) table and at 28 in the K64 and ESP32 families' table.
namespace request_slot {
inline constexpr int Position = 0, Bit = 2, PollTime = 4, SlaveId = 8, FunctionCode = 9, Address = 10, Points = 12;
inline constexpr int Port = 14, IpAddress = 16, Factor = 20, MaxError = 24, NewFlags = 28, LegacyFlags = 29;
inline constexpr int DataByteCount = 30, Options = 31;
} // namespace request_slot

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

// The five bank files, in the order a build writes them (bankFileNames()).
enum class BankFileKind { Bank1, Bank1K64, Bank2K64, Bank1Esp32, Bank2Esp32 };
inline constexpr int Bank_File_Count = 5;

enum class Family { Base, K64, Esp32 };

enum class SectionKind { ObjectTable, LegacyRequestTable, NewRequestTable, ParameterBlock, LegacyRecord };

// A section of a bank file: where it starts in the file and the device
// address it is loaded at (an object table's names are addressed from it).
struct SectionPlace {
    SectionKind kind;
    int fileOffset;
    quint32 deviceAddress;
};

struct BankLayout {
    BankFileKind kind;
    Family family;
    int size;
    quint32 deviceAddress;
    std::array<SectionPlace, 3> places;
    int placeCount;

    std::span<const SectionPlace> sections() const { return std::span(places).first(std::size_t(placeCount)); }
    // The section of a kind; nullptr when the file holds none.
    constexpr const SectionPlace *section(SectionKind wanted) const
    {
        for (int i = 0; i < placeCount; ++i) {
            if (places[std::size_t(i)].kind == wanted)
                return &places[std::size_t(i)];
        }
        return nullptr;
    }
    // Where the device finds the section of a kind; nothing when the file
    // holds none. Free of pointers, so it stays a constant expression in
    // builds that check every pointer (UndefinedBehaviorSanitizer).
    constexpr std::optional<quint32> deviceAddressOf(SectionKind wanted) const
    {
        for (int i = 0; i < placeCount; ++i) {
            if (places[std::size_t(i)].kind == wanted)
                return places[std::size_t(i)].deviceAddress;
        }
        return std::nullopt;
    }
};

inline constexpr std::array<BankLayout, Bank_File_Count> Bank_Layouts = {{
    {BankFileKind::Bank1, Family::Base, Bank1_Size, Base_Object_Table_Address,
     {{{SectionKind::ObjectTable, 0x00000, Base_Object_Table_Address},
       {SectionKind::LegacyRequestTable, Object_Section_Size, 0x60000},
       {SectionKind::LegacyRecord, Object_Section_Size + Request_Section_Size, 0x68000}}},
     3},
    {BankFileKind::Bank1K64, Family::K64, Parameter_Image_Size, 0x7000,
     {{{SectionKind::ParameterBlock, 0, 0x7000}}}, 1},
    {BankFileKind::Bank2K64, Family::K64, Bank2_Size, K64_Request_Table_Address,
     {{{SectionKind::NewRequestTable, 0x00000, K64_Request_Table_Address},
       {SectionKind::ObjectTable, Request_Section_Size, K64_Object_Table_Address}}},
     2},
    {BankFileKind::Bank1Esp32, Family::Esp32, Parameter_Image_Size, 0x09000,
     {{{SectionKind::ParameterBlock, 0, 0x09000}}}, 1},
    {BankFileKind::Bank2Esp32, Family::Esp32, Bank2_Size, Esp32_Object_Table_Address,
     {{{SectionKind::ObjectTable, 0x00000, Esp32_Object_Table_Address},
       {SectionKind::NewRequestTable, Object_Section_Size, Esp32_Request_Table_Address}}},
     2},
}};

constexpr const BankLayout &bankLayout(BankFileKind kind)
{
    return Bank_Layouts[std::size_t(kind)];
}

// The bank file of a family that holds its object and request tables, and
// the one that holds its parameter image (the same file for the base family).
constexpr BankFileKind tablesFile(Family family)
{
    return family == Family::Base ? BankFileKind::Bank1 : family == Family::K64 ? BankFileKind::Bank2K64 : BankFileKind::Bank2Esp32;
}
constexpr BankFileKind parametersFile(Family family)
{
    return family == Family::Base ? BankFileKind::Bank1 : family == Family::K64 ? BankFileKind::Bank1K64 : BankFileKind::Bank1Esp32;
}
// Where a family's parameter block points the device: its tables' addresses.
constexpr quint32 objectTableAddress(Family family)
{
    return *bankLayout(tablesFile(family)).deviceAddressOf(SectionKind::ObjectTable);
}
constexpr quint32 requestTableAddress(Family family)
{
    const BankLayout &layout = bankLayout(tablesFile(family));
    const std::optional<quint32> current = layout.deviceAddressOf(SectionKind::NewRequestTable);
    return current ? *current : *layout.deviceAddressOf(SectionKind::LegacyRequestTable);
}

static_assert(objectTableAddress(Family::K64) == K64_Object_Table_Address);
static_assert(requestTableAddress(Family::Esp32) == Esp32_Request_Table_Address);

} // namespace image
