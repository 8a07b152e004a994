#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The SHA-256 compression over whole 64-byte blocks, in two forms that give
// the same state: plain C++, and the CPU's SHA extensions where it has them.
// sha256.h picks one; both are here so the tests can hold them to each other.

using Sha256State = std::array<std::uint32_t, 8>;

inline constexpr Sha256State Sha256_Initial_State = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

void sha256BlocksPortable(Sha256State &state, const unsigned char *data, std::size_t blocks);

// Whether this CPU has the SHA extensions (and the SSE4.1 they are used with).
bool sha256ExtensionsAvailable();
// Only where sha256ExtensionsAvailable().
void sha256BlocksExtensions(Sha256State &state, const unsigned char *data, std::size_t blocks);
