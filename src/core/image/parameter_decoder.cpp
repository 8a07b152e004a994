/*
 * Reads the two 2048-byte parameter images back into the structures their writers take. Each
 * decoder reads its fields at the offsets of its own layout namespace, block or legacy, which are
 * the offsets the matching writer used. It pairs the values with two checksums: the one stored in
 * the image and one computed afresh, so a caller can check both content and integrity. The fixed
 * constants the writers stamp are not read back.
 */
#include "core/image/parameter_decoder.h"

#include "core/image/image_layout.h"
#include "core/image/little_endian.h"
#include "core/image/parameter_layout.h"

using namespace image;

namespace {

Octets octetsAt(const char *at)
{
    // The four bytes are taken in address order, one per octet.
    return {getU8(at), getU8(at + 1), getU8(at + 2), getU8(at + 3)};
}

QString nameAt(const char *at, int limit)
{
    // Only trailing NULs are trimmed, so zeros inside the name stay, and a full field with no NUL
    // yields limit characters. Example: "abc" followed by zeros gives "abc".
    int n = limit;
    while (n > 0 && at[n - 1] == '\0')
        --n;
    return QString::fromLatin1(at, n);
}

ImageChecksum checksumOf(QByteArrayView image)
{
    // The stored value is the little-endian word at Checksum_Offset, and the computed value sums
    // every byte before it, so the two agree only if no byte before the checksum changed.
    return {getU32(image.data() + Checksum_Offset), imageChecksum(image.toByteArray())};
}

} // namespace

DecodedParameterBlock decodeParameterBlock(QByteArrayView image)
{
    Q_ASSERT(image.size() == Parameter_Image_Size);
    using namespace image::block;
    const char *at = image.data();
    ParameterBlock b;
    b.requestTimeout = getU32(at + RequestTimeout);
    b.cycleDelay = getU32(at + CycleDelay);
    b.bacnetIp = octetsAt(at + BacnetIp);
    b.bacnetMask = octetsAt(at + BacnetMask);
    b.bacnetGateway = octetsAt(at + BacnetGateway);
    b.modbusPort = getU16(at + block::ModbusPort);
    b.bacnetIpPort = getU16(at + BacnetIpPort);
    b.requestCount = getU32(at + RequestCount);
    b.requestTableAddress = getU32(at + RequestTableAddress);
    b.objectTableAddress = getU32(at + ObjectTableAddress);
    b.mstpMac = getU8(at + MstpMac);
    b.mstpMaxMaster = getU8(at + MstpMaxMaster);
    b.mstpMaxInfoFrames = getU8(at + MstpMaxInfoFrames);
    b.mstpNetwork = getU16(at + MstpNetwork);
    b.mstpDeviceInstance = getU32(at + MstpDeviceInstance);
    b.ipDeviceInstance = getU32(at + IpDeviceInstance);
    // Only Family_Object_Type_Count counts are read, at the offsets listed in Count_Offsets; the
    // later entries of objectCounts stay zero.
    for (int t = 1; t <= Family_Object_Type_Count; ++t)
        b.objectCounts[std::size_t(t - 1)] = getU32(at + Count_Offsets[std::size_t(t - 1)]);
    b.modbusIp = octetsAt(at + ModbusIp);
    b.modbusMask = octetsAt(at + ModbusMask);
    b.modbusGateway = octetsAt(at + ModbusGateway);
    b.mstpBaudRate = getU32(at + MstpBaudRate);
    // Parity is one byte in the block, while the legacy record keeps it in 16 bits.
    b.mstpParity = getU8(at + MstpParity);
    b.deviceName = nameAt(at + DeviceName, DeviceNameLimit);
    return {b, checksumOf(image)};
}

DecodedLegacyRecord decodeLegacyRecord(QByteArrayView image)
{
    Q_ASSERT(image.size() == Parameter_Image_Size);
    using namespace image::legacy;
    const char *at = image.data();
    LegacyParameters l;
    l.mstpBaudRate = getU32(at + MstpBaudRate);
    l.mstpParity = getU16(at + MstpParity);
    l.requestTimeout = getU32(at + RequestTimeout);
    l.cycleDelay = getU32(at + CycleDelay);
    l.bacnetIp = octetsAt(at + BacnetIp);
    l.bacnetMask = octetsAt(at + BacnetMask);
    l.bacnetGateway = octetsAt(at + BacnetGateway);
    l.modbusPort = getU16(at + legacy::ModbusPort);
    l.requestCount = getU32(at + RequestCount);
    l.deviceName = nameAt(at + DeviceName, DeviceNameLimit);
    l.bacnetIpPort = getU16(at + BacnetIpPort);
    // The legacy record holds a count for every type, at offsets computed by countOffset rather
    // than listed in a table.
    for (int t = 1; t <= Object_Type_Count; ++t)
        l.objectCounts[std::size_t(t - 1)] = getU32(at + countOffset(t));
    l.ipDeviceInstance = getU32(at + IpDeviceInstance);
    l.mstpDeviceInstance = getU32(at + MstpDeviceInstance);
    l.mstpMac = getU8(at + MstpMac);
    l.mstpMaxMaster = getU8(at + MstpMaxMaster);
    l.mstpMaxInfoFrames = getU8(at + MstpMaxInfoFrames);
    l.mstpNetwork = getU16(at + MstpNetwork);
    l.modbusIp = octetsAt(at + ModbusIp);
    l.modbusMask = octetsAt(at + ModbusMask);
    l.modbusGateway = octetsAt(at + ModbusGateway);
    return {l, checksumOf(image)};
}
