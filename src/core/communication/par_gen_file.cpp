#include "core/communication/par_gen_file.h"

#include "core/shell/integer_parse.h"
#include "core/shell/product.h"
#include "core/shell/xml_file.h"

#include <QFileInfo>

#include <string>

namespace {

std::string octetName(const char *prefix, std::size_t i)
{
    return prefix + std::to_string(i + 1);
}

QString flag(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

void readText(pugi::xml_node record, const char *name, QString &field)
{
    if (const pugi::xml_node n = record.child(name))
        field = toQString(n.text().get());
}

void readOctets(pugi::xml_node record, const char *prefix, ParGen::Octets &octets)
{
    for (std::size_t i = 0; i < octets.size(); ++i)
        readText(record, octetName(prefix, i).c_str(), octets[i]);
}

void readTick(pugi::xml_node record, const char *name, bool &field)
{
    if (const pugi::xml_node n = record.child(name))
        field = std::string_view(n.text().get()) == "1";
}

// An index outside the list keeps the default too: the list could not show
// it, and writing it back would store -1.
void readIndex(pugi::xml_node record, const char *name, int &field, std::size_t itemCount)
{
    if (const pugi::xml_node n = record.child(name)) {
        const std::optional<int> index = parseInteger(toQString(n.text().get()));
        if (index && *index >= 0 && std::size_t(*index) < itemCount)
            field = *index;
    }
}

void writeOctets(pugi::xml_node record, const char *prefix, const ParGen::Octets &octets)
{
    for (std::size_t i = 0; i < octets.size(); ++i)
        appendTextElement(record, octetName(prefix, i).c_str(), octets[i]);
}

} // namespace

ParGen parGenFromDocument(const pugi::xml_document &doc)
{
    ParGen p;
    const pugi::xml_node r = rootElement(doc);
    if (!r)
        return p;

    readOctets(r, "BACnet_IP", p.ip);
    readOctets(r, "BACnet_SM", p.mask);
    readOctets(r, "BACnet_GAT", p.gateway);
    readTick(r, "BACnet_EN_GAT", p.gatewayEnabled);
    readText(r, "BACnet_PORT", p.port);
    readText(r, "BACnet_NAME_STA", p.deviceName);
    readText(r, "BACnet_DEV_IDE", p.deviceInstance);
    // Both boxes show the first description-limit element, wherever it stands.
    readTick(r, "BACnet_Desc_Chars_Limit", p.ipDescLimit);
    p.mstpDescLimit = p.ipDescLimit;
    readTick(r, "BACnet_EN_BBMD", p.enableBbmd);
    readTick(r, "BACnet_EN_FDR", p.acceptFdr);
    readIndex(r, "BACnet_Type", p.bacnetType, bacnetTypeItems().size());
    readIndex(r, "BACnet_Ser_Baudrate", p.serBaudrate, baudrateItems().size());
    readIndex(r, "BACnet_Ser_Parity", p.serParity, parityItems().size());
    readText(r, "BACnet_Ser_ID", p.serMac);
    readText(r, "BACnet_Ser_NAME_STA", p.serDeviceName);
    readText(r, "BACnet_Ser_Max_Master", p.serMaxMaster);
    readText(r, "BACnet_Ser_Max_Info_Frames", p.serMaxInfoFrames);
    readText(r, "BACnet_Ser_DEV_IDE", p.serDeviceInstance);
    readText(r, "BACnet_Ser_Network", p.serNetwork);

    readOctets(r, "Modbus_TCP_Master_IP", p.modbusIp);
    readOctets(r, "Modbus_TCP_Master_SM", p.modbusMask);
    readOctets(r, "Modbus_TCP_Master_GAT", p.modbusGateway);
    readTick(r, "Modbus_TCP_Master_EN_GAT", p.modbusGatewayEnabled);
    readText(r, "ModbusTCPM_PORT", p.modbusPort);
    readText(r, "ModbusTCPM_TIMEOUT", p.modbusTimeout);
    readText(r, "ModbusTCPM_CYCLIC", p.modbusCyclic);
    return p;
}

Result<ParGen> readParGen(const QString &path)
{
    if (!QFileInfo::exists(path))
        return ParGen{};
    const Result<XmlDocument> doc = loadXmlFile(path);
    if (!doc)
        return doc.error();
    return parGenFromDocument(**doc);
}

QByteArray serializeParGen(const ParGen &p)
{
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("Par_Gen");
    doc.append_child(pugi::node_comment).set_value(toUtf8(product::versionComment()).c_str());

    writeOctets(r, "BACnet_IP", p.ip);
    writeOctets(r, "BACnet_SM", p.mask);
    writeOctets(r, "BACnet_GAT", p.gateway);
    appendTextElement(r, "BACnet_EN_GAT", flag(p.gatewayEnabled));
    appendTextElement(r, "BACnet_PORT", p.port);
    appendTextElement(r, "BACnet_NAME_STA", p.deviceName);
    appendTextElement(r, "BACnet_DEV_IDE", p.deviceInstance);
    if (!isMstpMode(p))
        appendTextElement(r, "BACnet_Desc_Chars_Limit", flag(p.ipDescLimit));
    appendTextElement(r, "BACnet_EN_BBMD", flag(p.enableBbmd));
    appendTextElement(r, "BACnet_EN_FDR", flag(p.acceptFdr));
    appendTextElement(r, "BACnet_Type", QString::number(p.bacnetType));
    appendTextElement(r, "BACnet_Ser_Baudrate", QString::number(p.serBaudrate));
    appendTextElement(r, "BACnet_Ser_Parity", QString::number(p.serParity));
    appendTextElement(r, "BACnet_Ser_ID", p.serMac);
    appendTextElement(r, "BACnet_Ser_NAME_STA", p.serDeviceName);
    appendTextElement(r, "BACnet_Ser_Max_Master", p.serMaxMaster);
    appendTextElement(r, "BACnet_Ser_Max_Info_Frames", p.serMaxInfoFrames);
    appendTextElement(r, "BACnet_Ser_DEV_IDE", p.serDeviceInstance);
    appendTextElement(r, "BACnet_Ser_Network", p.serNetwork);
    if (isMstpMode(p))
        appendTextElement(r, "BACnet_Desc_Chars_Limit", flag(p.mstpDescLimit));

    writeOctets(r, "Modbus_TCP_Master_IP", p.modbusIp);
    writeOctets(r, "Modbus_TCP_Master_SM", p.modbusMask);
    writeOctets(r, "Modbus_TCP_Master_GAT", p.modbusGateway);
    appendTextElement(r, "Modbus_TCP_Master_EN_GAT", flag(p.modbusGatewayEnabled));
    appendTextElement(r, "ModbusTCPM_PORT", p.modbusPort);
    appendTextElement(r, "ModbusTCPM_TIMEOUT", p.modbusTimeout);
    appendTextElement(r, "ModbusTCPM_CYCLIC", p.modbusCyclic);
    return serializeXml(doc);
}

Status writeParGen(const ParGen &parGen, const QString &path)
{
    return writeFileAtomically(path, serializeParGen(parGen));
}
