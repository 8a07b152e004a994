/*
 * Checks the rows of the read and write request grids cell by cell, filing each failure with a
 * message chosen by grid, and counts rows against the request limit. requestTableFailures walks
 * the grids in order, hands each row to checkRequest, and reports the count once the walks are
 * over. checkRequest checks each column on its own, so one row can yield several failures; only
 * the data-area span waits until its inputs passed, and the endian and factor columns are checked
 * only when float conversion is on.
 */
#include "core/access/table_walk.h"

#include "core/access/area_span.h"
#include "core/access/request_types.h"

#include "core/shell/comparable_text.h"
#include "core/shell/decimal.h"
#include "core/shell/ipv4.h"

namespace {

constexpr int Error_Row = 510;        // "Error row "
constexpr int Float_Error_Row = 418;  // the same text, for the float-conversion steps
constexpr int Too_Many_Requests = 1154;
constexpr int Max_Value = 100000000;

// The messages of one grid, by step.
struct RequestMessages {
    // One message per check and grid; minPollTime is the lowest poll time the grid accepts, 1 for
    // reads and 0 for writes.
    int ip, port, slaveId, type, address, nPoint, pollTime, maxError, position, bit, span, endian, factor, emptyKey;
    int minPollTime;
};

constexpr RequestMessages readMessages{511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 1024, 1025, 2548, 1};
constexpr RequestMessages writeMessages{522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 1026, 1027, 2549, 0};

void checkRequest(GridId grid, int r, const QStringList &cells, QChar decimalMark, FailureCollector &failures)
{
    namespace col = request_column;
    const RequestColumns &more = requestColumns(grid);
    const RequestMessages &m = grid == GridId::ModbusWrite ? writeMessages : readMessages;
    // Every check files under the same row message, with its own message as the entry and an
    // optional value such as the limit it broke.
    const auto fail = [&](int column, int entry, const QString &value = {}) {
        failures.add(grid, r, column, Error_Row, entry, value);
    };

    if (!isValidSlaveAddress(cells[col::Ip]))
        fail(col::Ip, m.ip);
    if (!inRange(cellInteger(cells, col::Port), 0, 65535))
        fail(col::Port, m.port);
    if (!inRange(cellInteger(cells, col::SlaveId), 0, 255))
        fail(col::SlaveId, m.slaveId);
    const RequestType *type = requestTypeNamed(grid, cells[col::Type]);
    const bool typeOk = type != nullptr;
    if (!typeOk)
        fail(col::Type, m.type);
    const bool bitRequest = type && type->bits;
    if (!inRange(cellInteger(cells, col::Address), 0, 65535))
        fail(col::Address, m.address);
    // A null type still gets a limit, so NPoint is checked on rows whose type failed too.
    const int limit = pointLimit(grid, type);
    const int points = cellInteger(cells, col::NPoint);
    const bool pointsOk = inRange(points, 1, limit);
    if (!pointsOk)
        fail(col::NPoint, m.nPoint, QString::number(limit));
    if (!inRange(cellInteger(cells, col::PollTime), m.minPollTime, Max_Value))
        fail(col::PollTime, m.pollTime);
    if (!inRange(cellInteger(cells, more.maxError), 0, Max_Value))
        fail(more.maxError, m.maxError);
    const int position = cellInteger(cells, more.position);
    const bool positionOk = inRange(position, 0, Data_Area_Size - 1);
    if (!positionOk)
        fail(more.position, m.position, QString::number(Data_Area_Size - 1));
    // Read with fallback 0 for every row, since requestSpan needs it; only bit rows have the start
    // bit checked against 0 to 7.
    const int startBit = parseIntegerOr(cells[more.startBit], 0);
    bool bitOk = true;
    if (bitRequest) {
        bitOk = inRange(cellInteger(cells, more.startBit), 0, 7);
        if (!bitOk)
            fail(more.startBit, m.bit);
    }
    // The span only means something once its parts are valid.
    if (typeOk && pointsOk && positionOk && bitOk) {
        // The span's last byte must still fall inside the data area; this failure is filed under
        // the Position column.
        if (requestSpan(bitRequest, position, startBit, points).lastByte() >= Data_Area_Size)
            fail(more.position, m.span);
    }
    // Rows without float conversion end here; the two float checks below file under
    // Float_Error_Row instead of Error_Row.
    if (!isYes(cells[more.floatConv]))
        return;
    const QString &endian = cells[more.endian];
    if (!comparableEquals(endian, QLatin1StringView("LITTLE")) && !comparableEquals(endian, QLatin1StringView("BIG")))
        failures.add(grid, r, more.endian, Float_Error_Row, m.endian);
    // The parsed factor is not used; only whether the cell parses matters.
    float factor = 1.0f;
    if (!Parse_Float(cells[more.factor], decimalMark, factor))
        failures.add(grid, r, more.factor, Float_Error_Row, m.factor);
}

} // namespace

bool isValidSlaveAddress(const QString &ipAddress)
{
    // A slave address must be dotted IPv4 with each octet range-checked and no blanks around
    // octets.
    return isIpv4(ipAddress, Ipv4Rule{.blanksAroundOctets = false, .octetRangeChecked = true});
}

QList<CellFailure> requestTableFailures(const AccessTables &tables, FailureScope scope, QChar decimalMark)
{
    FailureCollector failures(scope);
    // One counter serves both grids, so the limit holds for read and write requests together.
    LimitCounter requests(Max_Requests);
    // The walk stops before the next grid once the collector reports it is done.
    for (int g = 0; g < 2 && !failures.done(); ++g) {
        const GridId grid = tables.gridId(g);
        const RequestMessages &m = grid == GridId::ModbusWrite ? writeMessages : readMessages;
        walkRows(tables, g, failures, Error_Row, m.emptyKey, [&](int r, const QStringList &cells) {
            checkRequest(grid, r, cells, decimalMark, failures);
            requests.count(grid, r);
        });
    }
    // Reported after both walks, under the Ip column.
    requests.report(failures, Too_Many_Requests, request_column::Ip);
    return failures.take();
}
