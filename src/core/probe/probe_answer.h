#pragma once

#include "core/probe/probe_request.h"
#include "core/shell/catalogue_message.h"

#include <QList>
#include <QString>

// What a test read brought back: the slave's bits or registers, or why
// there are none.

enum class ProbeFailure {
    None,
    Exception,         // the slave answered with a Modbus exception
    Refused,           // nobody listens on the port
    Unreachable,       // no route to the host
    ConnectTimeout,    // the connection did not open within the time-out
    ResponseTimeout,   // connected, but no answer within the time-out
    Malformed,         // a reply that is no valid answer to the request
    Cancelled,
    System,            // any other failure of the connection, in the system's words
};

struct ProbeAnswer {
    ProbeFailure failure = ProbeFailure::None;
    QList<bool> bits;          // functions 1 and 2: one per point, the first address first
    QList<quint16> registers;  // functions 3 and 4
    int exceptionCode = 0;     // with ProbeFailure::Exception
    CatalogueMessage reason;   // every failure in words

    bool answered() const { return failure == ProbeFailure::None; }

    static ProbeAnswer ofBits(QList<bool> bits);
    static ProbeAnswer ofRegisters(QList<quint16> registers);
    static ProbeAnswer exception(int code);
    // A reply that answers something else, with what differs in words.
    static ProbeAnswer malformed(CatalogueMessage reason);
    // Any other failure; systemText is the system's words for ProbeFailure::System.
    static ProbeAnswer failed(ProbeFailure failure, const ProbeRequest &request, const QString &systemText = {});

    bool operator==(const ProbeAnswer &) const = default;
};

// "Row %1 of %2 holds no request".
CatalogueMessage noRequestAt(TableRow row);
