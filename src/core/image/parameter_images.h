#pragma once

#include "core/communication/par_gen_record.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <array>

// The two 2048-byte parameter images: the parameter block of the K64 and
// ESP32 families and the legacy parameter record of the base family. Both
// are filled from one reading of ParGen.xml. Default member values are the
// values of a build without ParGen.xml; the two images differ there.

using Octets = std::array<quint8, 4>;

// Objects per BACnet object type, indexed by type number - 1 (see
// access/object_types.h). The parameter block has no field for type 20.
using ObjectCounts = std::array<quint32, 20>;

struct ParameterBlock {
    quint32 requestTimeout = 0;
    quint32 cycleDelay = 0;
    Octets bacnetIp{192, 168, 2, 205};
    Octets bacnetMask{255, 255, 255, 0};
    Octets bacnetGateway{255, 255, 255, 255};
    quint16 modbusPort = 10001;
    quint16 bacnetIpPort = 0;           // 0 in MS/TP mode
    quint32 requestCount = 0;
    quint32 requestTableAddress = 0;
    quint32 objectTableAddress = 0;
    quint8 mstpMac = 0;                 // MS/TP fields: 0 in BACnet/IP mode
    quint8 mstpMaxMaster = 0;
    quint8 mstpMaxInfoFrames = 0;
    quint16 mstpNetwork = 0;
    quint32 mstpDeviceInstance = 0;
    quint32 ipDeviceInstance = 0;       // 0 in MS/TP mode
    ObjectCounts objectCounts{};
    Octets modbusIp{};
    Octets modbusMask{};
    Octets modbusGateway{};
    quint32 mstpBaudRate = 0;
    quint8 mstpParity = 0;
    QString deviceName;                 // at most 32 characters reach the image

    bool operator==(const ParameterBlock &) const = default;
};

struct LegacyParameters {
    quint32 mstpBaudRate = 9600;        // 9600 in BACnet/IP mode
    quint16 mstpParity = 0;
    quint32 requestTimeout = 0;
    quint32 cycleDelay = 0;
    Octets bacnetIp{};
    Octets bacnetMask{};
    Octets bacnetGateway{};
    quint16 modbusPort = 0;
    quint32 requestCount = 0;
    QString deviceName;                 // the first 16 characters reach the image
    quint16 bacnetIpPort = 0;
    ObjectCounts objectCounts{};
    quint32 ipDeviceInstance = 0;
    quint32 mstpDeviceInstance = 0;
    quint8 mstpMac = 0;
    quint8 mstpMaxMaster = 1;           // 1 in BACnet/IP mode, as the firmware expects
    quint8 mstpMaxInfoFrames = 1;
    quint16 mstpNetwork = 1;
    Octets modbusIp{};
    Octets modbusMask{};
    Octets modbusGateway{};

    bool operator==(const LegacyParameters &) const = default;
};

struct Parameters {
    ParameterBlock block;
    LegacyParameters legacy;
    bool longObjectNames = false;  // BACnet_Desc_Chars_Limit is exactly "1"

    bool operator==(const Parameters &) const = default;
};

// Both images as they stand without ParGen.xml, long object names off.
Parameters Reset_Parameters();

// Fills both images from a Par_Gen record: each element on its own, a
// missing or non-integer value taking its default; the BACnet/IP or the
// MS/TP fields by BACnet_Type; gateways only when enabled.
Parameters Read_Parameters(const ParGenRecord &record);

// The same from the file: a missing file gives Reset_Parameters(), a file
// that is not well-formed XML an error with line and column.
Result<Parameters> Read_Parameters(const QString &fileParGen);

// The 2048-byte images, each ending with its checksum.
// The MS/TP baud rates the device knows, in the order of the dialog's list
// (SerBaudrate is an index into it).
inline constexpr std::array<quint32, 6> Mstp_Baud_Rates = {9600, 19200, 38400, 57600, 76800, 115200};

QByteArray Write_Parameter_Block(const ParameterBlock &block);
QByteArray Write_Legacy_Record(const LegacyParameters &legacy);

// 32-bit sum of bytes 0..2043 of a parameter image.
quint32 imageChecksum(const QByteArray &image);
