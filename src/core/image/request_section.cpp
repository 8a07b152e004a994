#include "core/image/request_section.h"

#include "core/image/image_layout.h"
#include "core/image/little_endian.h"
#include "core/image/table_rows.h"

#include "core/shell/decimal.h"
#include "core/shell/integer_parse.h"

using namespace image;

namespace {

constexpr const char *Editor = "Set Modbus Access";

// "A.B.C.D": the text up to each of the first three points is an octet,
// the rest the fourth; blanks around an octet are allowed, wider values
// keep their low byte.
std::optional<quint32> ipAddressValue(QStringView text)
{
    quint32 value = 0;
    for (int octet = 0; octet < 4; ++octet) {
        QStringView part = text;
        if (octet < 3) {
            const qsizetype dot = text.indexOf(u'.');
            if (dot < 0)
                return std::nullopt;
            part = text.left(dot);
            text = text.mid(dot + 1);
        }
        const std::optional<int> n = parseInteger(part.trimmed());
        if (!n)
            return std::nullopt;
        value = (value << 8) | quint8(*n);
    }
    return value;
}

enum class RequestType { Coils, Inputs, HoldingRegisters, InputRegisters, Other };

RequestType requestType(pugi::xml_attribute type)
{
    if (comparableEquals(type, QLatin1StringView("COIL STATUS")))
        return RequestType::Coils;
    if (comparableEquals(type, QLatin1StringView("INPUT STATUS")))
        return RequestType::Inputs;
    if (comparableEquals(type, QLatin1StringView("HOLDING REGISTER")))
        return RequestType::HoldingRegisters;
    if (comparableEquals(type, QLatin1StringView("INPUT REGISTER")))
        return RequestType::InputRegisters;
    return RequestType::Other;
}

quint8 readFunctionCode(RequestType type)
{
    switch (type) {
    case RequestType::Coils: return 1;
    case RequestType::Inputs: return 2;
    case RequestType::HoldingRegisters: return 3;
    case RequestType::InputRegisters: return 4;
    case RequestType::Other: break;
    }
    return 0;
}

// Single or multiple write by the number of points; Force_F16 makes a
// single write a multiple one.
quint8 writeFunctionCode(RequestType type, int points, bool forceMultiple)
{
    const bool single = points == 1 && !forceMultiple;
    if (type == RequestType::Coils)
        return single ? 5 : 15;
    if (type == RequestType::HoldingRegisters)
        return single ? 6 : 16;
    return 0;
}

// Reads the attributes in the order the editor writes them.
ModbusRequest readRequest(RowReader &row, bool isWrite, QChar decimalMark)
{
    ModbusRequest q;
    if (const pugi::xml_attribute ip = row.requiredAttribute("IP_Address")) {
        const QString text = attributeText(ip);
        if (const std::optional<quint32> value = ipAddressValue(text))
            q.ipAddress = *value;
        else
            row.fail(QStringLiteral("IP_Address \"%1\" is not an address A.B.C.D of four integers").arg(text));
    }
    q.port = quint16(attributeInteger(row.attribute("Port")).value_or(502));
    q.slaveId = quint8(row.requiredInteger("Slave_ID"));
    const RequestType type = requestType(row.attribute("Type"));
    q.address = quint16(row.requiredInteger("Address"));
    const int points = row.requiredInteger("NPoint");
    q.points = quint16(points);
    q.pollTime = quint32(row.requiredInteger("PollTime"));
    if (isWrite && isYes(row.attribute("OnChange")))
        q.options |= Option_Send_On_Change;
    q.maxError = quint32(row.requiredInteger("MaxError"));
    q.position = quint16(row.requiredInteger("Position"));
    // Register requests may leave Start Bit empty.
    q.bit = quint16(attributeInteger(row.attribute("Bit")).value_or(0));

    if (isYes(row.attribute("Float_Conv"))) {
        q.flags |= Flag_Float;
        // The editor shows a missing Endian as "Little".
        const pugi::xml_attribute endian = row.attribute("Endian");
        if (!endian || comparableEquals(endian, QLatin1StringView("LITTLE")))
            q.flags |= Flag_Little_Endian;
        // Files of older releases name a scale choice instead of a factor.
        const pugi::xml_attribute factor = row.attribute("MultiplicationFactor");
        const pugi::xml_attribute operation = row.attribute("Operation");
        const QString factorText = operation ? Scale_To_Factor(attributeText(operation))
                                   : factor  ? attributeText(factor)
                                             : QStringLiteral("1");
        Parse_Float(factorText, decimalMark, q.factor);  // 1.0 when it is no number
    }
    if (isYes(row.attribute("Signed")))
        q.flags |= Flag_Signed;
    if (isYes(row.attribute("Swap_W")))
        q.options |= Option_Swap_Words;

    if (isWrite) {
        q.functionCode = writeFunctionCode(type, points, isYes(row.attribute("Force_F16")));
    } else {
        q.functionCode = readFunctionCode(type);
        q.dataByteCount = q.functionCode == 1 || q.functionCode == 2 ? quint8((qint64(points) + 7) / 8)
                                                                     : quint8(2 * (points & 0xFF));
    }
    return q;
}

struct Section {
    const char *element;
    const char *grid;
    bool isWrite;
};

constexpr Section sections[] = {
    {"Modbus_Read", "Modbus Read", false},
    {"Modbus_Write", "Modbus Write", true},
};

} // namespace

Result<std::vector<ModbusRequest>> Fill_Requests(pugi::xml_node root, QChar decimalMark)
{
    int total = 0;
    for (const Section &section : sections) {
        const pugi::xml_node rows = root.child(section.element);
        if (!rows)
            return missingSectionError(Modbus_Access_File, section.element, Editor);
        total += elementCount(rows);
    }
    if (total > Request_Slots) {
        return Error{QStringLiteral("%1: %2 requests do not fit the device's %3 request slots; "
                                    "remove requests in %4.")
                         .arg(QLatin1StringView(Modbus_Access_File))
                         .arg(total)
                         .arg(Request_Slots)
                         .arg(QLatin1StringView(Editor))};
    }

    std::vector<ModbusRequest> requests;
    requests.reserve(std::size_t(total));
    for (const Section &section : sections) {
        int r = 0;
        for (pugi::xml_node node = root.child(section.element).first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            ++r;
            RowReader row(node, RowPlace{Modbus_Access_File, section.element, section.grid, Editor, GridRow{r}});
            ModbusRequest request = readRequest(row, section.isWrite, decimalMark);
            if (row.failure())
                return *row.failure();
            requests.push_back(request);
        }
    }
    return requests;
}

QByteArray Write_Request_Section(const std::vector<ModbusRequest> &requests, RequestLayout layout)
{
    QByteArray bytes(Request_Section_Size, '\0');
    const int flagOffset = layout == RequestLayout::Legacy ? 29 : 28;
    for (int s = 0; s < Request_Slots; ++s) {
        char *slot = bytes.data() + qsizetype(s) * Request_Slot_Size;
        if (s >= int(requests.size())) {
            putF32(slot + 20, 1.0f);
            continue;
        }
        const ModbusRequest &q = requests[std::size_t(s)];
        putU16(slot + 0, q.position);
        putU16(slot + 2, q.bit);
        putU32(slot + 4, q.pollTime);
        putU8(slot + 8, q.slaveId);
        putU8(slot + 9, q.functionCode);
        putU16(slot + 10, q.address);
        putU16(slot + 12, q.points);
        putU16(slot + 14, q.port);
        putU32(slot + 16, q.ipAddress);
        putF32(slot + 20, q.factor);
        putU32(slot + 24, q.maxError);
        putU8(slot + flagOffset, q.flags);
        putU8(slot + 30, q.dataByteCount);
        putU8(slot + 31, q.options);
    }
    return bytes;
}
