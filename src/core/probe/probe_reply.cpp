#include "core/probe/probe_reply.h"

namespace {

// Catalogue entries of a reply that answers something else.
constexpr int Other_Transaction = 1661;  // "%1:%2 answered transaction %3, not %4: …"
constexpr int Other_Protocol = 1662;     // "%1:%2 sent protocol id %3, not 0: …"
constexpr int Other_Length = 1663;       // "… gives its length as %3 bytes; the answer to this request takes %4"
constexpr int Other_Unit = 1664;         // "%1:%2 answered for unit %3, not %4"
constexpr int Other_Function = 1665;     // "%1:%2 answered with function %3, not %4"
constexpr int Other_Byte_Count = 1666;   // "%1:%2 sent %3 bytes of values; the request asked for %4"

constexpr quint8 Exception_Flag = 0x80;
// What the header's length counts besides the values: unit id, function and
// byte count (or unit id, function and exception code).
constexpr int Reply_Overhead = 3;

quint16 bigEndian16(QByteArrayView bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

void appendBigEndian16(QByteArray &frame, quint16 value)
{
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
}

// The bytes of values a full answer carries.
int valueBytes(const ProbeRequest &request)
{
    return request.readsBits() ? (request.count + 7) / 8 : 2 * request.count;
}

ReplyState decided(ProbeAnswer answer)
{
    return ReplyState{std::move(answer), 0};
}

ReplyState awaiting(qsizetype bytes)
{
    return ReplyState{std::nullopt, bytes};
}

// "%1:%2 …" with two numbers of the reply.
ReplyState differs(const ProbeRequest &request, int entry, qint64 got, qint64 wanted)
{
    return decided(ProbeAnswer::malformed(CatalogueMessage::filled(
        entry, {CatalogueMessage::literal(request.ip), CatalogueMessage::number(request.port),
                CatalogueMessage::number(got), CatalogueMessage::number(wanted)})));
}

ProbeAnswer valuesOf(const ProbeRequest &request, QByteArrayView values)
{
    if (request.readsBits()) {
        QList<bool> bits;
        bits.reserve(request.count);
        for (int k = 0; k < request.count; ++k)
            bits.append((quint8(values[k / 8]) >> (k % 8)) & 1);
        return ProbeAnswer::ofBits(std::move(bits));
    }
    QList<quint16> registers;
    registers.reserve(request.count);
    for (qsizetype i = 0; i < request.count; ++i)
        registers.append(bigEndian16(values, 2 * i));
    return ProbeAnswer::ofRegisters(std::move(registers));
}

} // namespace

QByteArray probeRequestFrame(const ProbeRequest &request, quint16 transactionId)
{
    QByteArray frame;
    frame.reserve(Mbap_Header_Size + 5);
    appendBigEndian16(frame, transactionId);
    appendBigEndian16(frame, 0);  // protocol: Modbus
    appendBigEndian16(frame, 6);  // unit id and the five bytes of the PDU
    frame.append(char(request.unitId));
    frame.append(char(request.function));
    appendBigEndian16(frame, request.address);
    appendBigEndian16(frame, request.count);
    return frame;
}

ReplyState examineReply(const ProbeRequest &request, quint16 transactionId, QByteArrayView received)
{
    if (received.size() < Mbap_Header_Size)
        return awaiting(Mbap_Header_Size);
    const quint16 transaction = bigEndian16(received, 0);
    if (transaction != transactionId)
        return differs(request, Other_Transaction, transaction, transactionId);
    if (const quint16 protocol = bigEndian16(received, 2); protocol != 0)
        return decided(ProbeAnswer::malformed(CatalogueMessage::filled(
            Other_Protocol, {CatalogueMessage::literal(request.ip), CatalogueMessage::number(request.port),
                             CatalogueMessage::number(protocol)})));
    // Only the two lengths an answer can have are waited for: a length of
    // 0 or 65535 is refused here, before any of it is read.
    const int length = bigEndian16(received, 4);
    const int answerLength = Reply_Overhead + valueBytes(request);
    if (length != answerLength && length != Reply_Overhead)
        return differs(request, Other_Length, length, answerLength);
    if (const quint8 unit = quint8(received[6]); unit != request.unitId)
        return differs(request, Other_Unit, unit, request.unitId);

    if (received.size() < Mbap_Header_Size + 1)
        return awaiting(Mbap_Header_Size + 1);
    const quint8 function = quint8(received[7]);
    const quint8 asked = quint8(request.function);
    if (function == (asked | Exception_Flag)) {
        if (length != Reply_Overhead)
            return differs(request, Other_Length, length, Reply_Overhead);
        if (received.size() < Mbap_Header_Size + 2)
            return awaiting(Mbap_Header_Size + 2);
        return decided(ProbeAnswer::exception(quint8(received[8])));
    }
    if (function != asked)
        return differs(request, Other_Function, function, asked);
    if (length != answerLength)
        return differs(request, Other_Length, length, answerLength);

    if (received.size() < Mbap_Header_Size + 2)
        return awaiting(Mbap_Header_Size + 2);
    if (const quint8 byteCount = quint8(received[8]); byteCount != valueBytes(request))
        return differs(request, Other_Byte_Count, byteCount, valueBytes(request));
    const qsizetype frameSize = Mbap_Header_Size - 1 + length;
    if (received.size() < frameSize)
        return awaiting(frameSize);
    return decided(valuesOf(request, received.sliced(Mbap_Header_Size + 2, valueBytes(request))));
}
