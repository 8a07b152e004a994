/*
 * Turns one request row of the editor's tables into a test read, and finds the read's time-out in
 * the communication record. probePlan first refuses rows outside a read or write table, then rows
 * the table validation flags, then has Fill_Requests read the row on its own, and copies the
 * resulting slot's host, port, unit, address and count into a ProbeRequest whose function is
 * always a read. probeTimeoutOf reads ParGen.xml and hands the record to probeTimeout, which keeps
 * only values in range.
 */
#include "core/probe/probe_request.h"

#include "core/access/table_validation.h"
#include "core/probe/probe_answer.h"
#include "core/shell/ipv4.h"

int probeTimeout(const std::optional<ParGenRecord> &record)
{
    // A missing record or a missing element reads as 0, which the range check then replaces: 250
    // stays 250, while 0, -5 or 200000 all give 1000.
    const int timeout = record ? record->integerOr(ParGenElement::ModbusTimeout, 0) : 0;
    return timeout >= 1 && timeout <= Max_Probe_Timeout_Ms ? timeout : Default_Probe_Timeout_Ms;
}

CatalogueMessage probeRequestText(const ProbeRequest &request)
{
    constexpr int Request_Line = 1350;  // "%1:%2, unit %3, function %4, address %5, count %6"
    return CatalogueMessage::filled(Request_Line, QStringList{request.ip, QString::number(request.port),
                                                              QString::number(request.unitId),
                                                              QString::number(int(request.function)),
                                                              QString::number(request.address),
                                                              QString::number(request.count)});
}

Result<int> probeTimeoutOf(const QString &fileParGen)
{
    const Result<std::optional<ParGenRecord>> record = readParGenRecord(fileParGen);
    // Only a file that cannot be read is an error; a file that reads but yields no record still
    // gives the default through probeTimeout.
    if (!record)
        return record.error();
    return probeTimeout(*record);
}

namespace {

// A write row is tested by reading back what it writes: coils (5, 15) with
// Read Coils, holding registers (6, 16) with Read Holding Registers.
ProbeFunction readFunctionFor(const ModbusRequest &slot)
{
    switch (slot.functionCode) {
    // Write coils (5, 15) share Read Coils with function 1, so the probe reads back the coils the
    // row would write.
    case 1: case 5: case 15: return ProbeFunction::ReadCoils;
    case 2: return ProbeFunction::ReadDiscreteInputs;
    case 4: return ProbeFunction::ReadInputRegisters;
    default: return ProbeFunction::ReadHoldingRegisters;  // 3, 6, 16: a validated row has no other
    }
}

// The builder's reading of the row alone, in tables of their own: the other
// rows can neither stop it nor move it.
Result<ModbusRequest> slotOfRow(int gridIndex, const QStringList &cells, QChar decimalMark)
{
    // Each grid gets one blank row in the right column count, and only the chosen grid receives
    // the row's cells; the first request Fill_Requests returns is taken as this row's.
    AccessTables alone;
    for (int g = 0; g < 2; ++g)
        alone.grids[std::size_t(g)] = CellTable::blank(1, alone.schema(g).columnCount());
    alone.grids[std::size_t(gridIndex)].rows[0] = cells;
    Result<std::vector<ModbusRequest>> filled = Fill_Requests(alone, decimalMark);
    if (!filled)
        return filled.error();
    return filled->front();
}

} // namespace

Result<ProbePlan> probePlan(const AccessTables &tables, TableRow row, int timeoutMs, QChar decimalMark)
{
    // Every grid other than ModbusWrite maps to index 0 here; the check below refuses grids that
    // are neither read nor write before the index is used.
    const int gridIndex = row.grid == GridId::ModbusWrite ? 1 : 0;
    const CellTable &grid = tables.grids[std::size_t(gridIndex)];
    // A row value below 1, or a row at or past tableEnd, is refused with noRequestAt rather than
    // with any validation message.
    if (tables.file != AccessFile::Requests || (row.grid != GridId::ModbusRead && row.grid != GridId::ModbusWrite)
        || row.row.value < 1 || row.row.index() >= tableEnd(grid, tables.schema(gridIndex)))
        return Error{noRequestAt(row)};

    // Validation runs over all the tables, but a row is refused only by a failure reported at this
    // grid and row; failures in other rows do not stop it.
    for (const CellFailure &failure : requestTableFailures(tables, FailureScope::All, decimalMark)) {
        if (failure.grid == row.grid && failure.row == row.row)
            return Error{failure.message};
    }

    const Result<ModbusRequest> slot = slotOfRow(gridIndex, grid.rows[std::size_t(row.row.index())], decimalMark);
    if (!slot)
        return slot.error();
    ProbeRequest request;
    request.ip = dottedIpv4(slot->ipAddress);
    request.port = slot->port;
    request.unitId = slot->slaveId;
    request.function = readFunctionFor(*slot);
    request.address = slot->address;
    request.count = slot->points;
    request.timeoutMs = timeoutMs;
    return ProbePlan{row, *slot, request};
}
