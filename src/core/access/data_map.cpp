#include "core/access/data_map.h"

#include "core/shell/comparable_text.h"
#include "core/shell/integer_parse.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

constexpr int Area_Bits = Data_Area_Size * 8;

struct BitRange {
    int first;
    int last;  // inclusive
};

std::optional<BitRange> clamped(qint64 first, qint64 last)
{
    if (first < 0 || first >= Area_Bits || last < first)
        return std::nullopt;
    return BitRange{int(first), int(std::min<qint64>(last, Area_Bits - 1))};
}

std::optional<BitRange> requestBits(GridId grid, const QStringList &cells)
{
    const RequestColumns &more = requestColumns(grid);
    const std::optional<int> position = parseInteger(cells[more.position]);
    const std::optional<int> points = parseInteger(cells[request_column::NPoint]);
    if (!position || !points || *points < 1)
        return std::nullopt;
    const qint64 start = qint64(*position) * 8;
    if (isBitRequest(grid, cells[request_column::Type])) {
        const int startBit = std::clamp(parseIntegerOr(cells[more.startBit], 0), 0, 7);
        return clamped(start + startBit, start + startBit + *points - 1);
    }
    return clamped(start, start + qint64(*points) * 16 - 1);
}

bool isBinaryObject(const QString &type)
{
    for (const char *binary : {"BINARY INPUT", "BINARY VALUE", "BINARY OUT"}) {
        if (comparableEquals(type, QLatin1StringView(binary)))
            return true;
    }
    return false;
}

std::optional<BitRange> objectBits(const QStringList &cells)
{
    const std::optional<int> position = parseInteger(cells[object_column::Position]);
    if (!position)
        return std::nullopt;
    const qint64 start = qint64(*position) * 8;
    if (isBinaryObject(cells[object_column::DataType])) {
        const int bit = std::clamp(parseIntegerOr(cells[object_column::StartBit], 0), 0, 7);
        return clamped(start + bit, start + bit);
    }
    const int length = parseIntegerOr(cells[object_column::Length], 0);
    return length < 1 ? std::nullopt : clamped(start, start + qint64(length) * 8 - 1);
}

std::optional<BitRange> rowBits(const AccessTables &tables, int gridIndex, int row)
{
    const QStringList &cells = tables.grids[std::size_t(gridIndex)].rows[std::size_t(row)];
    return tables.file == AccessFile::Requests ? requestBits(tables.gridId(gridIndex), cells) : objectBits(cells);
}

// Every placeable row of a grid with its bits.
struct Placed {
    int row;
    BitRange bits;
};

std::vector<Placed> placedRows(const AccessTables &tables, int gridIndex)
{
    std::vector<Placed> placed;
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    const GridSchema &schema = tables.schema(gridIndex);
    const int end = tableEnd(grid, schema);
    for (int r = 0; r < end; ++r) {
        if (keyIsEmpty(grid, schema, r))
            continue;
        if (const std::optional<BitRange> bits = rowBits(tables, gridIndex, r))
            placed.push_back({r, *bits});
    }
    return placed;
}

std::vector<BitCover> coverOf(const std::vector<Placed> &placed)
{
    std::vector<BitCover> cover(static_cast<std::size_t>(Area_Bits));
    for (const Placed &p : placed) {
        for (int b = p.bits.first; b <= p.bits.last; ++b) {
            BitCover &c = cover[std::size_t(b)];
            if (c.count < 2)
                c.rows[std::size_t(c.count)] = p.row;
            ++c.count;
        }
    }
    return cover;
}

CatalogueMessage numbers(int entry, std::initializer_list<int> values)
{
    QStringList texts;
    for (int v : values)
        texts.append(QString::number(v));
    return CatalogueMessage::filled(entry, texts);
}

// "byte 10", "bytes 10-13", "byte 10 bit 3", "byte 10 bits 3-5", "byte 10 bit 6 to byte 11 bit 1".
CatalogueMessage whereText(BitRange bits)
{
    const int firstByte = bits.first / 8;
    const int lastByte = bits.last / 8;
    if (bits.first % 8 == 0 && bits.last % 8 == 7)
        return firstByte == lastByte ? numbers(1572, {firstByte}) : numbers(1573, {firstByte, lastByte});
    if (firstByte == lastByte)
        return bits.first == bits.last ? numbers(1574, {firstByte, bits.first % 8})
                                       : numbers(1575, {firstByte, bits.first % 8, bits.last % 8});
    return numbers(1576, {firstByte, bits.first % 8, lastByte, bits.last % 8});
}

CatalogueMessage title(GridId grid)
{
    return CatalogueMessage::entry(gridSchema(grid).titleEntry);
}

// "%1 rows %2 and %3"
CatalogueMessage rowsText(GridId grid, int a, int b)
{
    return CatalogueMessage::filled(1577, {title(grid), CatalogueMessage::number(std::min(a, b) + 1),
                                           CatalogueMessage::number(std::max(a, b) + 1)});
}

// The first run of bits of a range that the cover leaves empty.
std::optional<BitRange> firstUncovered(const std::vector<BitCover> &cover, BitRange range)
{
    int b = range.first;
    while (b <= range.last && cover[std::size_t(b)].count > 0)
        ++b;
    if (b > range.last)
        return std::nullopt;
    int e = b;
    while (e + 1 <= range.last && cover[std::size_t(e) + 1].count == 0)
        ++e;
    return BitRange{b, e};
}

// The distinct rows of a cover over a range, in order of first appearance.
QList<int> rowsOver(const std::vector<BitCover> &cover, BitRange range)
{
    QList<int> rows;
    for (int b = range.first; b <= range.last; ++b) {
        const BitCover &c = cover[std::size_t(b)];
        for (int i = 0; i < std::min(c.count, 2); ++i) {
            if (!rows.contains(c.rows[std::size_t(i)]))
                rows.append(c.rows[std::size_t(i)]);
        }
    }
    return rows;
}

struct AreaRows {
    const AccessTables &requests;
    const AccessTables &objects;
    int gridIndex;  // 0 input area, 1 output area
    GridId requestGrid() const { return requests.gridId(gridIndex); }
    GridId objectGrid() const { return objects.gridId(gridIndex); }
    const QStringList &requestCells(int row) const { return requests.grids[std::size_t(gridIndex)].rows[std::size_t(row)]; }
    const QStringList &objectCells(int row) const { return objects.grids[std::size_t(gridIndex)].rows[std::size_t(row)]; }
};

void findInArea(const AreaRows &a, const std::vector<Placed> &requests, const std::vector<Placed> &objects,
                const AreaMap &map, QList<DataMapFinding> &findings)
{
    const bool input = a.gridIndex == 0;
    const GridId requestGrid = a.requestGrid();
    const GridId objectGrid = a.objectGrid();

    // What must be fed and is not: objects shown from the input area, requests
    // sent from the output area.
    for (const Placed &p : input ? objects : requests) {
        const std::optional<BitRange> gap = firstUncovered(input ? map.requests : map.objects, p.bits);
        if (!gap)
            continue;
        const GridId grid = input ? objectGrid : requestGrid;
        // "%1 row %2: %3 filled by no %4 request; the object will never change" and
        // "%1 row %2: %3 filled by no %4 object; the request sends zeros there"
        const CatalogueMessage text = CatalogueMessage::filled(
            input ? 1578 : 1579,
            {title(grid), CatalogueMessage::number(p.row + 1), whereText(*gap),
             title(input ? requestGrid : objectGrid)});
        findings.append({input ? DataMapFinding::ObjectNotFed : DataMapFinding::RequestNotFilled,
                         {TableRow{grid, GridRow{p.row + 1}}}, gap->first, text});
    }

    // Two writers of the same bits: requests in the input area, objects in the output area.
    const std::vector<BitCover> &writers = input ? map.requests : map.objects;
    const GridId writerGrid = input ? requestGrid : objectGrid;
    QSet<std::pair<int, int>> pairs;
    for (int b = 0; b < Area_Bits; ++b) {
        const BitCover &c = writers[std::size_t(b)];
        if (c.count < 2 || pairs.contains({c.rows[0], c.rows[1]}))
            continue;
        pairs.insert({c.rows[0], c.rows[1]});
        int e = b;
        while (e + 1 < Area_Bits && writers[std::size_t(e) + 1].count >= 2 && writers[std::size_t(e) + 1].rows == c.rows)
            ++e;
        findings.append({input ? DataMapFinding::RequestsOverlap : DataMapFinding::ObjectsOverlap,
                         {TableRow{writerGrid, GridRow{std::min(c.rows[0], c.rows[1]) + 1}},
                          TableRow{writerGrid, GridRow{std::max(c.rows[0], c.rows[1]) + 1}}},
                         b,
                         // "%1 both fill %2"
                         CatalogueMessage::filled(1344, {rowsText(writerGrid, c.rows[0], c.rows[1]), whereText({b, e})})});
    }

    for (const Placed &o : objects) {
        // An object over two requests takes its value from two polls.
        const QList<int> over = rowsOver(map.requests, o.bits);
        if (over.size() >= 2) {
            findings.append({DataMapFinding::ObjectStraddles,
                             {TableRow{objectGrid, GridRow{o.row + 1}}, TableRow{requestGrid, GridRow{over[0] + 1}},
                              TableRow{requestGrid, GridRow{over[1] + 1}}},
                             o.bits.first,
                             // "%1 row %2 lies over %3; its value comes from two requests"
                             CatalogueMessage::filled(1345, {title(objectGrid), CatalogueMessage::number(o.row + 1),
                                                             rowsText(requestGrid, over[0], over[1])})});
        }
    }

    // A float-converted request puts 4-byte values; an object of another
    // length shows a part of one.
    const int floatConv = requestColumns(requestGrid).floatConv;
    for (const Placed &q : requests) {
        if (!isYes(a.requestCells(q.row)[floatConv]))
            continue;
        for (int objectRow : rowsOver(map.objects, q.bits)) {
            const QStringList &cells = a.objectCells(objectRow);
            if (isBinaryObject(cells[object_column::DataType]) || parseIntegerOr(cells[object_column::Length], 0) == 4)
                continue;
            findings.append({DataMapFinding::FloatLength,
                             {TableRow{objectGrid, GridRow{objectRow + 1}}, TableRow{requestGrid, GridRow{q.row + 1}}},
                             q.bits.first,
                             // "%1 row %2 has Length %3 but lies over %4 row %5, which converts values to 4-byte floats"
                             CatalogueMessage::filled(1346, {title(objectGrid), CatalogueMessage::number(objectRow + 1),
                                                             CatalogueMessage::literal(cells[object_column::Length]),
                                                             title(requestGrid), CatalogueMessage::number(q.row + 1)})});
        }
    }
}

} // namespace

DataMap computeDataMap(const AccessTables &requests, const AccessTables &objects)
{
    DataMap map;
    for (int g = 0; g < 2; ++g) {
        AreaMap &area = map.areas[std::size_t(g)];
        area.area = g == 0 ? DataArea::Input : DataArea::Output;
        const std::vector<Placed> placedRequests = placedRows(requests, g);
        const std::vector<Placed> placedObjects = placedRows(objects, g);
        area.requests = coverOf(placedRequests);
        area.objects = coverOf(placedObjects);
        findInArea(AreaRows{requests, objects, g}, placedRequests, placedObjects, area, map.findings);
    }
    return map;
}

QList<TableRow> rowsOverBit(const AccessTables &tables, int gridIndex, int bit)
{
    QList<TableRow> rows;
    for (const Placed &p : placedRows(tables, gridIndex)) {
        if (bit >= p.bits.first && bit <= p.bits.last)
            rows.append(TableRow{tables.gridId(gridIndex), GridRow{p.row + 1}});
    }
    return rows;
}

QByteArray dataMapCsv(const DataMap &, const AccessTables &requests, const AccessTables &objects)
{
    QByteArray csv = "area;byte;bit;requests;objects\r\n";
    for (int g = 0; g < 2; ++g) {
        // Every row over each bit, not only the first two.
        std::vector<QList<int>> requestRows(static_cast<std::size_t>(Area_Bits));
        std::vector<QList<int>> objectRows(static_cast<std::size_t>(Area_Bits));
        for (const Placed &p : placedRows(requests, g))
            for (int b = p.bits.first; b <= p.bits.last; ++b)
                requestRows[std::size_t(b)].append(p.row + 1);
        for (const Placed &p : placedRows(objects, g))
            for (int b = p.bits.first; b <= p.bits.last; ++b)
                objectRows[std::size_t(b)].append(p.row + 1);
        const auto list = [](const QList<int> &rows) {
            QStringList texts;
            for (int r : rows)
                texts.append(QString::number(r));
            return texts.join(u' ').toLatin1();
        };
        const QByteArray area = g == 0 ? "input" : "output";
        for (int byte = 0; byte < Data_Area_Size; ++byte) {
            const std::size_t first = std::size_t(byte) * 8;
            bool same = true;
            for (std::size_t b = first + 1; b < first + 8 && same; ++b)
                same = requestRows[b] == requestRows[first] && objectRows[b] == objectRows[first];
            for (std::size_t b = first; b < first + 8; ++b) {
                if (requestRows[b].isEmpty() && objectRows[b].isEmpty()) {
                    if (same)
                        break;
                    continue;
                }
                csv += area + ';' + QByteArray::number(byte) + ';' + (same ? QByteArray() : QByteArray::number(int(b - first)))
                       + ';' + list(requestRows[b]) + ';' + list(objectRows[b]) + "\r\n";
                if (same)
                    break;
            }
        }
    }
    return csv;
}
