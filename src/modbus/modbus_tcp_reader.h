#pragma once

#include "core/probe/modbus_reader.h"

#include <mutex>

// The test read over a TCP socket of its own. One deadline, the request's
// time-out from the moment read() starts, bounds the connect, the send and
// the whole reply: each wait polls the socket for what is left of it, so a
// slave that trickles its reply a byte at a time cannot stretch the test.
// The frame is built and the reply checked by the core (probe_reply.h).
//
// The socket is reachable by cancel() from its first moment, so a connect to
// a silent address or a slave that never answers ends at once on Cancel.
class ModbusTcpReader final : public ModbusReader {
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
