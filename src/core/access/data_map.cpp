#include "core/access/data_map.h"

#include "core/access/area_span.h"
#include "core/access/object_types.h"
#include "core/access/row_list.h"

#include "core/shell/comparable_text.h"
#include "core/shell/integer_parse.h"

#include <QSet>

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr int Object_Not_Fed = 1578;       // "%1 row %2: %3 filled by no %4 request; the object will never change"
constexpr int Request_Not_Filled = 1579;   // "%1 row %2: %3 filled by no %4 object; the request sends zeros there"
constexpr int Objects_Not_Fed = 1642;      // "%1 rows %2: … the objects will never change"
constexpr int Requests_Not_Filled = 1643;  // "%1 rows %2: … the requests send zeros there"
constexpr int Two_Rows = 1577;  // "%1 rows %2 and %3"
constexpr int Both_Fill = 1344;  // "%1 both fill %2"
constexpr int Fed_By_Two_Requests = 1345;  // "%1 row %2 lies over %3; its value comes from two requests"
constexpr int Float_Under_Short_Object = 1346;  // "%1 row %2 has Length %3 but lies over %4 row %5, which converts val…"

constexpr int Area_Bits = Data_Area_Size * 8;

struct BitRange {
    int first;
    int last;  // inclusive
};

std::optional<BitRange> clamped(const AreaSpan &span)
{
    if (span.firstBit < 0 || span.firstBit >= Area_Bits || span.lastBit < span.firstBit)
        return std::nullopt;
    return BitRange{int(span.firstBit), int(std::min<qint64>(span.lastBit, Area_Bits - 1))};
}

std::optional<BitRange> requestBits(GridId grid, const QStringList &cells, bool bits)
{
    const RequestColumns &more = requestColumns(grid);
    const std::optional<int> position = parseInteger(cells[more.position]);
    const std::optional<int> points = parseInteger(cells[request_column::NPoint]);
    if (!position || !points || *points < 1)
        return std::nullopt;
    const int startBit = bits ? std::clamp(parseIntegerOr(cells[more.startBit], 0), 0, 7) : 0;
    return clamped(requestSpan(bits, *position, startBit, *points));
}

std::optional<BitRange> objectBits(const QStringList &cells, bool binary)
{
    const std::optional<int> position = parseInteger(cells[object_column::Position]);
    if (!position)
        return std::nullopt;
    const int bit = binary ? std::clamp(parseIntegerOr(cells[object_column::StartBit], 0), 0, 7) : 0;
    const int length = binary ? 1 : parseIntegerOr(cells[object_column::Length], 0);
    return length < 1 ? std::nullopt : clamped(objectSpan(binary, *position, bit, length));
}

// Every placeable row of a grid with its bits; an object also whether it
// is binary, which the checks ask again.
struct Placed {
    int row;
    BitRange bits;
    bool binary = false;
};

std::vector<Placed> placedRows(const AccessTables &tables, int gridIndex)
{
    std::vector<Placed> placed;
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    const GridSchema &schema = tables.schema(gridIndex);
    const int end = tableEnd(grid, schema);
    placed.reserve(std::size_t(end));
    const GridId id = tables.gridId(gridIndex);
    for (int r = 0; r < end; ++r) {
        if (keyIsEmpty(grid, schema, r))
            continue;
        const QStringList &cells = grid.rows[std::size_t(r)];
        if (tables.file == AccessFile::Requests) {
            if (const std::optional<BitRange> bits = requestBits(id, cells, isBitRequest(id, cells[request_column::Type])))
                placed.push_back({r, *bits});
        } else {
            const bool binary = isBinaryObject(cells[object_column::DataType]);
            if (const std::optional<BitRange> bits = objectBits(cells, binary))
                placed.push_back({r, *bits, binary});
        }
    }
    return placed;
}

// The cover of an area, and the bits where it may change: the first bit
// and every bit where a row starts or stops covering, in order.
struct Sweep {
    std::vector<BitCover> bits;
    std::vector<int> changes;
};

// A sweep over the area: each row starts and stops covering once, so the
// cost follows the bits plus the rows, not the bits of every row (a request
// of 125 registers spans 2000 bits).
Sweep sweep(const std::vector<Placed> &placed)
{
    struct Event {
        int bit;
        bool starts;
        int index;  // into `placed`, which is in row order
    };
    std::vector<Event> events;
    events.reserve(2 * placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        events.push_back({placed[i].bits.first, true, int(i)});
        events.push_back({placed[i].bits.last + 1, false, int(i)});
    }
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.bit < b.bit; });

    Sweep result{std::vector<BitCover>(static_cast<std::size_t>(Area_Bits)), {0}};
    std::vector<int> active;  // the rows over the bit, sorted: first placed first
    for (auto next = events.cbegin(); next != events.cend() && next->bit < Area_Bits;) {
        const int bit = next->bit;
        for (; next != events.cend() && next->bit == bit; ++next) {
            const auto at = std::lower_bound(active.begin(), active.end(), next->index);
            if (next->starts)
                active.insert(at, next->index);
            else if (at != active.end() && *at == next->index)
                active.erase(at);
        }
        BitCover current;
        current.count = int(active.size());
        for (std::size_t k = 0; k < 2 && k < active.size(); ++k)
            current.rows[k] = placed[std::size_t(active[k])].row;
        // Until the next change, every bit has this cover.
        const int end = next == events.cend() ? Area_Bits : std::min(next->bit, Area_Bits);
        std::fill(result.bits.begin() + bit, result.bits.begin() + end, current);
        if (bit > 0)
            result.changes.push_back(bit);
    }
    return result;
}

CatalogueMessage numbers(int entry, std::initializer_list<int> values)
{
    std::vector<CatalogueMessage> numbers;
    numbers.reserve(values.size());
    for (int v : values)
        numbers.push_back(CatalogueMessage::number(v));
    return CatalogueMessage::filled(entry, std::move(numbers));
}

// "byte 10", "bytes 10-13", "byte 10 bit 3", "byte 10 bits 3-5", "byte 10 bit 6 to byte 11 bit 1".
CatalogueMessage whereText(BitRange bits)
{
    constexpr int Byte = 1572, Bytes = 1573, Bit = 1574, Bits = 1575, Bit_To_Bit = 1576;
    const int firstByte = bits.first / 8;
    const int lastByte = bits.last / 8;
    if (bits.first % 8 == 0 && bits.last % 8 == 7)
        return firstByte == lastByte ? numbers(Byte, {firstByte}) : numbers(Bytes, {firstByte, lastByte});
    if (firstByte == lastByte)
        return bits.first == bits.last ? numbers(Bit, {firstByte, bits.first % 8})
                                       : numbers(Bits, {firstByte, bits.first % 8, bits.last % 8});
    return numbers(Bit_To_Bit, {firstByte, bits.first % 8, lastByte, bits.last % 8});
}

CatalogueMessage title(GridId grid)
{
    return CatalogueMessage::entry(gridSchema(grid).titleEntry);
}

// "%1 rows %2 and %3"
CatalogueMessage rowsText(GridId grid, int a, int b)
{
    return CatalogueMessage::filled(Two_Rows, title(grid), CatalogueMessage::number(std::min(a, b) + 1),
                                           CatalogueMessage::number(std::max(a, b) + 1));
}

// A cover with its runs: where each bit's run of equal cover (the same rows
// over every bit of it) begins and ends. Walking a range run by run costs
// one step per row boundary instead of one per bit. Runs can only begin
// where the sweep saw a change, so only those bits are compared.
struct Cover {
    const std::vector<BitCover> &bits;
    std::vector<int> ends;    // inclusive
    std::vector<int> starts;

    Cover(const std::vector<BitCover> &cover, const std::vector<int> &changes)
        : bits(cover), ends(cover.size()), starts(cover.size())
    {
        const auto same = [](const BitCover &a, const BitCover &b) {
            return std::min(a.count, 2) == std::min(b.count, 2) && a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1];
        };
        const int n = int(cover.size());
        for (std::size_t i = 0; i < changes.size();) {
            const int first = changes[i];
            std::size_t j = i + 1;
            while (j < changes.size() && same(cover[std::size_t(changes[j])], cover[std::size_t(first)]))
                ++j;
            const int last = j < changes.size() ? changes[j] - 1 : n - 1;
            std::fill(starts.begin() + first, starts.begin() + last + 1, first);
            std::fill(ends.begin() + first, ends.begin() + last + 1, last);
            i = j;
        }
    }
};

// The first run of bits of a range that the cover leaves empty.
std::optional<BitRange> firstUncovered(const Cover &cover, BitRange range)
{
    for (int b = range.first; b <= range.last; b = cover.ends[std::size_t(b)] + 1) {
        if (cover.bits[std::size_t(b)].count == 0)
            return BitRange{b, std::min(cover.ends[std::size_t(b)], range.last)};
    }
    return std::nullopt;
}

// Which rows a walk has met, for walks one after another: a mark per row
// of the grid and a new number per walk, so nothing is cleared or hashed.
class RowMarks {
public:
    explicit RowMarks(std::size_t rows) : m_marks(rows, 0) {}

    void newWalk() { ++m_walk; }
    // True the first time a row is met in this walk.
    bool firstMeeting(int row)
    {
        int &mark = m_marks[std::size_t(row)];
        if (mark == m_walk)
            return false;
        mark = m_walk;
        return true;
    }

private:
    std::vector<int> m_marks;
    int m_walk = 0;
};

// The distinct rows of a cover over a range, in order of first appearance;
// the first `limit` of them when that is all a check asks.
QVarLengthArray<int, 8> rowsOver(const Cover &cover, BitRange range, RowMarks &marks, qsizetype limit = Area_Bits)
{
    QVarLengthArray<int, 8> rows;
    marks.newWalk();
    for (int b = range.first; b <= range.last; b = cover.ends[std::size_t(b)] + 1) {
        const BitCover &c = cover.bits[std::size_t(b)];
        for (int i = 0; i < std::min(c.count, 2); ++i) {
            const int row = c.rows[std::size_t(i)];
            if (!marks.firstMeeting(row))
                continue;
            rows.append(row);
            if (rows.size() == limit)
                return rows;
        }
    }
    return rows;
}

// Where the run of uncovered bits around a gap, the hole it lies in, begins.
int holeStart(const Cover &cover, BitRange gap)
{
    return cover.starts[std::size_t(gap.first)];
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
                const AreaMap &map, const std::array<std::vector<int>, 2> &changes, QList<DataMapFinding> &findings)
{
    const bool input = a.gridIndex == 0;
    const GridId requestGrid = a.requestGrid();
    const GridId objectGrid = a.objectGrid();

    // What must be fed and is not: objects shown from the input area, requests
    // sent from the output area. Rows in one unfed hole make one finding: a
    // byte of eight unfed binary objects is one fault, not eight.
    const Cover requestCover(map.requests, changes[0]);
    const Cover objectCover(map.objects, changes[1]);
    const Cover &feeders = input ? requestCover : objectCover;
    struct Unfed {
        BitRange where;  // from the first gap's start to the last gap's end
        QList<int> rows;
    };
    std::vector<Unfed> unfed;
    std::vector<int> groupOfHole(std::size_t(Area_Bits), -1);  // by the hole's first bit
    for (const Placed &p : input ? objects : requests) {
        const std::optional<BitRange> gap = firstUncovered(feeders, p.bits);
        if (!gap)
            continue;
        int &known = groupOfHole[std::size_t(holeStart(feeders, *gap))];
        if (known < 0) {
            known = int(unfed.size());
            unfed.push_back({*gap, {p.row}});
            continue;
        }
        Unfed &group = unfed[std::size_t(known)];
        group.where = {std::min(group.where.first, gap->first), std::max(group.where.last, gap->last)};
        group.rows.append(p.row);
    }
    const GridId unfedGrid = input ? objectGrid : requestGrid;
    const GridId feederGrid = input ? requestGrid : objectGrid;
    for (const Unfed &group : unfed) {
        QList<TableRow> rows;
        for (int row : group.rows)
            rows.append(TableRow{unfedGrid, GridRow{row + 1}});
        const int entry = group.rows.size() == 1 ? (input ? Object_Not_Fed : Request_Not_Filled)
                                                 : (input ? Objects_Not_Fed : Requests_Not_Filled);
        const CatalogueMessage rowsText = group.rows.size() == 1 ? CatalogueMessage::number(group.rows.front() + 1)
                                                                 : CatalogueMessage::literal(rowList(group.rows));
        findings.append({input ? DataMapFinding::ObjectNotFed : DataMapFinding::RequestNotFilled, rows,
                         group.where.first,
                         CatalogueMessage::filled(entry, title(unfedGrid), rowsText, whereText(group.where),
                                                          title(feederGrid))});
    }

    // Two writers of the same bits: requests in the input area, objects in the output area.
    const std::vector<BitCover> &writers = input ? map.requests : map.objects;
    const GridId writerGrid = input ? requestGrid : objectGrid;
    const Cover &writerCover = input ? requestCover : objectCover;
    QSet<std::pair<int, int>> pairs;
    for (int b = 0; b < Area_Bits; b = writerCover.ends[std::size_t(b)] + 1) {
        const BitCover &c = writers[std::size_t(b)];
        if (c.count < 2 || pairs.contains({c.rows[0], c.rows[1]}))
            continue;
        pairs.insert({c.rows[0], c.rows[1]});
        const int e = writerCover.ends[std::size_t(b)];
        findings.append({input ? DataMapFinding::RequestsOverlap : DataMapFinding::ObjectsOverlap,
                         {TableRow{writerGrid, GridRow{std::min(c.rows[0], c.rows[1]) + 1}},
                          TableRow{writerGrid, GridRow{std::max(c.rows[0], c.rows[1]) + 1}}},
                         b,
                         CatalogueMessage::filled(Both_Fill, rowsText(writerGrid, c.rows[0], c.rows[1]), whereText({b, e}))});
    }

    RowMarks requestMarks(a.requests.grids[std::size_t(a.gridIndex)].rows.size());
    RowMarks objectMarks(a.objects.grids[std::size_t(a.gridIndex)].rows.size());
    for (const Placed &o : objects) {
        // An object over two requests takes its value from two polls.
        const QVarLengthArray<int, 8> over = rowsOver(requestCover, o.bits, requestMarks, 2);
        if (over.size() >= 2) {
            findings.append({DataMapFinding::ObjectStraddles,
                             {TableRow{objectGrid, GridRow{o.row + 1}}, TableRow{requestGrid, GridRow{over[0] + 1}},
                              TableRow{requestGrid, GridRow{over[1] + 1}}},
                             o.bits.first,
                             CatalogueMessage::filled(Fed_By_Two_Requests, title(objectGrid), CatalogueMessage::number(o.row + 1),
                                                             rowsText(requestGrid, over[0], over[1]))});
        }
    }

    // A float-converted request puts 4-byte values; an object of another
    // length shows a part of one.
    const int floatConv = requestColumns(requestGrid).floatConv;
    std::vector<bool> binaryRow(a.objects.grids[std::size_t(a.gridIndex)].rows.size(), false);
    for (const Placed &o : objects)
        binaryRow[std::size_t(o.row)] = o.binary;
    for (const Placed &q : requests) {
        if (!isYes(a.requestCells(q.row)[floatConv]))
            continue;
        for (int objectRow : rowsOver(objectCover, q.bits, objectMarks)) {
            const QStringList &cells = a.objectCells(objectRow);
            if (binaryRow[std::size_t(objectRow)] || parseIntegerOr(cells[object_column::Length], 0) == 4)
                continue;
            findings.append({DataMapFinding::FloatLength,
                             {TableRow{objectGrid, GridRow{objectRow + 1}}, TableRow{requestGrid, GridRow{q.row + 1}}},
                             q.bits.first,
                             CatalogueMessage::filled(Float_Under_Short_Object, title(objectGrid), CatalogueMessage::number(objectRow + 1),
                                                             CatalogueMessage::literal(cells[object_column::Length]),
                                                             title(requestGrid), CatalogueMessage::number(q.row + 1))});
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
        Sweep requestSweep = sweep(placedRequests);
        Sweep objectSweep = sweep(placedObjects);
        area.requests = std::move(requestSweep.bits);
        area.objects = std::move(objectSweep.bits);
        findInArea(AreaRows{requests, objects, g}, placedRequests, placedObjects, area,
                   {std::move(requestSweep.changes), std::move(objectSweep.changes)}, map.findings);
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

namespace {

// The rows over each byte of an area, and whether one of them covers only
// some of its bits (then the byte is listed bit by bit).
struct ByteRows {
    std::vector<std::vector<const Placed *>> rows;
    std::vector<bool> partial;

    explicit ByteRows(const std::vector<Placed> &placed)
        : rows(std::size_t(Data_Area_Size)), partial(std::size_t(Data_Area_Size), false)
    {
        for (const Placed &p : placed) {
            for (int byte = p.bits.first / 8; byte <= p.bits.last / 8; ++byte) {
                rows[std::size_t(byte)].push_back(&p);
                if (p.bits.first > byte * 8 || p.bits.last < byte * 8 + 7)
                    partial[std::size_t(byte)] = true;
            }
        }
    }
};

// A number in the text without a string of its own: a full map has a
// hundred thousand of them.
void appendNumber(std::string &csv, int value)
{
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    csv.append(digits, std::size_t(r.ptr - digits));
}

// "3 7 12": the rows (1-based) over a bit, or over the byte when bit < 0.
void appendRows(std::string &csv, const std::vector<const Placed *> &rows, int bit)
{
    bool first = true;
    for (const Placed *p : rows) {
        if (bit >= 0 && (bit < p->bits.first || bit > p->bits.last))
            continue;
        if (!first)
            csv += ' ';
        appendNumber(csv, p->row + 1);
        first = false;
    }
}

bool anyOver(const std::vector<const Placed *> &rows, int bit)
{
    return std::any_of(rows.begin(), rows.end(), [bit](const Placed *p) { return bit >= p->bits.first && bit <= p->bits.last; });
}

} // namespace

QByteArray dataMapCsv(const DataMap &, const AccessTables &requests, const AccessTables &objects)
{
    // Built as a standard string: its appends of a few bytes cost far less.
    std::string csv = "area;byte;bit;requests;objects\r\n";
    for (int g = 0; g < 2; ++g) {
        // Every row over each bit, not only the first two.
        const std::vector<Placed> placedRequests = placedRows(requests, g);
        const std::vector<Placed> placedObjects = placedRows(objects, g);
        const ByteRows requestRows(placedRequests);
        const ByteRows objectRows(placedObjects);
        const char *const area = g == 0 ? "input" : "output";
        for (int byte = 0; byte < Data_Area_Size; ++byte) {
            const auto &overRequests = requestRows.rows[std::size_t(byte)];
            const auto &overObjects = objectRows.rows[std::size_t(byte)];
            if (overRequests.empty() && overObjects.empty())
                continue;
            // A row over only some bits makes the byte's bits differ.
            if (!requestRows.partial[std::size_t(byte)] && !objectRows.partial[std::size_t(byte)]) {
                csv += area;
                csv += ';';
                appendNumber(csv, byte);
                csv += ";;";
                appendRows(csv, overRequests, -1);
                csv += ';';
                appendRows(csv, overObjects, -1);
                csv += "\r\n";
                continue;
            }
            for (int b = byte * 8; b < byte * 8 + 8; ++b) {
                if (!anyOver(overRequests, b) && !anyOver(overObjects, b))
                    continue;
                csv += area;
                csv += ';';
                appendNumber(csv, byte);
                csv += ';';
                appendNumber(csv, b - byte * 8);
                csv += ';';
                appendRows(csv, overRequests, b);
                csv += ';';
                appendRows(csv, overObjects, b);
                csv += "\r\n";
            }
        }
    }
    return QByteArray::fromStdString(csv);
}
