#pragma once

#include <QtEndian>

#include <bit>
#include <cstring>

// Stores into an image under construction. The device reads every
// multi-byte field little-endian; callers keep offsets inside the image.
namespace image {

inline void putU8(char *at, quint8 value)
{
    *at = char(value);
}

inline void putU16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

inline void putU32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

inline void putF32(char *at, float value)
{
    putU32(at, std::bit_cast<quint32>(value));
}

inline quint32 getU32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

} // namespace image
