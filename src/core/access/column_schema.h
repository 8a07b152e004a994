#pragma once

#include <QStringList>

#include <span>

// One description per grid of the two access files. The reader, the writer,
// the grid headers, the delegates, the validation and the image builder all
// take their columns from here, so a column is added or renamed in one place.

enum class GridId { ModbusRead, ModbusWrite, BacnetRead, BacnetWrite };

enum class EditorKind { Text, List, CheckBox };

// The fixed items of a list column.
enum class ListItems { None, ReadRequestTypes, WriteRequestTypes, Positions, StartBits, Endians, ReadObjectTypes, WriteObjectTypes };

struct GridColumn {
    int headerEntry;               // catalogue entry of the header cell
    EditorKind editor;
    ListItems items;
    const char *attribute;         // XML attribute of the row element
    const char *defaultText;       // taken when the attribute is missing; nullptr: required
    const char *legacyAttribute;   // read instead when present, through Scale_To_Factor
};

struct GridSchema {
    GridId id;
    const char *section;           // XML element holding the rows: "Modbus_Read"
    const char *title;             // as messages name the grid: "Modbus Read"
    int titleEntry;                // the same as a catalogue entry, in the user's language
    int rowNumberHeaderEntry;      // header of the row-number column
    int keyColumn;                 // the cell whose emptiness ends the table
    std::span<const GridColumn> columns;

    int columnCount() const { return int(columns.size()); }
    // The column of an attribute; -1 when the grid has none.
    int columnOf(const char *attribute) const;
};

const GridSchema &gridSchema(GridId id);

// The items a list column offers, in order. Position lists hold "0".."1438".
const QStringList &listItems(ListItems items);

// Whether a text names one of a list's items in the shared comparison
// (trimmed, any letter case), as the builder reads it.
bool isListItem(ListItems items, QStringView text);

// The byte areas both tables address: positions 0..1438.
inline constexpr int Data_Area_Size = 1439;

// Data columns of the grids, by what they hold (0 is the first column after
// the row numbers).
namespace request_column {
inline constexpr int Ip = 0, Port = 1, SlaveId = 2, Type = 3, Address = 4, NPoint = 5, PollTime = 6;
} // namespace request_column

// The read and write request grids differ from PollTime on: the write grid has
// On Change after it and Force F16 before the Mnemonic.
struct RequestColumns {
    int onChange;   // -1 in the read grid
    int maxError;
    int position;
    int startBit;
    int floatConv;
    int endian;
    int factor;
    int signedValue;
    int swapWords;
    int forceF16;   // -1 in the read grid
    int mnemonic;
};
const RequestColumns &requestColumns(GridId id);

// Whether a request of a grid reads or writes bits (coils, inputs) rather
// than registers: its Type in the shared comparison.
bool isBitRequest(GridId grid, const QString &type);

namespace object_column {
inline constexpr int DataType = 0, EngUnit = 1, Position = 2, StartBit = 3, Length = 4, Mnemonic = 5;
inline constexpr int Count = 6;
} // namespace object_column
