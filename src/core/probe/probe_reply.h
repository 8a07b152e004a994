#pragma once

#include "core/probe/probe_answer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The test read on the wire: the Modbus TCP frame that asks, and the check
// of what comes back. A reply is believed only when it answers exactly this
// request (its transaction, protocol, unit, function and size); anything
// else would show values the gateway never stores.

// The MBAP header: transaction id, protocol id, length, unit id.
inline constexpr int Mbap_Header_Size = 7;

// The request frame: the header, then function, address and count.
QByteArray probeRequestFrame(const ProbeRequest &request, quint16 transactionId);

// What the bytes received so far make of the reply.
struct ReplyState {
    std::optional<ProbeAnswer> answer;  // set once the bytes decide it, for good
    qsizetype awaited = Mbap_Header_Size;  // else: read until this many bytes are in (always more than received)
};

// Judges the reply received so far to the request sent with this
// transaction id. The answer, once given, stays the same however many more
// bytes follow: the reply ends where its header says. Every way a reply can
// fail to answer the request is a ProbeFailure::Malformed answer naming what
// differs.
ReplyState examineReply(const ProbeRequest &request, quint16 transactionId, QByteArrayView received);
