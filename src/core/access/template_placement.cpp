/*
 * Adds one or more copies of a device template to a pair of request and object tables and saves
 * the pair. addDevices first checks the placement's address, count, unit-id and IP ranges, the
 * request and object limits and the room in each grid. For each of the two areas it then places
 * every copy in the lowest free, aligned run of bytes of the data map. It shifts each copy's
 * positions to that run, prefixes its mnemonics and appends the rows after the table's end. Only
 * the added rows are validated, and additionReport words the outcome. saveTablePair writes both
 * files before committing either.
 */
#include "core/access/template_placement.h"

#include "core/access/data_map.h"
#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/ipv4.h"

#include <algorithm>

namespace {

constexpr int Not_A_Slave_Address = 1782;   // "%1 is not a valid slave IP address (for example 192.168.1.125); nothing was added."
constexpr int Bad_Device_Count = 1783;      // "The number of devices must be between 1 and %1."
constexpr int No_Free_Run = 1784;           // "The %1 has no free run of %2 bytes left for device %3 of %4 …"
constexpr int Input_Area = 1785;            // "input data area"
constexpr int Output_Area = 1786;           // "output data area"
constexpr int Too_Few_Request_Slots = 1787; // "The devices need %1 requests, but only %2 of the device's %3 request slots are free; …"
constexpr int Too_Few_Objects = 1788;       // "The devices need %1 objects, but only %2 of the %3 objects the table holds are free; …"
constexpr int Grid_Full = 1789;             // "%1 has room for %2 more rows, the devices need %3; nothing was added."
constexpr int Rows_Not_Valid = 1790;        // "The added rows would not be valid; nothing was added:"
constexpr int No_Requests = 1791;           // "The template %1 holds no Modbus request; nothing was added."
constexpr int Added_Summary = 1792;         // "Added %1 devices from the template %2: %3 requests and %4 objects."
constexpr int Device_Line = 1793;           // "%1 unit %2, names from "%3": %4, %5"
constexpr int Bytes_Used = 1794;            // "%1 bytes %2-%3"
constexpr int Area_Unused = 1795;           // "%1 not used"
constexpr int Beyond_Range = 1796;          // "%1 of device %2 would be %3, out of range; nothing was added."
constexpr int Slave_Id_Title = 488;         // "Slave ID"
constexpr int Slave_Ip_Title = 486;         // "Slave IP Address"

// Longer failure lists are cut to this many messages followed by an ellipsis.
constexpr int Max_Failures_Shown = 5;

int areaEntry(int gridIndex)
{
    // Grid 0 is the input area and grid 1 the output area, matching the read and write grids.
    return gridIndex == 0 ? Input_Area : Output_Area;
}

// A slave address as the request table accepts it, as a number.
std::optional<quint32> addressValue(const QString &ip)
{
    // The address is parsed with the default Ipv4Rule. Any parse failure gives nullopt, which
    // addDevices reports as a bad address.
    const std::optional<Ipv4Octets> octets = parseIpv4(ip, Ipv4Rule{});
    return octets ? std::optional<quint32>(octets->toNumber()) : std::nullopt;
}

// Bytes of an area that no request and no object touches.
std::vector<bool> freeBytes(const AreaMap &map)
{
    // The map's entries count bits, so b / 8 gives the byte holding bit b. A byte is free only if
    // none of its bits is used by a request or an object.
    std::vector<bool> free(std::size_t(Data_Area_Size), true);
    for (std::size_t b = 0; b < map.requests.size(); ++b) {
        if (map.requests[b].count > 0 || map.objects[b].count > 0)
            free[b / 8] = false;
    }
    return free;
}

int largestFreeRun(const std::vector<bool> &free)
{
    int best = 0;
    int run = 0;
    for (bool f : free) {
        // The run restarts at each used byte. For example, free, free, used, free, free, free
        // gives 3.
        run = f ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The lowest start, a multiple of `alignment`, of `size` free bytes.
std::optional<int> findRun(const std::vector<bool> &free, int size, int alignment)
{
    // Only starts that are multiples of the alignment are tried. For example, with byte 0 used and
    // bytes 1 to 10 free, size 6 with alignment 2 starts at 2, not 1.
    for (int start = 0; start + size <= Data_Area_Size; start += alignment) {
        const auto first = free.begin() + start;
        if (std::all_of(first, first + size, [](bool f) { return f; }))
            return start;
    }
    return std::nullopt;
}

// The bytes a template's rows use in one area, from its start (0).
struct TemplateArea {
    int size = 0;       // bytes from the template's start to its last byte
    int alignment = 1;  // 2 when it holds registers: they stay on even bytes
};

// Template positions count from 0, so the last byte used plus one is the copy's whole size.
TemplateArea templateArea(const DeviceTemplate &t, int gridIndex)
{
    TemplateArea area;
    const auto gi = std::size_t(gridIndex);
    const GridId requestGrid = gridIndex == 0 ? GridId::ModbusRead : GridId::ModbusWrite;
    const GridId objectGrid = gridIndex == 0 ? GridId::BacnetRead : GridId::BacnetWrite;
    for (const QStringList &cells : t.requests[gi]) {
        if (const std::optional<AreaSpan> span = rowSpan(requestGrid, cells))
            area.size = std::max(area.size, int(span->lastByte()) + 1);
        // Any register request forces even starts for the whole copy.
        if (!isBitRequest(requestGrid, cells[request_column::Type]))
            area.alignment = 2;
    }
    for (const QStringList &cells : t.objects[gi]) {
        if (const std::optional<AreaSpan> span = rowSpan(objectGrid, cells))
            area.size = std::max(area.size, int(span->lastByte()) + 1);
    }
    return area;
}

QString moved(const QString &position, int offset)
{
    // A position that is not an integer is taken as 0, so it lands at the run's start.
    return QString::number(parseIntegerOr(position, 0) + offset);
}

// Appends rows at a grid's end.
void append(CellTable &grid, int at, const std::vector<QStringList> &rows)
{
    // The caller checked room before this, so `at + i` stays within the grid's rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid.rows[std::size_t(at) + i] = rows[i];
}

Error rowsNotValid(const QList<CellFailure> &failures)
{
    CatalogueMessage message = CatalogueMessage::entry(Rows_Not_Valid);
    for (qsizetype i = 0; i < std::min<qsizetype>(failures.size(), Max_Failures_Shown); ++i)
        message.append(QStringLiteral("\n")).append(failures[i].message);
    if (failures.size() > Max_Failures_Shown)
        message.append(QStringLiteral("\n…"));
    return Error{message};
}

} // namespace

QString devicePrefix(const QString &prefix, int number, int count)
{
    QString text = prefix;
    // Several copies need distinct prefixes, so "#_" is added when there is no '#'. For example,
    // "Pump" as copy 2 of 3 becomes "Pump2_", and "A#B" becomes "A2B". With a single copy, "Pump"
    // stays "Pump".
    if (count > 1 && !text.contains(u'#'))
        text += QStringLiteral("#_");
    return text.replace(u'#', QString::number(number));
}

Result<DeviceAddition> addDevices(const AccessTables &requests, const AccessTables &objects,
                                  const DeviceTemplate &deviceTemplate, const DevicePlacement &placement,
                                  QChar decimalMark)
{
    const std::optional<quint32> firstAddress = addressValue(placement.ip);
    if (!firstAddress)
        return Error{CatalogueMessage::filled(Not_A_Slave_Address, QStringList{placement.ip})};
    if (placement.count < 1 || placement.count > Max_Device_Count)
        return Error{CatalogueMessage::filled(Bad_Device_Count, QStringList{QString::number(Max_Device_Count)})};
    if (deviceTemplate.requestCount() == 0)
        return Error{CatalogueMessage::filled(No_Requests, QStringList{deviceTemplate.name})};
    const int last = placement.count - 1;
    // Unit ids from unitId to unitId + count - 1 must stay within 0..255. For example, 250 with
    // ten devices reaches 259 and is refused.
    if (placement.unitId < 0 || placement.unitId + last > 255) {
        return Error{CatalogueMessage::filled(Beyond_Range, {CatalogueMessage::entry(Slave_Id_Title),
                                                             CatalogueMessage::number(placement.unitId < 0 ? 1 : 256 - placement.unitId + 1),
                                                             CatalogueMessage::number(placement.unitId < 0 ? placement.unitId : 256)})};
    }
    // Stepping the address must stay within 32 bits. The sum is done in 64 bits so it cannot wrap.
    if (placement.step == CopyStep::IpAddress && quint64(*firstAddress) + quint64(last) > 0xFFFFFFFFULL) {
        return Error{CatalogueMessage::filled(Beyond_Range, {CatalogueMessage::entry(Slave_Ip_Title),
                                                             CatalogueMessage::number(0x100000000LL - *firstAddress + 1),
                                                             CatalogueMessage::literal(QStringLiteral("256.0.0.0"))})};
    }

    DeviceAddition addition{requests, objects, {}, {}, {}, 0, 0, {}};
    // Room for the rows: request slots, object rows and the grids' own rows.
    std::array<int, 2> requestEnds{}, objectEnds{};
    for (int g = 0; g < 2; ++g) {
        requestEnds[std::size_t(g)] = tableEnd(requests.grids[std::size_t(g)], requests.schema(g));
        objectEnds[std::size_t(g)] = tableEnd(objects.grids[std::size_t(g)], objects.schema(g));
    }
    const int requestsNeeded = deviceTemplate.requestCount() * placement.count;
    const int objectsNeeded = deviceTemplate.objectCount() * placement.count;
    // Both request grids share one slot limit, so each grid's used rows are subtracted.
    const int requestsFree = std::max(0, Max_Requests - requestEnds[0] - requestEnds[1]);
    if (requestsNeeded > requestsFree) {
        return Error{CatalogueMessage::filled(Too_Few_Request_Slots, QStringList{QString::number(requestsNeeded), QString::number(requestsFree),
                                                                                 QString::number(Max_Requests)})};
    }
    const int objectLimitHere = objectLimit(objects.longObjectNames);
    const int objectsFree = std::max(0, objectLimitHere - objectEnds[0] - objectEnds[1]);
    if (objectsNeeded > objectsFree) {
        return Error{CatalogueMessage::filled(Too_Few_Objects, QStringList{QString::number(objectsNeeded), QString::number(objectsFree),
                                                                           QString::number(objectLimitHere)})};
    }
    for (int g = 0; g < 2; ++g) {
        const auto gi = std::size_t(g);
        // This applies the same room check to each grid of both tables: the rows the grid still
        // has below its end must hold every copy's rows.
        for (auto [tables, ends, rows] : {std::tuple{&requests, &requestEnds, &deviceTemplate.requests[gi]},
                                          std::tuple{&objects, &objectEnds, &deviceTemplate.objects[gi]}}) {
            const int room = tables->grids[gi].rowCount() - (*ends)[gi];
            const int needed = int(rows->size()) * placement.count;
            if (needed > room) {
                return Error{CatalogueMessage::filled(Grid_Full, {CatalogueMessage::entry(tables->schema(g).titleEntry),
                                                                  CatalogueMessage::number(room), CatalogueMessage::number(needed)})};
            }
        }
    }

    // Every copy into the free bytes left by the project and the copies before it.
    const DataMap map = computeDataMap(requests, objects);
    for (int g = 0; g < 2; ++g) {
        const auto gi = std::size_t(g);
        std::vector<bool> free = freeBytes(map.areas[gi]);
        const TemplateArea area = templateArea(deviceTemplate, g);
        std::vector<QStringList> newRequests;
        std::vector<QStringList> newObjects;
        const GridId requestGrid = requests.gridId(g);
        const int positionColumn = requestColumns(requestGrid).position;
        const int mnemonicColumn = requestColumns(requestGrid).mnemonic;
        for (int k = 0; k < placement.count; ++k) {
            // Devices are created only on the first pass. The second grid reuses the same entries
            // by index, so this order matters.
            if (g == 0) {
                const quint64 address = *firstAddress + quint64(placement.step == CopyStep::IpAddress ? k : 0);
                addition.devices.append(PlacedDevice{placement.step == CopyStep::IpAddress ? dottedIpv4(quint32(address)) : placement.ip,
                                                     placement.unitId + (placement.step == CopyStep::UnitId ? k : 0),
                                                     devicePrefix(placement.prefix, k + 1, placement.count), {}});
            }
            PlacedDevice &device = addition.devices[k];
            // A template without rows in this area leaves the device's area unset, which the
            // report shows as not used.
            if (area.size == 0)
                continue;
            const std::optional<int> start = findRun(free, area.size, area.alignment);
            if (!start) {
                // The largest free run is included so the message can say how much room there is.
                return Error{CatalogueMessage::filled(No_Free_Run, {CatalogueMessage::entry(areaEntry(g)), CatalogueMessage::number(area.size),
                                                                    CatalogueMessage::number(k + 1), CatalogueMessage::number(placement.count),
                                                                    CatalogueMessage::number(largestFreeRun(free))})};
            }
            std::fill(free.begin() + *start, free.begin() + *start + area.size, false);
            // The span is kept in bits. For example, start 4 with size 6 gives bits 32 to 79.
            device.area[gi] = AreaSpan{qint64(*start) * 8, qint64(*start + area.size) * 8 - 1};
            for (QStringList cells : deviceTemplate.requests[gi]) {
                cells[request_column::Ip] = device.ip;
                cells[request_column::SlaveId] = QString::number(device.unitId);
                if (placement.port)
                    cells[request_column::Port] = QString::number(*placement.port);
                cells[positionColumn] = moved(cells[positionColumn], *start);
                // The device prefix goes in front of each mnemonic, keeping the copies' names
                // apart.
                cells[mnemonicColumn] = device.prefix + cells[mnemonicColumn];
                newRequests.push_back(std::move(cells));
            }
            for (QStringList cells : deviceTemplate.objects[gi]) {
                cells[object_column::Position] = moved(cells[object_column::Position], *start);
                cells[object_column::Mnemonic] = device.prefix + cells[object_column::Mnemonic];
                newObjects.push_back(std::move(cells));
            }
        }
        // These first rows let the validation below tell added rows from rows that were already
        // there.
        addition.firstRequestRow[gi] = requestEnds[gi];
        addition.firstObjectRow[gi] = objectEnds[gi];
        append(addition.requests.grids[gi], requestEnds[gi], newRequests);
        append(addition.objects.grids[gi], objectEnds[gi], newObjects);
        addition.requestsAdded += int(newRequests.size());
        addition.objectsAdded += int(newObjects.size());
    }

    // Only the added rows are judged: what the project held before stays the editors' business.
    const auto added = [&](const std::array<int, 2> &first, GridId grid, const AccessTables &tables, GridRow row) {
        // The failure's grid is matched to index 0 or 1 by comparing it with the table's first
        // grid id.
        const int g = tables.gridId(0) == grid ? 0 : 1;
        return row.index() >= first[std::size_t(g)];
    };
    QList<CellFailure> failures;
    for (const CellFailure &f : requestTableFailures(addition.requests, FailureScope::All, decimalMark)) {
        if (added(addition.firstRequestRow, f.grid, addition.requests, f.row))
            failures.append(f);
    }
    for (const CellFailure &f : objectTableFailures(addition.objects, FailureScope::All)) {
        if (added(addition.firstObjectRow, f.grid, addition.objects, f.row))
            failures.append(f);
    }
    if (!failures.isEmpty())
        return rowsNotValid(failures);
    // Only name warnings that touch at least one added row are kept.
    for (const NameWarning &w : objectNameWarnings(addition.objects)) {
        if (std::any_of(w.rows.begin(), w.rows.end(), [&](const TableRow &r) { return added(addition.firstObjectRow, r.grid, addition.objects, r.row); }))
            addition.nameWarnings.append(w);
    }
    return addition;
}

CatalogueMessage additionReport(const DeviceAddition &addition, const QString &templateName)
{
    CatalogueMessage report = CatalogueMessage::filled(
        Added_Summary, QStringList{QString::number(addition.devices.size()), templateName, QString::number(addition.requestsAdded),
                                   QString::number(addition.objectsAdded)});
    for (const PlacedDevice &device : addition.devices) {
        std::vector<CatalogueMessage> where;
        for (int g = 0; g < 2; ++g) {
            // A device with no span in an area is described as that area not being used.
            const std::optional<AreaSpan> &span = device.area[std::size_t(g)];
            where.push_back(span ? CatalogueMessage::filled(Bytes_Used, {CatalogueMessage::entry(areaEntry(g)),
                                                                         CatalogueMessage::number(span->firstByte()),
                                                                         CatalogueMessage::number(span->lastByte())})
                                 : CatalogueMessage::filled(Area_Unused, {CatalogueMessage::entry(areaEntry(g))}));
        }
        report.append(QStringLiteral("\n"))
            .append(CatalogueMessage::filled(Device_Line, {CatalogueMessage::literal(device.ip), CatalogueMessage::number(device.unitId),
                                                           CatalogueMessage::literal(device.prefix), where[0], where[1]}));
    }
    return report;
}

Result<void> saveTablePair(const AccessTables &first, const QString &firstPath, const AccessTables &second,
                           const QString &secondPath)
{
    AtomicFile firstFile(firstPath);
    AtomicFile secondFile(secondPath);
    // Both contents are written before either is committed, so a failed write leaves both files
    // uncommitted.
    if (Result<void> r = firstFile.write(serializeAccessTables(first)); !r)
        return r;
    if (Result<void> r = secondFile.write(serializeAccessTables(second)); !r)
        return r;
    if (Result<void> r = firstFile.commit(); !r)
        return r;
    if (Result<void> r = secondFile.commit(); !r)
        return r;
    if (Result<void> r = syncFolder(firstFile.folder()); !r)
        return r;
    // When both files share a folder, that folder is synced only once.
    return secondFile.folder() == firstFile.folder() ? Result<void>() : syncFolder(secondFile.folder());
}

Result<void> saveDeviceAddition(const DeviceAddition &addition, const QString &requestsPath, const QString &objectsPath)
{
    // The request and object tables are saved together through saveTablePair.
    return saveTablePair(addition.requests, requestsPath, addition.objects, objectsPath);
}
