/*
 * Turns the rows of the read grid and the write grid into ModbusRequest values and packs them into
 * the device's fixed slot section. Fill_Requests counts the rows of both grids and refuses a total
 * above the slot count before it reads any row. It then reads each row through readRequest and
 * keeps only rows that recorded no failure. Write_Request_Section stores the requests in slot
 * order and places the flag byte by layout, and decodeRequestSection reads them back the same way.
 */
#include "core/image/request_section.h"

#include "core/access/request_types.h"

#include "core/image/image_layout.h"
#include "core/image/little_endian.h"
#include "core/shell/comparable_text.h"
#include "core/shell/ipv4.h"
#include "core/shell/project_files.h"

#include "core/shell/decimal.h"

using namespace image;

namespace {

constexpr int Not_An_Address = 1525;       // "IP_Address "%1" is not an address A.B.C.D of four integers"
constexpr int Requests_Do_Not_Fit = 1533;  // "%1: %2 requests do not fit the device's %3 request slots; …"

ModbusRequest readRequest(RowNumbers &row, GridId grid, QChar decimalMark)
{
    namespace col = request_column;
    const RequestColumns &more = requestColumns(grid);
    const bool isWrite = grid == GridId::ModbusWrite;
    ModbusRequest q;
    // Blanks around an octet are allowed and a wider value keeps its low byte.
    const QString &ip = row.text(col::Ip);
    if (const std::optional<Ipv4Octets> octets = parseIpv4(ip, Ipv4Rule{.blanksAroundOctets = true, .octetRangeChecked = false}))
        q.ipAddress = octets->toNumber();
    else
        row.fail(CatalogueMessage::filled(Not_An_Address, QStringList{ip}));
    // A Port that is missing or not an integer becomes 502, without failing the row.
    q.port = quint16(row.integerOr(col::Port, 502));
    q.slaveId = quint8(row.requiredInteger(col::SlaveId));
    // An unknown Type gives a null type, which later turns into function code 0.
    const RequestType *type = requestTypeNamed(grid, row.text(col::Type));
    q.address = quint16(row.requiredInteger(col::Address));
    const int points = row.requiredInteger(col::NPoint);
    q.points = quint16(points);
    q.pollTime = quint32(row.requiredInteger(col::PollTime));
    // Send-on-change is only taken from write rows, and the decoder relies on this to tell reads
    // from writes.
    if (isWrite && isYes(row.text(more.onChange)))
        q.options |= Option_Send_On_Change;
    q.maxError = quint32(row.requiredInteger(more.maxError));
    q.position = quint16(row.requiredInteger(more.position));
    // Register requests may leave Start Bit empty.
    q.bit = quint16(row.integerOr(more.startBit, 0));

    // Endian and Factor are only read when float conversion is on. Otherwise the factor keeps its
    // default of 1.0 and no endian flag is set.
    if (isYes(row.text(more.floatConv))) {
        q.flags |= Flag_Float;
        if (comparableEquals(row.text(more.endian), QLatin1StringView("LITTLE")))
            q.flags |= Flag_Little_Endian;
        Parse_Float(row.text(more.factor), decimalMark, q.factor);  // 1.0 when it is no number
    }
    if (isYes(row.text(more.signedValue)))
        q.flags |= Flag_Signed;
    if (isYes(row.text(more.swapWords)))
        q.options |= Option_Swap_Words;

    if (isWrite) {
        // The write function depends on the type, the point count and the Force F16 cell. Write
        // requests leave dataByteCount at 0.
        q.functionCode = type ? writeFunction(*type, points, isYes(row.text(more.forceF16))) : 0;
    } else {
        q.functionCode = type ? type->readFunction : 0;
        // Bit types pack eight points per byte and register types take two bytes per point. For
        // example, 10 coils give (10+7)/8 = 2 bytes, and 10 registers give 20 bytes.
        q.dataByteCount = type && type->bits ? quint8((qint64(points) + 7) / 8) : quint8(2 * (points & 0xFF));
    }
    return q;
}

} // namespace

Error requestsDoNotFit(int requestCount)
{
    // The message is filled with the requests file name, the row total, the slot count and the
    // editor to open.
    return Error{CatalogueMessage::filled(Requests_Do_Not_Fit, {CatalogueMessage::literal(QString::fromLatin1(project_files::requests)),
                                                 CatalogueMessage::number(requestCount),
                                                 CatalogueMessage::number(Request_Slots),
                                                 CatalogueMessage::entry(accessEditorEntry(AccessFile::Requests))})};
}

Result<std::vector<ModbusRequest>> Fill_Requests(const AccessTables &tables, QChar decimalMark)
{
    int total = 0;
    // Grid index 0 and 1 are the read grid and the write grid. tableEnd counts each grid only up
    // to its end.
    for (int g = 0; g < 2; ++g)
        total += tableEnd(tables.grids[std::size_t(g)], tables.schema(g));
    // The refusal comes before any row is read, so no row errors are reported when the tables
    // overflow.
    if (total > Request_Slots) {
        return requestsDoNotFit(total);
    }

    std::vector<ModbusRequest> requests;
    requests.reserve(std::size_t(total));
    const Result<void> failed = forEachTableRow(tables, [&](RowNumbers &row, int gridIndex, GridRow) {
        const ModbusRequest request = readRequest(row, tables.gridId(gridIndex), decimalMark);
        // A row with a recorded failure is left out of the list. The failure reaches the caller
        // through forEachTableRow's result.
        if (row.failure().ok())
            requests.push_back(request);
    });
    if (!failed.ok())
        return failed.error();
    return requests;
}

int flagByteOffset(RequestLayout layout)
{
    // Legacy is the base family's layout, and New is the layout of the K64 and ESP32 families.
    return layout == RequestLayout::Legacy ? request_slot::LegacyFlags : request_slot::NewFlags;
}

QByteArray Write_Request_Section(const std::vector<ModbusRequest> &requests, RequestLayout layout)
{
    // The section starts zeroed, so every field that is not written stays 0.
    QByteArray bytes(Request_Section_Size, '\0');
    const int flagOffset = flagByteOffset(layout);
    for (int s = 0; s < Request_Slots; ++s) {
        char *slot = bytes.data() + qsizetype(s) * Request_Slot_Size;
        // Slots past the last request get only the factor 1.0. decodeRequestSection's empty-slot
        // test compares against exactly these bytes.
        if (s >= int(requests.size())) {
            putF32(slot + request_slot::Factor, 1.0f);
            continue;
        }
        using namespace request_slot;
        const ModbusRequest &q = requests[std::size_t(s)];
        putU16(slot + Position, q.position);
        putU16(slot + Bit, q.bit);
        putU32(slot + PollTime, q.pollTime);
        putU8(slot + SlaveId, q.slaveId);
        putU8(slot + FunctionCode, q.functionCode);
        putU16(slot + Address, q.address);
        putU16(slot + Points, q.points);
        putU16(slot + Port, q.port);
        putU32(slot + IpAddress, q.ipAddress);
        putF32(slot + Factor, q.factor);
        putU32(slot + MaxError, q.maxError);
        // Only the flag byte moves with the layout, and every other field has a fixed offset.
        putU8(slot + flagOffset, q.flags);
        putU8(slot + DataByteCount, q.dataByteCount);
        putU8(slot + Options, q.options);
    }
    return bytes;
}
