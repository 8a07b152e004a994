// A Modbus reply to the test read: any bytes judged against any request, as
// the reader takes them in, never believed beyond what the request asked.
//
// Input: function (low two bits + 1), unit id, address (2 bytes), count
// (2 bytes), transaction id (2 bytes), then the reply as it arrives.
#include "fuzz_support.h"

#include "core/probe/probe_reply.h"

namespace {

constexpr int Request_Bytes = 8;

quint16 big16(const uint8_t *data)
{
    return quint16((data[0] << 8) | data[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using fuzzsupport::require;
    if (size < Request_Bytes)
        return 0;
    ProbeRequest request;
    request.ip = QStringLiteral("127.0.0.1");
    request.function = ProbeFunction((data[0] & 3) + 1);
    request.unitId = data[1];
    request.address = big16(data + 2);
    request.count = big16(data + 4);
    const quint16 transactionId = big16(data + 6);
    const QByteArray reply = fuzzsupport::inputBytes(data + Request_Bytes, size - Request_Bytes);

    // As the reader reads: no more bytes than the state awaits.
    qsizetype received = 0;
    ReplyState state = examineReply(request, transactionId, {});
    while (!state.answer && received < reply.size()) {
        require(state.awaited > received && state.awaited <= Mbap_Header_Size - 1 + 65535);
        received = std::min(state.awaited, reply.size());
        state = examineReply(request, transactionId, reply.left(received));
    }
    if (!state.answer)
        return 0;

    // A verdict stands whatever follows, and an answer holds exactly the points asked for.
    require(examineReply(request, transactionId, reply).answer == state.answer);
    const ProbeAnswer &answer = *state.answer;
    switch (answer.failure) {
    case ProbeFailure::None:
        require(request.readsBits() ? answer.bits.size() == request.count && answer.registers.isEmpty()
                                    : answer.registers.size() == request.count && answer.bits.isEmpty());
        // The registers are the bytes after the byte count, as sent.
        if (!request.readsBits()) {
            for (qsizetype i = 0; i < answer.registers.size(); ++i)
                require(answer.registers[i] == big16(reinterpret_cast<const uint8_t *>(reply.constData()) + 9 + 2 * i));
        }
        break;
    case ProbeFailure::Exception:
    case ProbeFailure::Malformed:
        require(!answer.reason.englishText().isEmpty());
        break;
    default:
        require(false);
    }
    return 0;
}
