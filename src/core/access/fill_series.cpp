/*
 * Computes fill-down series for one column of a cell table. seriesDefaults proposes a start and a
 * step from the first two selected rows, and fillSeries turns those steps into a one-column block
 * of numbers. On the Position column of the two Modbus request grids, a fill can instead advance
 * by each row's own byte span, so every request starts right after the one above it.
 */
#include "core/access/fill_series.h"

#include "core/access/area_span.h"

#include "core/shell/comparable_text.h"
#include "core/shell/integer_parse.h"

namespace {

bool isRequestGrid(const GridSchema &schema)
{
    return schema.id == GridId::ModbusRead || schema.id == GridId::ModbusWrite;
}

bool packsPositions(const GridSchema &schema, int column)
{
    return isRequestGrid(schema) && column == requestColumns(schema.id).position;
}

// Bytes a request occupies from its Position.
int requestBytes(const GridSchema &schema, const QStringList &cells)
{
    // A missing or unparsable NPoint counts as 1, and anything below 1 is raised to 1, so every
    // request spans at least one point.
    const int points = std::max(1, parseIntegerOr(cells[request_column::NPoint], 1));
    const bool bits = isBitRequest(schema.id, cells[request_column::Type]);
    const int startBit = bits ? parseIntegerOr(cells[requestColumns(schema.id).startBit], 0) : 0;
    // The span is taken from Position 0, so lastByte + 1 is the byte count: a span ending at byte
    // 3 moves the next row's Position on by 4.
    return int(requestSpan(bits, 0, startBit, points).lastByte() + 1);
}

bool inTable(const CellTable &table, int top, int bottom, int column)
{
    return top >= 0 && bottom < table.rowCount() && bottom >= top && column >= 0 && column < table.columns;
}

} // namespace

SeriesSteps seriesDefaults(const CellTable &table, const GridSchema &schema, int top, int bottom, int column)
{
    SeriesSteps steps;
    steps.packable = packsPositions(schema, column);
    steps.pack = steps.packable;
    if (!inTable(table, top, bottom, column))
        return steps;
    const std::optional<int> first = parseInteger(table.rows[std::size_t(top)][column]);
    steps.start = first.value_or(0);
    if (first && bottom > top) {
        if (const std::optional<int> second = parseInteger(table.rows[std::size_t(top) + 1][column]))
            steps.step = qint64(*second) - *first;
    }
    return steps;
}

std::optional<CellBlock> fillSeries(const CellTable &table, const GridSchema &schema, int top, int bottom, int column,
                                    const SeriesSteps &steps)
{
    if (!inTable(table, top, bottom, column))
        return std::nullopt;
    // A pack flag is honoured only on a column that really packs; on any other column the plain
    // step is used.
    const bool pack = steps.pack && packsPositions(schema, column);
    CellBlock block{top, column, {}};
    qint64 value = steps.start;
    for (int r = top; r <= bottom; ++r) {
        block.rows.append(QStringList{QString::number(value)});
        // The row's value is written before advancing, so the packed step is the current row's own
        // span: rows of 4 and 2 bytes starting at 10 give 10, then 14, then 16.
        value += pack ? requestBytes(schema, table.rows[std::size_t(r)]) : steps.step;
    }
    return block;
}
