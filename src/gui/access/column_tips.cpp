/*
 * Builds a column header's tooltip as a catalogue message. The column's attribute is read from the
 * grid's schema. In the two Modbus grids, the NPoint and PollTime tips are filled with limits
 * worked out here. Every other column's entry is found by matching the attribute in one of two
 * tables, picked by the grid. An unknown attribute or a column out of range gives an empty
 * message.
 */
#include "gui/access/column_tips.h"

#include "core/access/request_types.h"

#include <cstring>

namespace {

// Pairs a column attribute with the catalogue entry of its tooltip.
struct Tip {
    const char *attribute;
    int entry;
};

// By the column's attribute, the same in the two grids of a file.
constexpr Tip Request_Tips[] = {
    {"IP_Address", 1705}, {"Port", 1706},       {"Slave_ID", 1707}, {"Type", 1708},   {"Address", 1709},
    {"MaxError", 1712},   {"Position", 1713},   {"Bit", 1714},      {"Float_Conv", 1715}, {"Endian", 1716},
    {"MultiplicationFactor", 1717}, {"Signed", 1718}, {"Swap_W", 1719}, {"OnChange", 1720}, {"Force_F16", 1721},
    {"Mnemonic", 1722},
};
// Tips of the two BACnet grids; Position and Bit share their entries with the request grids.
constexpr Tip Object_Tips[] = {
    {"Data_Type", 1723}, {"Eng_Unit", 1724}, {"Position", 1713}, {"Bit", 1714}, {"Length", 1725}, {"Mnemonic", 1726},
};
constexpr int Points_Tip = 1710;     // "NPoint: 1 to %1 registers, or 1 to %2 bits"
constexpr int Poll_Time_Tip = 1711;  // "Poll Time: in ms, %1 to 100000000"

bool isRequestGrid(GridId grid)
{
    return grid == GridId::ModbusRead || grid == GridId::ModbusWrite;
}

} // namespace

CatalogueMessage columnTip(GridId grid, int dataColumn)
{
    const GridSchema &schema = gridSchema(grid);
    // A negative or too large column gets no tip rather than reading past the schema.
    if (dataColumn < 0 || dataColumn >= schema.columnCount())
        return {};
    const char *attribute = schema.columns[std::size_t(dataColumn)].attribute;
    const bool write = grid == GridId::ModbusWrite;
    if (isRequestGrid(grid)) {
        if (std::strcmp(attribute, "NPoint") == 0) {
            // Both limits come from this grid's request types, so the read and write grids can
            // differ.
            const RequestType *registers = requestTypeNamed(grid, u"Holding Register");
            const RequestType *coils = requestTypeNamed(grid, u"Coil Status");
            return CatalogueMessage::filled(Points_Tip, {QString::number(pointLimit(grid, registers)),
                                                         QString::number(pointLimit(grid, coils))});
        }
        if (std::strcmp(attribute, "PollTime") == 0)
            return CatalogueMessage::filled(Poll_Time_Tip, {write ? QStringLiteral("0") : QStringLiteral("1")});
    }
    // A linear search with the first match winning.
    for (const Tip &tip : isRequestGrid(grid) ? std::span<const Tip>(Request_Tips) : std::span<const Tip>(Object_Tips)) {
        if (std::strcmp(tip.attribute, attribute) == 0)
            return CatalogueMessage::entry(tip.entry);
    }
    return {};
}
