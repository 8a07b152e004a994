/*
 * Runs the SHA-256 compression over whole 64-byte blocks, updating the eight-word state in place.
 * The portable path expands each block into sixty-four words and runs sixty-four rounds. The x86
 * path does the same work with SHA instructions on two 128-bit registers.
 * sha256ExtensionsAvailable decides once whether that path may be called; elsewhere it is false
 * and the path forwards to the portable one.
 */
#include "core/shell/sha256_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// One constant per round, added to that round's message word; the extension path loads them four
// at a time, so they must stay contiguous and in order.
constexpr std::uint32_t Round_Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Callers pass n from 2 to 25 only, which keeps both shift counts below 32.
constexpr std::uint32_t rotr(std::uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

std::uint32_t bigEndianWord(const unsigned char *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

} // namespace

void sha256BlocksPortable(Sha256State &state, const unsigned char *data, std::size_t blocks)
{
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t w[64];
        for (std::size_t t = 0; t < 16; ++t)
            w[t] = bigEndianWord(data + 4 * t);
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t t1 =
                h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + Round_Constants[t] + w[t];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding the working variables back onto the state ends the block; the next block starts
        // from this sum.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if defined(__x86_64__) || defined(__i386__)

bool sha256ExtensionsAvailable()
{
    static const bool available = [] {
        unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
            return false;
        const bool sse41 = (ecx & bit_SSE4_1) != 0;
        const bool ssse3 = (ecx & bit_SSSE3) != 0;
        // Leaf 7, subleaf 0 carries the SHA flag in EBX; a CPU without that leaf gets the portable
        // path. The static keeps this one answer for every later call.
        if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
            return false;
        return sse41 && ssse3 && (ebx & bit_SHA) != 0;
    }();
    return available;
}

// The state lives in two registers as the instructions want it: ABEF and
// CDGH. Each group of four rounds takes four message words; from the fifth
// group on they are made from the four groups before.
__attribute__((target("sha,sse4.1,ssse3"))) void sha256BlocksExtensions(Sha256State &state,
                                                                           const unsigned char *data,
                                                                           std::size_t blocks)
{
    // Reverses the bytes inside each 32-bit lane, so big-endian message words load as numbers.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[4]));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    // Reading lanes from the highest down, 0xB1 swaps neighbouring lanes and 0x1B reverses all
    // four; the align then takes f, e and b, a, and the blend takes h, g and d, c.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
#pragma GCC unroll 16
        for (std::size_t group = 0; group < 16; ++group) {
            __m128i &w = words[group % 4];
            if (group < 4) {
                w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * group)), byteSwap);
            } else {
                // The four slots hold the last sixteen words, and the slot being overwritten holds
                // those of group minus 4; for group 4, the align yields words 9 to 12, the terms
                // seven back for words 16 to 19.
                const __m128i previous = words[(group + 3) % 4];
                const __m128i beforePrevious = words[(group + 2) % 4];
                __m128i next = _mm_sha256msg1_epu32(w, words[(group + 1) % 4]);
                next = _mm_add_epi32(next, _mm_alignr_epi8(previous, beforePrevious, 4));
                w = _mm_sha256msg2_epu32(next, previous);
            }
            __m128i message =
                _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i *>(&Round_Constants[4 * group])));
            // Each call runs two rounds on the low two lanes and returns the new ABEF, while the
            // old ABEF becomes the new CDGH, so the two variables swap roles. Shuffle 0x0E brings
            // lanes 2 and 3 down for the next two rounds.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    // Undoes the opening shuffles, so the state is stored back in a to h order.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[4]), hgfe);
}

#else

bool sha256ExtensionsAvailable()
{
    return false;
}

// Non-x86 builds still provide the name; it is never chosen, since availability is false.
void sha256BlocksExtensions(Sha256State &state, const unsigned char *data, std::size_t blocks)
{
    sha256BlocksPortable(state, data, blocks);
}

#endif
