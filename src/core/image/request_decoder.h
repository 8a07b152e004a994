#pragma once

#include "core/access/column_schema.h"
#include "core/image/request_section.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

// A request table section read back: one request per filled slot, read
// requests first, then write requests.

struct DecodedRequest {
    int slot = 0;
    GridId grid = GridId::ModbusRead;
    ModbusRequest request;
};

struct DecodedRequestSection {
    RequestLayout layout = RequestLayout::New;
    std::vector<DecodedRequest> requests;
};

// `section` holds Request_Section_Size bytes. With requestCount (from the
// parameter image of the same family) the requests are that many slots;
// without, the slots before the first empty one. A slot's function code
// tells a read from a write request; a slot of code 0 (a Type the device
// does not know) is a read request while its byte count is the one a read
// request of its NPoint gets, else a write request.
DecodedRequestSection decodeRequestSection(QByteArrayView section, RequestLayout layout,
                                           std::optional<quint32> requestCount);

// Whether a function code is one of a write request.
bool isWriteFunction(quint8 functionCode);
