#pragma once

#include "core/probe/probe_answer.h"

// Sends a test read to a Modbus TCP slave. The core holds only this
// interface; the implementation over the Modbus library lives outside it, so
// the core links no more than Qt and pugixml.
class ModbusReader {
public:
    virtual ~ModbusReader() = default;

    // Blocks until the slave answers, fails or the request's time-out ends
    // (one time-out for the connection, the request and the whole reply); may
    // run on a worker thread (QtConcurrent, QThread). Contacts only the
    // request's own address and port, never writes, never logs. A reply that
    // answers anything but this request is a failure, not an answer.
    virtual ProbeAnswer read(const ProbeRequest &request) = 0;

    // Callable from any thread: a read that runs now returns promptly with
    // ProbeFailure::Cancelled, and so does every later read of this reader
    // (a cancel that comes before the worker started still counts). Use a
    // new reader for the next test.
    virtual void cancel() = 0;
};
