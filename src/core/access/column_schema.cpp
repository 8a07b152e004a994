/*
 * Holds the four grid descriptions as constant column tables and answers lookups into them.
 * gridSchema picks a schema by GridId, columnOf finds a column by attribute name, listItems gives
 * the fixed items of a list column, and isListItem tests a text against them. Request type lists
 * come from requestTypeItems and object type lists from readObjectTypeItems and
 * writeObjectTypeItems. The number lists are built once, on the first call that needs them.
 */
#include "core/access/column_schema.h"

#include "core/access/request_types.h"

#include "core/access/object_types.h"
#include "core/shell/comparable_text.h"

#include <array>
#include <charconv>
#include <vector>

#include <cstring>

namespace {

using enum EditorKind;
using enum ListItems;

// The index into this array is the data column that request_column and requestColumns use, so
// reordering it shifts those constants. A null defaultText makes the attribute required on
// reading. MultiplicationFactor names Operation as its legacy attribute.
constexpr GridColumn readRequestColumns[] = {
    {486, Text, None, "IP_Address", nullptr, nullptr},
    {487, Text, None, "Port", "502", nullptr},
    {488, Text, None, "Slave_ID", nullptr, nullptr},
    {489, List, ReadRequestTypes, "Type", nullptr, nullptr},
    {490, Text, None, "Address", nullptr, nullptr},
    {491, Text, None, "NPoint", nullptr, nullptr},
    {492, Text, None, "PollTime", nullptr, nullptr},
    {493, Text, None, "MaxError", nullptr, nullptr},
    {494, List, Positions, "Position", nullptr, nullptr},
    {495, List, StartBits, "Bit", nullptr, nullptr},
    {1018, CheckBox, None, "Float_Conv", "N", nullptr},
    {1019, List, Endians, "Endian", "Little", nullptr},
    {1020, Text, None, "MultiplicationFactor", "1", "Operation"},
    {1922, CheckBox, None, "Signed", "N", nullptr},
    {1298, CheckBox, None, "Swap_W", "N", nullptr},
    {496, Text, None, "Mnemonic", nullptr, nullptr},
};

// The read columns with OnChange inserted at 7 and Force_F16 at 16. Every column from MaxError on
// therefore sits one place later than in the read grid, and Mnemonic two places later. OnChange
// has no default, so it is required.
constexpr GridColumn writeRequestColumns[] = {
    {498, Text, None, "IP_Address", nullptr, nullptr},
    {499, Text, None, "Port", "502", nullptr},
    {500, Text, None, "Slave_ID", nullptr, nullptr},
    {501, List, WriteRequestTypes, "Type", nullptr, nullptr},
    {502, Text, None, "Address", nullptr, nullptr},
    {503, Text, None, "NPoint", nullptr, nullptr},
    {504, Text, None, "PollTime", nullptr, nullptr},
    {505, CheckBox, None, "OnChange", nullptr, nullptr},
    {506, Text, None, "MaxError", nullptr, nullptr},
    {507, List, Positions, "Position", nullptr, nullptr},
    {508, List, StartBits, "Bit", nullptr, nullptr},
    {1021, CheckBox, None, "Float_Conv", "N", nullptr},
    {1022, List, Endians, "Endian", "Little", nullptr},
    {1023, Text, None, "MultiplicationFactor", "1", "Operation"},
    {1923, CheckBox, None, "Signed", "N", nullptr},
    {1299, CheckBox, None, "Swap_W", "N", nullptr},
    {2339, CheckBox, None, "Force_F16", "N", nullptr},
    {509, Text, None, "Mnemonic", nullptr, nullptr},
};

// Order matches object_column: DataType 0 through Mnemonic 5. None has a default, so all six
// attributes are required.
constexpr GridColumn readObjectColumns[] = {
    {360, List, ReadObjectTypes, "Data_Type", nullptr, nullptr},
    {361, Text, None, "Eng_Unit", nullptr, nullptr},
    {362, List, Positions, "Position", nullptr, nullptr},
    {363, List, StartBits, "Bit", nullptr, nullptr},
    {364, Text, None, "Length", nullptr, nullptr},
    {365, Text, None, "Mnemonic", nullptr, nullptr},
};

constexpr GridColumn writeObjectColumns[] = {
    {367, List, WriteObjectTypes, "Data_Type", nullptr, nullptr},
    {368, Text, None, "Eng_Unit", nullptr, nullptr},
    {369, List, Positions, "Position", nullptr, nullptr},
    {370, List, StartBits, "Bit", nullptr, nullptr},
    {371, Text, None, "Length", nullptr, nullptr},
    {372, Text, None, "Mnemonic", nullptr, nullptr},
};

// Entries must stay in GridId order because gridSchema indexes this array by the enum's value. The
// key column is the IP address for requests and Data_Type for objects.
constexpr GridSchema schemas[] = {
    {GridId::ModbusRead, "Modbus_Read", "Modbus Read", 483, 485, request_column::Ip, readRequestColumns},
    {GridId::ModbusWrite, "Modbus_Write", "Modbus Write", 484, 497, request_column::Ip, writeRequestColumns},
    {GridId::BacnetRead, "BACnet_in_Read", "BACnet in Read", 357, 359, object_column::DataType, readObjectColumns},
    {GridId::BacnetWrite, "BACnet_in_Write", "BACnet in Write", 358, 366, object_column::DataType, writeObjectColumns},
};

// Builds the decimal texts "0" to count-1. std::to_chars writes no terminator, so each length
// comes from the returned end pointer, and 12 chars hold any int. Count 8 gives the Start Bit list
// "0".."7"; Data_Area_Size gives "0".."1438".
QStringList numberTexts(int count)
{
    QStringList texts(count);
    for (int i = 0; i < count; ++i) {
        char digits[12];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, i);
        texts[i] = QString::fromLatin1(digits, end.ptr - digits);
    }
    return texts;
}

} // namespace

// An exact, case-sensitive comparison of attribute names; the first matching column wins.
int GridSchema::columnOf(const char *attribute) const
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (std::strcmp(columns[c].attribute, attribute) == 0)
            return int(c);
    }
    return -1;
}

const GridSchema &gridSchema(GridId id)
{
    return schemas[std::size_t(id)];
}

// The function-local statics are built on the first call and live for the program, so the returned
// references stay valid. The final return covers a value outside the enumerators.
const QStringList &listItems(ListItems items)
{
    static const QStringList none;
    static const QStringList positions = numberTexts(Data_Area_Size);
    static const QStringList startBits = numberTexts(8);
    static const QStringList endians = {QStringLiteral("Little"), QStringLiteral("Big")};
    switch (items) {
    case None: return none;
    case ReadRequestTypes: return requestTypeItems(GridId::ModbusRead);
    case WriteRequestTypes: return requestTypeItems(GridId::ModbusWrite);
    case Positions: return positions;
    case StartBits: return startBits;
    case Endians: return endians;
    case ReadObjectTypes: return readObjectTypeItems();
    case WriteObjectTypes: return writeObjectTypeItems();
    }
    return none;
}

bool isListItem(ListItems items, QStringView text)
{
    // An item as the lists write it is the usual case.
    for (const QString &item : listItems(items)) {
        if (text == item)
            return true;
    }
    // Upper-case forms of the items, made once.
    static const std::array<std::vector<QByteArray>, 8> upper = [] {
        std::array<std::vector<QByteArray>, 8> forms;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            for (const QString &item : listItems(ListItems(i)))
                forms[i].push_back(item.toUpper().toLatin1());
        }
        return forms;
    }();
    // Reached only when no exact match was found. The trimmed, case-blind comparison then accepts
    // forms such as " little ".
    for (const QByteArray &form : upper[std::size_t(items)]) {
        if (comparableEquals(text, QLatin1StringView(form)))
            return true;
    }
    return false;
}

bool isBitRequest(GridId grid, const QString &type)
{
    // Null when the type names no request type of that grid, so an unknown type counts as
    // registers, not bits.
    const RequestType *kind = requestTypeNamed(grid, type);
    return kind && kind->bits;
}

const RequestColumns &requestColumns(GridId id)
{
    // Column numbers from the tables above. For example, position is 8 in the read grid and 9 in
    // the write grid; -1 marks OnChange and Force_F16, which the read grid lacks.
    static constexpr RequestColumns read{-1, 7, 8, 9, 10, 11, 12, 13, 14, -1, 15};
    static constexpr RequestColumns write{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    return id == GridId::ModbusWrite ? write : read;
}
