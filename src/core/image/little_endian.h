#pragma once

#include <QtEndian>

#include <bit>
#include <cstring>

// Stores into an image under construction and loads from one read back.
// The device reads every multi-byte field little-endian; callers keep
// offsets inside the image.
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

inline quint8 getU8(const char *at)
{
    return quint8(*at);
}

inline quint16 getU16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

inline quint32 getU32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

inline float getF32(const char *at)
{
    return std::bit_cast<float>(getU32(at));
}

} // namespace image
