/*
 * Names each ParGenElement once through a table indexed by the enum, and captures the child texts
 * of a Par_Gen element into an array of optionals. readParGenRecord separates a missing file
 * (empty optional) from an unreadable or malformed one (error). Get_Type_BACnet and
 * longObjectNamesOf fold both of those cases into their own default.
 */
#include "core/communication/par_gen_record.h"

#include "core/shell/integer_parse.h"
#include "core/shell/xml_file.h"

#include <QFileInfo>

namespace {

// Must hold the names in exactly the enum's order, since elementName and fromRoot index it by the
// enum value; a swapped entry would read and write the wrong element.
constexpr std::array<const char *, Par_Gen_Element_Count> names = {
    "BACnet_IP1", "BACnet_IP2", "BACnet_IP3", "BACnet_IP4",
    "BACnet_SM1", "BACnet_SM2", "BACnet_SM3", "BACnet_SM4",
    "BACnet_GAT1", "BACnet_GAT2", "BACnet_GAT3", "BACnet_GAT4",
    "BACnet_EN_GAT", "BACnet_PORT", "BACnet_NAME_STA", "BACnet_DEV_IDE",
    "BACnet_Desc_Chars_Limit", "BACnet_EN_BBMD", "BACnet_EN_FDR", "BACnet_Type",
    "BACnet_Ser_Baudrate", "BACnet_Ser_Parity", "BACnet_Ser_ID", "BACnet_Ser_NAME_STA", "BACnet_Ser_Max_Master",
    "BACnet_Ser_Max_Info_Frames", "BACnet_Ser_DEV_IDE", "BACnet_Ser_Network",
    "Modbus_TCP_Master_IP1", "Modbus_TCP_Master_IP2", "Modbus_TCP_Master_IP3", "Modbus_TCP_Master_IP4",
    "Modbus_TCP_Master_SM1", "Modbus_TCP_Master_SM2", "Modbus_TCP_Master_SM3", "Modbus_TCP_Master_SM4",
    "Modbus_TCP_Master_GAT1", "Modbus_TCP_Master_GAT2", "Modbus_TCP_Master_GAT3", "Modbus_TCP_Master_GAT4",
    "Modbus_TCP_Master_EN_GAT", "ModbusTCPM_PORT", "ModbusTCPM_TIMEOUT", "ModbusTCPM_CYCLIC",
};

} // namespace

const char *elementName(ParGenElement element)
{
    return names[std::size_t(element)];
}

ParGenRecord ParGenRecord::fromRoot(pugi::xml_node record)
{
    ParGenRecord r;
    // A null node gives a record in which every element is missing.
    if (!record)
        return r;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // child() finds the first element of that name, so later duplicates are ignored.
        if (const pugi::xml_node n = record.child(names[i]))
            r.m_texts[i] = toQString(n.text().get());
    }
    return r;
}

int ParGenRecord::integerOr(ParGenElement element, int fallback) const
{
    const std::optional<QString> &t = text(element);
    // Missing and non-integer text both give the fallback; "abc" with fallback -1 gives -1.
    return t ? parseIntegerOr(*t, fallback) : fallback;
}

bool ParGenRecord::isOne(ParGenElement element) const
{
    const std::optional<QString> &t = text(element);
    // Compared exactly, so " 1" or "01" count as unticked.
    return t && *t == u"1";
}

Result<std::optional<ParGenRecord>> readParGenRecord(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::optional<ParGenRecord>();
    const Result<XmlDocument> doc = loadXmlFile(path);
    if (!doc)
        return doc.error();
    return std::optional<ParGenRecord>(ParGenRecord::fromRoot(rootElement(**doc)));
}

int Get_Type_BACnet(const QString &fileParGen)
{
    const Result<std::optional<ParGenRecord>> record = readParGenRecord(fileParGen);
    // Both a read error and a missing file give 0. Any integer in the file is returned as is,
    // without the list bound that parGenFromRecord applies.
    if (!record || !*record)
        return 0;
    return (*record)->integerOr(ParGenElement::BacnetType, 0);
}

bool longObjectNamesOf(const QString &fileParGen)
{
    const Result<std::optional<ParGenRecord>> record = readParGenRecord(fileParGen);
    // Errors, missing files and missing elements all give false.
    return record && *record && (*record)->isOne(ParGenElement::DescCharsLimit);
}
