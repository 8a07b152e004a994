#pragma once

#include <QtGlobal>

// Where a row's value lies in its data area, as bit numbers counted from the
// area's first byte (byte * 8 + bit), both ends included. One rule for the
// validation, the data map, the fill series and the test read.
struct AreaSpan {
    qint64 firstBit = 0;
    qint64 lastBit = -1;

    qint64 firstByte() const { return firstBit / 8; }
    qint64 lastByte() const { return lastBit / 8; }
    qint64 byteCount() const { return lastByte() - firstByte() + 1; }
    bool operator==(const AreaSpan &) const = default;
};

// A request of `points` bits from Start Bit of the byte at Position, or of
// `points` 16-bit registers from the byte at Position.
constexpr AreaSpan requestSpan(bool bits, qint64 position, int startBit, qint64 points)
{
    const qint64 first = position * 8 + (bits ? startBit : 0);
    return AreaSpan{first, first + points * (bits ? 1 : 16) - 1};
}

// A binary object is the one bit at Start Bit; any other object Length bytes from Position.
constexpr AreaSpan objectSpan(bool binary, qint64 position, int startBit, qint64 length)
{
    if (binary)
        return AreaSpan{position * 8 + startBit, position * 8 + startBit};
    return AreaSpan{position * 8, position * 8 + length * 8 - 1};
}
