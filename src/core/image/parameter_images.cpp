#include "core/image/parameter_images.h"

#include "core/access/object_types.h"
#include "core/image/image_layout.h"
#include "core/image/little_endian.h"


using namespace image;

namespace {

constexpr quint8 Kind_Byte = 0x25;
constexpr int Block_Name_Limit = 32;   // 0x644..0x663 are free of other fields
constexpr int Legacy_Name_Limit = 16;  // 0x050..0x05F, the kind byte follows

// Offsets of the object counts in the parameter block, by type number - 1.
// The block has no count for BIT STRING VALUE.
constexpr std::array<int, Family_Object_Type_Count> blockCountOffsets = {
    0x138, 0x13C, 0x144, 0x148, 0x150, 0x154, 0x158, 0x15C, 0x160, 0x164,
    0x168, 0x16C, 0x140, 0x14C, 0x170, 0x174, 0x178, 0x17C, 0x700,
};

int legacyCountOffset(int type)
{
    if (type <= 9)
        return 0x084 + 4 * (type - 1);
    if (type <= 18)
        return 0x120 + 4 * (type - 10);
    return type == 19 ? 0x264 : 0x280;
}

void putOctets(char *at, const Octets &octets)
{
    for (std::size_t i = 0; i < octets.size(); ++i)
        putU8(at + i, octets[i]);
}

// One byte per character: the low byte of each UTF-16 code unit.
void putName(char *at, const QString &name, int limit)
{
    const qsizetype n = std::min<qsizetype>(name.size(), limit);
    for (qsizetype i = 0; i < n; ++i)
        at[i] = char(name[i].unicode() & 0xFF);
}

void stampChecksum(QByteArray &image)
{
    putU32(image.data() + Checksum_Offset, imageChecksum(image));
}

using enum ParGenElement;

// The builder's own reading: a missing element or one that is no integer
// takes the device's default.
class RecordReader {
public:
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
        for (int i = 0; i < 4; ++i)
            result[std::size_t(i)] = quint8(integer(octetElement(first, i), defaults[std::size_t(i)]));
        return result;
    }

    // Without the tick the device gets 255.255.255.255: no gateway.
    Octets gateway(ParGenElement first, ParGenElement enabled) const
    {
        if (!isOne(enabled))
            return {255, 255, 255, 255};
        return octets(first, {192, 168, 0, 1});
    }

private:
    const ParGenRecord &m_record;
};

quint32 baudRateOfIndex(int index)
{
    static constexpr std::array<quint32, 6> rates = {9600, 19200, 38400, 57600, 76800, 115200};
    return index >= 0 && index < int(rates.size()) ? rates[std::size_t(index)] : 9600;
}

} // namespace

Parameters Reset_Parameters()
{
    return Parameters{};
}

Parameters Read_Parameters(const ParGenRecord &record)
{
    Parameters p = Reset_Parameters();
    ParameterBlock &block = p.block;
    LegacyParameters &legacy = p.legacy;
    const RecordReader read(record);

    const int bacnetType = read.integer(BacnetType, 0);
    p.longObjectNames = read.isOne(DescCharsLimit);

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
    return *record ? Read_Parameters(**record) : Reset_Parameters();
}

QByteArray Write_Parameter_Block(const ParameterBlock &b)
{
    QByteArray image(Parameter_Image_Size, '\0');
    char *at = image.data();
    putU32(at + 0x000, 125000);
    putU32(at + 0x004, 125000);
    putU32(at + 0x00C, 9600);
    putU16(at + 0x010, 8);
    putU32(at + 0x020, b.requestTimeout);
    putU32(at + 0x024, b.cycleDelay);
    putOctets(at + 0x028, b.bacnetIp);
    putOctets(at + 0x02C, b.bacnetMask);
    putOctets(at + 0x030, b.bacnetGateway);
    putU16(at + 0x034, 10000);
    putU16(at + 0x036, b.modbusPort);
    putU16(at + 0x038, b.modbusPort);
    putU16(at + 0x03A, b.bacnetIpPort);
    putU32(at + 0x048, b.requestCount);
    putU8(at + 0x060, Kind_Byte);
    putU32(at + 0x0C4, b.requestTableAddress);
    putU32(at + 0x0F8, b.objectTableAddress);
    putU8(at + 0x100, b.mstpMac);
    putU8(at + 0x101, b.mstpMaxMaster);
    putU8(at + 0x102, b.mstpMaxInfoFrames);
    putU16(at + 0x10E, b.mstpNetwork);
    putU32(at + 0x12C, b.mstpDeviceInstance);
    putU32(at + 0x134, b.ipDeviceInstance);
    for (int t = 1; t <= Family_Object_Type_Count; ++t)
        putU32(at + blockCountOffsets[std::size_t(t - 1)], b.objectCounts[std::size_t(t - 1)]);
    putOctets(at + 0x184, b.modbusIp);
    putOctets(at + 0x188, b.modbusMask);
    putOctets(at + 0x18C, b.modbusGateway);
    putU32(at + 0x198, b.mstpBaudRate);
    putU8(at + 0x1AA, b.mstpParity);
    for (int i = 0; i < 8; ++i)
        putU8(at + 0x1B4 + i, 8);
    putName(at + 0x644, b.deviceName, Block_Name_Limit);
    stampChecksum(image);
    return image;
}

QByteArray Write_Legacy_Record(const LegacyParameters &l)
{
    QByteArray image(Parameter_Image_Size, '\0');
    char *at = image.data();
    putU32(at + 0x000, 250000);
    putU32(at + 0x00C, l.mstpBaudRate);
    putU16(at + 0x010, 8);
    putU16(at + 0x012, l.mstpParity);
    putU32(at + 0x018, 1);
    putU32(at + 0x020, l.requestTimeout);
    putU32(at + 0x024, l.cycleDelay);
    putOctets(at + 0x028, l.bacnetIp);
    putOctets(at + 0x02C, l.bacnetMask);
    putOctets(at + 0x030, l.bacnetGateway);
    putU16(at + 0x034, 10000);
    putU16(at + 0x036, l.modbusPort);
    putU16(at + 0x038, l.modbusPort);
    putU16(at + 0x03A, 0);
    putU16(at + 0x040, 8);
    putU32(at + 0x048, l.requestCount);
    putName(at + 0x050, l.deviceName, Legacy_Name_Limit);
    putU8(at + 0x060, Kind_Byte);
    putU16(at + 0x068, l.bacnetIpPort);
    for (int t = 1; t <= Object_Type_Count; ++t)
        putU32(at + legacyCountOffset(t), l.objectCounts[std::size_t(t - 1)]);
    putU32(at + 0x0A8, l.ipDeviceInstance);
    putU32(at + 0x148, l.mstpDeviceInstance);
    putU8(at + 0x14C, l.mstpMac);
    putU8(at + 0x14D, l.mstpMaxMaster);
    putU8(at + 0x14E, l.mstpMaxInfoFrames);
    putU16(at + 0x150, l.mstpNetwork);
    putOctets(at + 0x174, l.modbusIp);
    putOctets(at + 0x178, l.modbusMask);
    putOctets(at + 0x17C, l.modbusGateway);
    putU32(at + 0x268, 0xFFFFFFFF);
    stampChecksum(image);
    return image;
}

quint32 imageChecksum(const QByteArray &image)
{
    quint32 sum = 0;
    const qsizetype end = std::min<qsizetype>(image.size(), Checksum_Offset);
    for (qsizetype i = 0; i < end; ++i)
        sum += quint8(image[i]);
    return sum;
}
