/*
 * Converts between a parsed ParGenRecord and the dialog's ParGen, and writes ParGen.xml back.
 * Reading goes through FieldReader, which applies each present element on its own, so any missing
 * or unusable element keeps the ParGen default. Writing builds a pugixml document with a Par_Gen
 * root, appends the elements in the fixed order named by ParGenElement, adds the version comment
 * after the root, and replaces the file atomically. The description limit is read once into both
 * boxes and written once, at the place the selected mode uses.
 */
#include "core/communication/par_gen_file.h"

#include "core/shell/product.h"
#include "core/shell/save_leftovers.h"
#include "core/shell/xml_file.h"

#include <QFileInfo>

namespace {

using enum ParGenElement;

// Ticks are stored as "1" or "0"; the reader counts only "1" as ticked, so a saved tick reads back
// unchanged.
QString flag(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// Applies what the record holds; a missing element keeps the field's default.
class FieldReader {
public:
    explicit FieldReader(const ParGenRecord &record) : m_record(record) {}

    // An empty element sets the field to the empty text; only a missing element leaves the field
    // alone.
    void text(ParGenElement element, QString &field) const
    {
        if (const std::optional<QString> &t = m_record.text(element))
            field = *t;
    }

    // Fills octets[0..3] from four consecutive elements: BacnetIp1 reads BACnet_IP1 to BACnet_IP4
    // into ip. Each octet is applied independently, so a file with only BACnet_IP3 changes just
    // ip[2].
    void octets(ParGenElement first, ParGen::Octets &octets) const
    {
        for (int i = 0; i < 4; ++i)
            text(octetElement(first, i), octets[std::size_t(i)]);
    }

    void tick(ParGenElement element, bool &field) const
    {
        // A present element always overwrites the field, so "0", "yes" or an empty element untick
        // a default that was ticked.
        if (m_record.has(element))
            field = m_record.isOne(element);
    }

    // An index outside the list keeps the default too: the list could not
    // show it, and writing it back would store -1.
    void index(ParGenElement element, int &field, std::size_t itemCount) const
    {
        // The fallback -1 stands for missing or non-integer text, and the bound check then rejects
        // it. For example, BACnet_Type "2" against two items fails 2 < 2, so the default 0 stays.
        const int index = m_record.integerOr(element, -1);
        if (index >= 0 && std::size_t(index) < itemCount)
            field = index;
    }

private:
    // Refers to the caller's record, so a FieldReader must not outlive it.
    const ParGenRecord &m_record;
};

void appendText(pugi::xml_node record, ParGenElement element, const QString &text)
{
    appendTextElement(record, elementName(element), text);
}

void appendOctets(pugi::xml_node record, ParGenElement first, const ParGen::Octets &octets)
{
    for (int i = 0; i < 4; ++i)
        appendText(record, octetElement(first, i), octets[std::size_t(i)]);
}

} // namespace

ParGen parGenFromRecord(const ParGenRecord &record)
{
    ParGen p;
    const FieldReader r(record);
    r.octets(BacnetIp1, p.ip);
    r.octets(BacnetMask1, p.mask);
    r.octets(BacnetGateway1, p.gateway);
    r.tick(BacnetGatewayEnabled, p.gatewayEnabled);
    r.text(BacnetPort, p.port);
    r.text(BacnetDeviceName, p.deviceName);
    r.text(BacnetDeviceInstance, p.deviceInstance);
    // Both boxes show the first description-limit element, wherever it stands.
    r.tick(DescCharsLimit, p.ipDescLimit);
    // Copied after the read so both boxes start equal. Placed above the tick call, it would copy
    // the default instead.
    p.mstpDescLimit = p.ipDescLimit;
    r.tick(EnableBbmd, p.enableBbmd);
    r.tick(AcceptFdr, p.acceptFdr);
    // The list sizes bound the accepted indices: BACnet_Type 0..1, baud rate 0..5 and parity 0..2.
    r.index(BacnetType, p.bacnetType, bacnetTypeItems().size());
    r.index(SerBaudrate, p.serBaudrate, baudrateItems().size());
    r.index(SerParity, p.serParity, parityItems().size());
    r.text(SerMac, p.serMac);
    r.text(SerDeviceName, p.serDeviceName);
    r.text(SerMaxMaster, p.serMaxMaster);
    r.text(SerMaxInfoFrames, p.serMaxInfoFrames);
    r.text(SerDeviceInstance, p.serDeviceInstance);
    r.text(SerNetwork, p.serNetwork);

    r.octets(ModbusIp1, p.modbusIp);
    r.octets(ModbusMask1, p.modbusMask);
    r.octets(ModbusGateway1, p.modbusGateway);
    r.tick(ModbusGatewayEnabled, p.modbusGatewayEnabled);
    r.text(ModbusPort, p.modbusPort);
    r.text(ModbusTimeout, p.modbusTimeout);
    r.text(ModbusCyclic, p.modbusCyclic);
    return p;
}

Result<ParGen> readParGen(const QString &path)
{
    const Result<std::optional<ParGenRecord>> record = readParGenRecord(path);
    // A read or parse error is passed on, never replaced by defaults.
    if (!record)
        return record.error();
    // Only an absent file gives a default-constructed ParGen; a present one goes through
    // parGenFromRecord.
    return *record ? parGenFromRecord(**record) : ParGen{};
}

QByteArray serializeParGen(const ParGen &p)
{
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("Par_Gen");
    // Appended to the document, not to r, so the comment follows Par_Gen as a sibling even though
    // r's children are added afterwards.
    doc.append_child(pugi::node_comment).set_value(toUtf8(product::versionComment()).c_str());

    appendOctets(r, BacnetIp1, p.ip);
    appendOctets(r, BacnetMask1, p.mask);
    appendOctets(r, BacnetGateway1, p.gateway);
    appendText(r, BacnetGatewayEnabled, flag(p.gatewayEnabled));
    appendText(r, BacnetPort, p.port);
    appendText(r, BacnetDeviceName, p.deviceName);
    appendText(r, BacnetDeviceInstance, p.deviceInstance);
    // In BACnet/IP mode the limit comes from ipDescLimit, after BACnet_DEV_IDE. The matching
    // branch below covers MS/TP mode, so exactly one DescCharsLimit element is written.
    if (!isMstpMode(p))
        appendText(r, DescCharsLimit, flag(p.ipDescLimit));
    appendText(r, EnableBbmd, flag(p.enableBbmd));
    appendText(r, AcceptFdr, flag(p.acceptFdr));
    // List fields are written as plain index numbers, which FieldReader::index reads back within
    // the same bounds.
    appendText(r, BacnetType, QString::number(p.bacnetType));
    appendText(r, SerBaudrate, QString::number(p.serBaudrate));
    appendText(r, SerParity, QString::number(p.serParity));
    appendText(r, SerMac, p.serMac);
    appendText(r, SerDeviceName, p.serDeviceName);
    appendText(r, SerMaxMaster, p.serMaxMaster);
    appendText(r, SerMaxInfoFrames, p.serMaxInfoFrames);
    appendText(r, SerDeviceInstance, p.serDeviceInstance);
    appendText(r, SerNetwork, p.serNetwork);
    if (isMstpMode(p))
        appendText(r, DescCharsLimit, flag(p.mstpDescLimit));

    appendOctets(r, ModbusIp1, p.modbusIp);
    appendOctets(r, ModbusMask1, p.modbusMask);
    appendOctets(r, ModbusGateway1, p.modbusGateway);
    appendText(r, ModbusGatewayEnabled, flag(p.modbusGatewayEnabled));
    appendText(r, ModbusPort, p.modbusPort);
    appendText(r, ModbusTimeout, p.modbusTimeout);
    appendText(r, ModbusCyclic, p.modbusCyclic);
    return serializeXml(doc);
}

Result<void> writeParGen(const ParGen &parGen, const QString &path)
{
    // On failure the error is returned before the leftover cleanup, so cleanup runs only after a
    // successful replace.
    if (Result<void> failed = writeFileAtomically(path, serializeParGen(parGen)); !failed.ok())
        return failed;
    // A save killed before its rename left its temporary file for good.
    removeProjectSaveLeftovers(QFileInfo(path).absolutePath());
    return {};
}
