#include "core/access/fill_series.h"

#include "core/shell/comparable_text.h"
#include "core/shell/integer_parse.h"

namespace {

bool isRequestGrid(const GridSchema &schema)
{
    return schema.id == GridId::ModbusRead || schema.id == GridId::ModbusWrite;
}

// Bytes a request occupies from its Position: registers two bytes each, bit
// requests a byte for every eight bits from their start bit.
int requestBytes(const GridSchema &schema, const QStringList &cells)
{
    const int points = std::max(1, parseIntegerOr(cells[request_column::NPoint], 1));
    if (!isBitRequest(schema.id, cells[request_column::Type]))
        return 2 * points;
    const int startBit = parseIntegerOr(cells[requestColumns(schema.id).startBit], 0);
    return (startBit + points - 1) / 8 + 1;
}

} // namespace

std::optional<CellBlock> fillSeries(const CellTable &table, const GridSchema &schema, int top, int bottom, int column)
{
    if (top < 0 || bottom >= table.rowCount() || bottom < top || column < 0 || column >= table.columns)
        return std::nullopt;
    const std::optional<int> first = parseInteger(table.rows[std::size_t(top)][column]);
    if (!first)
        return std::nullopt;

    const bool packPositions = isRequestGrid(schema) && column == requestColumns(schema.id).position;
    int step = 1;
    if (bottom - top >= 2) {
        if (const std::optional<int> second = parseInteger(table.rows[std::size_t(top) + 1][column]))
            step = *second - *first;
    }

    CellBlock block{top, column, {}};
    qint64 value = *first;
    for (int r = top; r <= bottom; ++r) {
        block.rows.append(QStringList{QString::number(value)});
        value += packPositions ? requestBytes(schema, table.rows[std::size_t(r)]) : step;
    }
    return block;
}
