/*
 * Builds the two parameter images from one reading of a Par_Gen record. Read_Parameters fills a
 * ParameterBlock and a LegacyParameters side by side, starting from their default members and
 * overwriting a field only where BACnet_Type and the record's elements call for it. The write
 * functions then lay each structure out at its own offsets in a zeroed 2048-byte buffer, add the
 * fixed constants, and stamp the checksum last. imageChecksum is shared by the writers and the
 * decoder, so any byte changed after stamping breaks the match.
 */
#include "core/image/parameter_images.h"

#include "core/access/object_types.h"
#include "core/image/image_layout.h"
#include "core/image/little_endian.h"
#include "core/image/parameter_layout.h"


using namespace image;

namespace {

void putOctets(char *at, const Octets &octets)
{
    // The first octet goes to the lowest address.
    for (std::size_t i = 0; i < octets.size(); ++i)
        putU8(at + i, octets[i]);
}

// One byte per character: the low byte of each UTF-16 code unit.
void putName(char *at, const QString &name, int limit)
{
    // At most limit characters are written and no terminator is added; the zeroed buffer supplies
    // the padding. Example: with limit 16, a 20-character name keeps its first 16, filling the
    // field with no NUL.
    const qsizetype n = std::min<qsizetype>(name.size(), limit);
    for (qsizetype i = 0; i < n; ++i)
        at[i] = char(name[i].unicode() & 0xFF);
}

void stampChecksum(QByteArray &image)
{
    // This must follow every other write, since the sum covers all bytes before Checksum_Offset.
    putU32(image.data() + Checksum_Offset, imageChecksum(image));
}

using enum ParGenElement;

// The builder's own reading: a missing element or one that is no integer
// takes the device's default.
class RecordReader {
public:
    // Only a reference to the record is held, so the reader must not outlive it; Read_Parameters
    // uses it only within its own call.
    explicit RecordReader(const ParGenRecord &record) : m_record(record) {}

    int integer(ParGenElement element, int fallback) const { return m_record.integerOr(element, fallback); }
    bool isOne(ParGenElement element) const { return m_record.isOne(element); }

    // An empty element is an empty name; only a missing one takes the default.
    QString name(ParGenElement element) const
    {
        return m_record.text(element).value_or(QStringLiteral("devicename1"));
    }

    Octets octets(ParGenElement first, const Octets &defaults) const
    {
        Octets result;
        // Each octet is read on its own, so each missing or non-integer one takes its own default;
        // values are cut to 8 bits. Example: a cell of 300 gives 44.
        for (int i = 0; i < 4; ++i)
            result[std::size_t(i)] = quint8(integer(octetElement(first, i), defaults[std::size_t(i)]));
        return result;
    }

    // Without the tick the device gets 255.255.255.255: no gateway.
    Octets gateway(ParGenElement first, ParGenElement enabled) const
    {
        if (!isOne(enabled))
            return {255, 255, 255, 255};
        // With the gateway enabled, a missing octet takes the gateway default, not the address's
        // default.
        return octets(first, {192, 168, 0, 1});
    }

private:
    const ParGenRecord &m_record;
};

quint32 baudRateOfIndex(int index)
{
    // Any index out of range, negative ones included, gives the first rate. Example: index 3 gives
    // 57600, and index 9 gives 9600.
    return index >= 0 && index < int(Mstp_Baud_Rates.size()) ? Mstp_Baud_Rates[std::size_t(index)] : Mstp_Baud_Rates[0];
}

} // namespace

Parameters Reset_Parameters()
{
    return Parameters{};
}

Parameters Read_Parameters(const ParGenRecord &record)
{
    // Starting from the defaults means the fields of the mode not chosen keep their reset values:
    // 0 in the block, and in the legacy record 9600 baud and 1 for max master, info frames and
    // network.
    Parameters p = Reset_Parameters();
    ParameterBlock &block = p.block;
    LegacyParameters &legacy = p.legacy;
    const RecordReader read(record);

    // 0 fills the BACnet/IP fields and 1 the MS/TP fields; any other value fills neither, leaving
    // the ports, the instances and the device name at their defaults.
    const int bacnetType = read.integer(BacnetType, 0);
    p.longObjectNames = read.isOne(DescCharsLimit);

    // Each chained assignment gives both images the same value.
    block.bacnetIp = legacy.bacnetIp = read.octets(BacnetIp1, {192, 168, 0, 5});
    block.bacnetMask = legacy.bacnetMask = read.octets(BacnetMask1, {255, 255, 255, 0});
    block.bacnetGateway = legacy.bacnetGateway = read.gateway(BacnetGateway1, BacnetGatewayEnabled);

    if (bacnetType == 0) {
        block.bacnetIpPort = legacy.bacnetIpPort = quint16(read.integer(BacnetPort, 47808));
        block.deviceName = legacy.deviceName = read.name(BacnetDeviceName);
        block.ipDeviceInstance = legacy.ipDeviceInstance = quint32(read.integer(BacnetDeviceInstance, 1));
    } else if (bacnetType == 1) {
        block.mstpBaudRate = legacy.mstpBaudRate = baudRateOfIndex(read.integer(SerBaudrate, 0));
        // The device codes parity as 0 none, 2 odd; the list's index 1 is odd.
        const int parityIndex = read.integer(SerParity, 0);
        // Index 1 becomes 2; 0 and any other index pass through unchanged.
        const int parity = parityIndex == 1 ? 2 : parityIndex;
        block.mstpParity = quint8(parity);
        legacy.mstpParity = quint16(parity);
        block.mstpMac = legacy.mstpMac = quint8(read.integer(SerMac, 0));
        block.mstpMaxMaster = legacy.mstpMaxMaster = quint8(read.integer(SerMaxMaster, 1));
        block.mstpMaxInfoFrames = legacy.mstpMaxInfoFrames = quint8(read.integer(SerMaxInfoFrames, 1));
        block.mstpDeviceInstance = legacy.mstpDeviceInstance = quint32(read.integer(SerDeviceInstance, 0));
        block.mstpNetwork = legacy.mstpNetwork = quint16(read.integer(SerNetwork, 1));
        block.deviceName = legacy.deviceName = read.name(SerDeviceName);
    }

    block.modbusIp = legacy.modbusIp = read.octets(ModbusIp1, {192, 168, 0, 6});
    block.modbusMask = legacy.modbusMask = read.octets(ModbusMask1, {255, 255, 255, 0});
    block.modbusGateway = legacy.modbusGateway = read.gateway(ModbusGateway1, ModbusGatewayEnabled);

    // The Modbus fields are set whatever BACnet_Type is.
    block.modbusPort = legacy.modbusPort = quint16(read.integer(ModbusPort, 502));
    block.requestTimeout = legacy.requestTimeout = quint32(read.integer(ModbusTimeout, 1000));
    block.cycleDelay = legacy.cycleDelay = quint32(read.integer(ModbusCyclic, 100));
    return p;
}

Result<Parameters> Read_Parameters(const QString &fileParGen)
{
    const Result<std::optional<ParGenRecord>> record = readParGenRecord(fileParGen);
    if (!record)
        return record.error();
    // A missing file gives an empty record and thus the reset values, while a read error is passed
    // on.
    return *record ? Read_Parameters(**record) : Reset_Parameters();
}

QByteArray Write_Parameter_Block(const ParameterBlock &b)
{
    using namespace image::block;
    // The zeroed buffer leaves every byte that no field covers at zero, and those zeros enter the
    // checksum as zero.
    QByteArray image(Parameter_Image_Size, '\0');
    char *at = image.data();
    putU32(at + Clock1, Clock_Value);
    putU32(at + Clock2, Clock_Value);
    putU32(at + SerialRate, Serial_Rate_Value);
    putU16(at + DataBits, Data_Bits_Value);
    putU32(at + RequestTimeout, b.requestTimeout);
    putU32(at + CycleDelay, b.cycleDelay);
    putOctets(at + BacnetIp, b.bacnetIp);
    putOctets(at + BacnetMask, b.bacnetMask);
    putOctets(at + BacnetGateway, b.bacnetGateway);
    putU16(at + FixedPort, Fixed_Port_Value);
    putU16(at + block::ModbusPort, b.modbusPort);
    // Both offsets get the one port value; the decoder reads only the first.
    putU16(at + ModbusPortAgain, b.modbusPort);
    putU16(at + BacnetIpPort, b.bacnetIpPort);
    putU32(at + RequestCount, b.requestCount);
    putU8(at + KindByte, Kind_Byte);
    putU32(at + RequestTableAddress, b.requestTableAddress);
    putU32(at + ObjectTableAddress, b.objectTableAddress);
    putU8(at + MstpMac, b.mstpMac);
    putU8(at + MstpMaxMaster, b.mstpMaxMaster);
    putU8(at + MstpMaxInfoFrames, b.mstpMaxInfoFrames);
    putU16(at + MstpNetwork, b.mstpNetwork);
    putU32(at + MstpDeviceInstance, b.mstpDeviceInstance);
    putU32(at + IpDeviceInstance, b.ipDeviceInstance);
    // Only the family's types are written, so the last entry of objectCounts never reaches this
    // image.
    for (int t = 1; t <= Family_Object_Type_Count; ++t)
        putU32(at + Count_Offsets[std::size_t(t - 1)], b.objectCounts[std::size_t(t - 1)]);
    putOctets(at + ModbusIp, b.modbusIp);
    putOctets(at + ModbusMask, b.modbusMask);
    putOctets(at + ModbusGateway, b.modbusGateway);
    putU32(at + MstpBaudRate, b.mstpBaudRate);
    putU8(at + MstpParity, b.mstpParity);
    for (int i = 0; i < 8; ++i)
        putU8(at + EightBytes + i, 8);
    putName(at + DeviceName, b.deviceName, DeviceNameLimit);
    stampChecksum(image);
    return image;
}

QByteArray Write_Legacy_Record(const LegacyParameters &l)
{
    using namespace image::legacy;
    // The legacy layout uses its own offsets and constants; parity takes 16 bits, and there is a
    // count for every type.
    QByteArray image(Parameter_Image_Size, '\0');
    char *at = image.data();
    putU32(at + Clock, Clock_Value);
    putU32(at + MstpBaudRate, l.mstpBaudRate);
    putU16(at + DataBits, Data_Bits_Value);
    putU16(at + MstpParity, l.mstpParity);
    putU32(at + One, One_Value);
    putU32(at + RequestTimeout, l.requestTimeout);
    putU32(at + CycleDelay, l.cycleDelay);
    putOctets(at + BacnetIp, l.bacnetIp);
    putOctets(at + BacnetMask, l.bacnetMask);
    putOctets(at + BacnetGateway, l.bacnetGateway);
    putU16(at + FixedPort, Fixed_Port_Value);
    putU16(at + legacy::ModbusPort, l.modbusPort);
    putU16(at + ModbusPortAgain, l.modbusPort);
    putU16(at + ZeroPort, 0);
    putU16(at + DataBitsAgain, Data_Bits_Value);
    putU32(at + RequestCount, l.requestCount);
    putName(at + DeviceName, l.deviceName, DeviceNameLimit);
    putU8(at + KindByte, Kind_Byte);
    putU16(at + BacnetIpPort, l.bacnetIpPort);
    for (int t = 1; t <= Object_Type_Count; ++t)
        putU32(at + countOffset(t), l.objectCounts[std::size_t(t - 1)]);
    putU32(at + IpDeviceInstance, l.ipDeviceInstance);
    putU32(at + MstpDeviceInstance, l.mstpDeviceInstance);
    putU8(at + MstpMac, l.mstpMac);
    putU8(at + MstpMaxMaster, l.mstpMaxMaster);
    putU8(at + MstpMaxInfoFrames, l.mstpMaxInfoFrames);
    putU16(at + MstpNetwork, l.mstpNetwork);
    putOctets(at + ModbusIp, l.modbusIp);
    putOctets(at + ModbusMask, l.modbusMask);
    putOctets(at + ModbusGateway, l.modbusGateway);
    putU32(at + AllOnes, All_Ones_Value);
    stampChecksum(image);
    return image;
}

quint32 imageChecksum(const QByteArray &image)
{
    quint32 sum = 0;
    // The sum stops at Checksum_Offset or at the end of the image, whichever comes first, so the
    // checksum field never sums itself. Bytes are taken unsigned, so 0xFF adds 255, and the 32-bit
    // sum wraps modulo 2^32.
    const qsizetype end = std::min<qsizetype>(image.size(), Checksum_Offset);
    for (qsizetype i = 0; i < end; ++i)
        sum += quint8(image[i]);
    return sum;
}
