/*
 * Hashes in one pass. Whole 64-byte blocks are compressed straight from the input, and the
 * remainder and its padding go through a 128-byte buffer. The compression path is chosen once per
 * call, from what the CPU offers.
 */
#include "core/shell/sha256.h"

#include "core/shell/sha256_blocks.h"

#include <QtEndian>

#include <cstring>

QByteArray sha256Hex(QByteArrayView bytes)
{
    const bool extensions = sha256ExtensionsAvailable();
    const auto compress = [extensions](Sha256State &state, const unsigned char *data, std::size_t blocks) {
        if (extensions)
            sha256BlocksExtensions(state, data, blocks);
        else
            sha256BlocksPortable(state, data, blocks);
    };

    Sha256State state = Sha256_Initial_State;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto size = std::size_t(bytes.size());
    const std::size_t whole = size / 64;
    compress(state, data, whole);

    // The rest, a 1 bit, zeros and the length in bits: one block or two.
    unsigned char tail[128] = {};
    const std::size_t rest = size % 64;
    if (rest > 0)  // an empty view may have no data at all
        std::memcpy(tail, data + whole * 64, rest);
    tail[rest] = 0x80;
    // With 36 bytes left the tail is one block; with 60 left, the length cannot fit after the 0x80
    // at byte 60, so the tail takes two blocks.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail, tailSize / 64);

    QByteArray digest(32, Qt::Uninitialized);
    for (std::size_t i = 0; i < state.size(); ++i)
        qToBigEndian(state[i], digest.data() + 4 * i);
    return digest.toHex();
}
