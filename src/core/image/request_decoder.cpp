/*
 * Reads a packed request section back into requests. The number of filled slots comes from a given
 * count or, without one, from comparing each slot with the bytes an unused slot gets. Each filled
 * slot is then unpacked field by field. The first slot judged a write request makes it and every
 * later slot a write, so the result keeps the reads-then-writes order that Write_Request_Section
 * lays out.
 */
#include "core/image/request_decoder.h"

#include "core/access/request_types.h"
#include "core/image/image_layout.h"
#include "core/image/little_endian.h"

using namespace image;

namespace {

const QByteArray &emptySlot()
{
    // Built once, by writing an empty request list and keeping its first slot. Unused slots get no
    // flag byte, so the layout passed here does not change the bytes.
    static const QByteArray empty = Write_Request_Section({}, RequestLayout::New).left(Request_Slot_Size);
    return empty;
}

ModbusRequest requestAt(const char *slot, RequestLayout layout)
{
    using namespace request_slot;
    ModbusRequest q;
    q.position = getU16(slot + Position);
    q.bit = getU16(slot + Bit);
    q.pollTime = getU32(slot + PollTime);
    q.slaveId = getU8(slot + SlaveId);
    q.functionCode = getU8(slot + FunctionCode);
    q.address = getU16(slot + Address);
    q.points = getU16(slot + Points);
    q.port = getU16(slot + Port);
    q.ipAddress = getU32(slot + IpAddress);
    q.factor = getF32(slot + Factor);
    q.maxError = getU32(slot + MaxError);
    // The flag byte is the one field whose offset depends on the layout, so it is read through
    // flagByteOffset.
    q.flags = getU8(slot + flagByteOffset(layout));
    q.dataByteCount = getU8(slot + DataByteCount);
    q.options = getU8(slot + Options);
    return q;
}

bool isReadFunction(quint8 code)
{
    return requestTypeOfFunction(code, false) != nullptr;
}

// A code-0 slot as the builder writes a read request of unknown Type.
bool mayBeRead(const ModbusRequest &q)
{
    if (q.functionCode != 0)
        return isReadFunction(q.functionCode);
    // This repeats readRequest's byte count for a read request with no known Type. For example,
    // NPoint 10 gives 20 bytes. Any other count, or the send-on-change option that only write rows
    // set, marks the slot as a write.
    return q.dataByteCount == quint8(2 * (q.points & 0xFF)) && !(q.options & Option_Send_On_Change);
}

} // namespace

bool isWriteFunction(quint8 code)
{
    return requestTypeOfFunction(code, true) != nullptr;
}

DecodedRequestSection decodeRequestSection(QByteArrayView section, RequestLayout layout,
                                           std::optional<quint32> requestCount)
{
    Q_ASSERT(section.size() == Request_Section_Size);
    DecodedRequestSection decoded;
    decoded.layout = layout;
    int filled = 0;
    if (requestCount) {
        // A count from the parameter image is capped at the slot count, so a larger value reads
        // all slots instead of reading past the section.
        filled = int(std::min<quint32>(*requestCount, quint32(Request_Slots)));
    } else {
        while (filled < Request_Slots && section.sliced(qsizetype(filled) * Request_Slot_Size, Request_Slot_Size) != emptySlot())
            ++filled;
    }
    bool writes = false;  // the write requests follow the read requests
    for (int s = 0; s < filled; ++s) {
        const ModbusRequest q = requestAt(section.data() + qsizetype(s) * Request_Slot_Size, layout);
        // Once true it stays true, because write requests only follow read requests.
        writes = writes || !mayBeRead(q);
        decoded.requests.push_back({s, writes ? GridId::ModbusWrite : GridId::ModbusRead, q});
    }
    return decoded;
}
