#pragma once

#include "core/access/access_tables.h"
#include "core/communication/par_gen_record.h"
#include "core/image/request_section.h"
#include "core/shell/result.h"

#include <QChar>
#include <QString>

#include <optional>

// A test read of one request row against the real slave, before the
// gateway is flashed. Only reads ever go on the wire: a write row is tested
// by reading back the coils or holding registers it would write.

enum class ProbeFunction : quint8 {
    ReadCoils = 1,
    ReadDiscreteInputs = 2,
    ReadHoldingRegisters = 3,
    ReadInputRegisters = 4,
};

inline constexpr int Default_Probe_Timeout_Ms = 1000;
inline constexpr int Max_Probe_Timeout_Ms = 100000;

// One read as it goes on the wire.
struct ProbeRequest {
    QString ip;  // dotted IPv4 address, without leading zeros
    quint16 port = 502;
    quint8 unitId = 0;
    ProbeFunction function = ProbeFunction::ReadHoldingRegisters;
    quint16 address = 0;
    quint16 count = 1;  // coils, inputs or registers
    int timeoutMs = Default_Probe_Timeout_Ms;

    bool readsBits() const { return function == ProbeFunction::ReadCoils || function == ProbeFunction::ReadDiscreteInputs; }

    bool operator==(const ProbeRequest &) const = default;
};

// What to send and how the gateway will store what comes back.
struct ProbePlan {
    TableRow row;
    ModbusRequest slot;  // the row as the device image holds it
    ProbeRequest request;
};

// The probe's time-out from ModbusTCPM_TIMEOUT (ms): the gateway's own wait
// for a slave, so the test judges the slave as the gateway will. 0, a value
// outside 1..100000 or no value give 1000 ms: the dialog refuses those, and
// a probe that never times out would leave the user waiting for nothing.
int probeTimeout(const std::optional<ParGenRecord> &record);
// The same from the project's ParGen.xml; a file that cannot be read is an error.
Result<int> probeTimeoutOf(const QString &fileParGen);

// The request in words, the same in the window and on the command line:
// "192.168.0.10:502, unit 1, function 3, address 100, count 2".
CatalogueMessage probeRequestText(const ProbeRequest &request);

// The read that tests a request row of the tables (as the editor holds them,
// saved or not). A row that the table validation refuses is refused with the
// validation's message; a row past the end of its table holds no request.
// The row is read by the image builder, so the probe asks exactly what the
// device will ask.
Result<ProbePlan> probePlan(const AccessTables &tables, TableRow row, int timeoutMs, QChar decimalMark);
