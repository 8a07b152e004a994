#pragma once

#include "core/probe/modbus_reader.h"

#include <mutex>

// The test read over libmodbus. The connection is opened here rather than
// by libmodbus so that cancel() can reach the socket from its first moment
// (a connect to a silent address would otherwise hold the read for the
// whole time-out); libmodbus then speaks Modbus TCP over it.
class LibmodbusReader final : public ModbusReader {
public:
    ProbeAnswer read(const ProbeRequest &request) override;
    void cancel() override;

private:
    bool adopt(int socket);
    void release(int socket);
    bool cancelled();

    std::mutex m_mutex;
    bool m_cancelled = false;
    int m_socket = -1;  // the socket of the running read; closed only under the mutex
};
