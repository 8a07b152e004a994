#pragma once

#include "core/shell/result.h"

#include <QString>

#include <pugixml.hpp>

#include <array>
#include <optional>

// The elements of ParGen.xml, named once, in the order the file lists them
// (the description limit at its BACnet/IP place), and the one reading of the
// file that every user shares: the dialog, the image builder, the EDE export,
// the object table's long-name setting and the main window's BACnet type.
// Each user applies its own defaults to what is missing.

enum class ParGenElement : int {
    BacnetIp1, BacnetIp2, BacnetIp3, BacnetIp4,
    BacnetMask1, BacnetMask2, BacnetMask3, BacnetMask4,
    BacnetGateway1, BacnetGateway2, BacnetGateway3, BacnetGateway4,
    BacnetGatewayEnabled, BacnetPort, BacnetDeviceName, BacnetDeviceInstance,
    DescCharsLimit, EnableBbmd, AcceptFdr, BacnetType,
    SerBaudrate, SerParity, SerMac, SerDeviceName, SerMaxMaster, SerMaxInfoFrames, SerDeviceInstance, SerNetwork,
    ModbusIp1, ModbusIp2, ModbusIp3, ModbusIp4,
    ModbusMask1, ModbusMask2, ModbusMask3, ModbusMask4,
    ModbusGateway1, ModbusGateway2, ModbusGateway3, ModbusGateway4,
    ModbusGatewayEnabled, ModbusPort, ModbusTimeout, ModbusCyclic,
};
inline constexpr int Par_Gen_Element_Count = int(ParGenElement::ModbusCyclic) + 1;

const char *elementName(ParGenElement element);
// The i-th octet element of a group of four (first = ...1).
inline ParGenElement octetElement(ParGenElement first, int i)
{
    return ParGenElement(int(first) + i);
}

// The texts of the record's elements as the file holds them; an element that
// is missing has no text (an empty element has the empty text).
class ParGenRecord {
public:
    ParGenRecord() = default;
    // The elements under the document's first element (the first of each name).
    static ParGenRecord fromRoot(pugi::xml_node record);

    const std::optional<QString> &text(ParGenElement element) const { return m_texts[std::size_t(element)]; }
    bool has(ParGenElement element) const { return text(element).has_value(); }
    // The element read as an integer; the fallback when missing or no integer.
    int integerOr(ParGenElement element, int fallback) const;
    // Ticked: the text is exactly "1".
    bool isOne(ParGenElement element) const;

private:
    std::array<std::optional<QString>, Par_Gen_Element_Count> m_texts;
};

// The record of a ParGen.xml; none when the file does not exist. A file that
// cannot be read or is not well-formed gives its error, never defaults.
Result<std::optional<ParGenRecord>> readParGenRecord(const QString &path);

// BACnet_Type: 0 is BACnet/IP mode, 1 MS/TP mode; 0 when the file, the
// element or an integer is missing, or the file cannot be read.
int Get_Type_BACnet(const QString &fileParGen);

// Long object names: BACnet_Desc_Chars_Limit is exactly "1". Off when the
// file or the element is missing or the file cannot be read.
bool longObjectNamesOf(const QString &fileParGen);
