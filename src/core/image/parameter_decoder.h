#pragma once

#include "core/image/parameter_images.h"

#include <QByteArrayView>

// The two parameter images read back into the values they were written
// from: Write_Parameter_Block(decodeParameterBlock(image).values) gives the
// image again when the builder wrote it.

struct ImageChecksum {
    quint32 stored = 0;    // bytes 2044..2047
    quint32 computed = 0;  // the sum of bytes 0..2043

    bool valid() const { return stored == computed; }
    bool operator==(const ImageChecksum &) const = default;
};

struct DecodedParameterBlock {
    ParameterBlock values;
    ImageChecksum checksum;
};

struct DecodedLegacyRecord {
    LegacyParameters values;
    ImageChecksum checksum;
};

// `image` holds the 2048 bytes. The device name runs to its last non-zero
// byte, each byte one character.
DecodedParameterBlock decodeParameterBlock(QByteArrayView image);
DecodedLegacyRecord decodeLegacyRecord(QByteArrayView image);
