#pragma once

#include "core/access/row_numbers.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QChar>

#include <vector>

// The Modbus TCP requests of ModbusTCPM_SetAccess.xml as the device gets
// them: 1024 slots of 32 bytes, read requests first, then write requests.

// Flag byte bits.
inline constexpr quint8 Flag_Little_Endian = 0x01;  // only with float conversion
inline constexpr quint8 Flag_Float = 0x02;
inline constexpr quint8 Flag_Signed = 0x04;
// Bits of the last slot byte.
inline constexpr quint8 Option_Send_On_Change = 0x01;
inline constexpr quint8 Option_Swap_Words = 0x08;

// One request slot as fields.
struct ModbusRequest {
    quint16 position = 0;
    quint16 bit = 0;
    quint32 pollTime = 0;
    quint8 slaveId = 0;
    quint8 functionCode = 0;   // 0 for a Type the device does not know
    quint16 address = 0;
    quint16 points = 0;
    quint16 port = 502;
    quint32 ipAddress = 0;     // first octet in the most significant byte
    float factor = 1.0f;
    quint32 maxError = 0;
    quint8 flags = 0;
    quint8 dataByteCount = 0;  // read requests only
    quint8 options = 0;

    bool operator==(const ModbusRequest &) const = default;
};

// Takes the read grid, then the write grid, each up to its end. A factor
// text is parsed with the given decimal mark (a point is accepted as well as
// a comma either way). Refuses more than 1024 requests, a malformed
// IP_Address, or a Slave_ID, NPoint, Address, PollTime, MaxError or
// Position that is not an integer, naming the row; a Bit or Port that is not
// an integer is 0 or 502. (A missing Port or Endian was read as "502" and
// "Little".)
Result<std::vector<ModbusRequest>> Fill_Requests(const AccessTables &tables, QChar decimalMark);
// Refusal of more requests than the device has slots for.
Error requestsDoNotFit(int requestCount);

// The flag byte sits at slot byte 29 in the base family's table, at 28 in
// the K64 and ESP32 families'.
enum class RequestLayout { Legacy, New };
int flagByteOffset(RequestLayout layout);

// All 1024 slots (Request_Section_Size bytes); unused slots hold only the
// factor 1.0.
QByteArray Write_Request_Section(const std::vector<ModbusRequest> &requests, RequestLayout layout);
