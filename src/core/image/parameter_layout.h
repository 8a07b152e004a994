#pragma once

#include "core/access/object_types.h"

#include <QtGlobal>

#include <array>

// Where each field of the two 2048-byte parameter images lies. The writer
// and the decoder both take their offsets from here, so reading an image
// back is the exact inverse of writing it.
namespace image {

inline constexpr quint8 Kind_Byte = 0x25;

// Parameter block of the K64 and ESP32 families.
namespace block {
inline constexpr int Clock1 = 0x000, Clock2 = 0x004, SerialRate = 0x00C, DataBits = 0x010;
inline constexpr int RequestTimeout = 0x020, CycleDelay = 0x024;
inline constexpr int BacnetIp = 0x028, BacnetMask = 0x02C, BacnetGateway = 0x030;
inline constexpr int FixedPort = 0x034, ModbusPort = 0x036, ModbusPortAgain = 0x038, BacnetIpPort = 0x03A;
inline constexpr int RequestCount = 0x048, KindByte = 0x060;
inline constexpr int RequestTableAddress = 0x0C4, ObjectTableAddress = 0x0F8;
inline constexpr int MstpMac = 0x100, MstpMaxMaster = 0x101, MstpMaxInfoFrames = 0x102, MstpNetwork = 0x10E;
inline constexpr int MstpDeviceInstance = 0x12C, IpDeviceInstance = 0x134;
inline constexpr int ModbusIp = 0x184, ModbusMask = 0x188, ModbusGateway = 0x18C;
inline constexpr int MstpBaudRate = 0x198, MstpParity = 0x1AA;
inline constexpr int EightBytes = 0x1B4;  // eight bytes of 8
inline constexpr int DeviceName = 0x644;
inline constexpr int DeviceNameLimit = 32;  // 0x644..0x663 are free of other fields

inline constexpr quint32 Clock_Value = 125000, Serial_Rate_Value = 9600;
inline constexpr quint16 Data_Bits_Value = 8, Fixed_Port_Value = 10000;

// The object counts, by type number - 1; there is none for BIT STRING VALUE.
inline constexpr std::array<int, Family_Object_Type_Count> Count_Offsets = {
    0x138, 0x13C, 0x144, 0x148, 0x150, 0x154, 0x158, 0x15C, 0x160, 0x164,
    0x168, 0x16C, 0x140, 0x14C, 0x170, 0x174, 0x178, 0x17C, 0x700,
};
} // namespace block

// Legacy parameter record of the base family.
namespace legacy {
inline constexpr int Clock = 0x000, MstpBaudRate = 0x00C, DataBits = 0x010, MstpParity = 0x012, One = 0x018;
inline constexpr int RequestTimeout = 0x020, CycleDelay = 0x024;
inline constexpr int BacnetIp = 0x028, BacnetMask = 0x02C, BacnetGateway = 0x030;
inline constexpr int FixedPort = 0x034, ModbusPort = 0x036, ModbusPortAgain = 0x038, ZeroPort = 0x03A;
inline constexpr int DataBitsAgain = 0x040, RequestCount = 0x048, DeviceName = 0x050, KindByte = 0x060;
inline constexpr int BacnetIpPort = 0x068, IpDeviceInstance = 0x0A8;
inline constexpr int MstpDeviceInstance = 0x148, MstpMac = 0x14C, MstpMaxMaster = 0x14D, MstpMaxInfoFrames = 0x14E;
inline constexpr int MstpNetwork = 0x150;
inline constexpr int ModbusIp = 0x174, ModbusMask = 0x178, ModbusGateway = 0x17C;
inline constexpr int AllOnes = 0x268;
inline constexpr int DeviceNameLimit = 16;  // 0x050..0x05F, the kind byte follows

inline constexpr quint32 Clock_Value = 250000, One_Value = 1, All_Ones_Value = 0xFFFFFFFF;
inline constexpr quint16 Data_Bits_Value = 8, Fixed_Port_Value = 10000;

// The object count of a type number 1..20: types 1 to 9 and 10 to 18 in two
// runs, 19 and 20 on their own.
constexpr int countOffset(int type)
{
    if (type <= 9)
        return 0x084 + 4 * (type - 1);
    if (type <= 18)
        return 0x120 + 4 * (type - 10);
    return type == 19 ? 0x264 : 0x280;
}
} // namespace legacy

static_assert(legacy::countOffset(13) == 0x12C && legacy::countOffset(14) == 0x130);

} // namespace image
