#include "formats/xiph/ogg_crc.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavelin {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// Table k gives what a byte followed by k zero bytes leaves in the checksum.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeTables() {
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ kPolynomial : c << 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            t[k][n] = (t[k - 1][n] << 8) ^ t[0][t[k - 1][n] >> 24];
        }
    }
    return t;
}
constexpr CrcTables kTables = MakeTables();

#if defined(__x86_64__)
// x^n mod the polynomial, for the constants that fold 128 bits of checksummed bytes forward.
constexpr std::uint64_t PowerMod(unsigned n) {
    std::uint64_t r = 1;  // x^0
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & (std::uint64_t{1} << 32)) r ^= (std::uint64_t{1} << 32) | kPolynomial;
    }
    return r;
}

// The bytes as one polynomial of 128 coefficients, the first byte's highest bit the highest.
[[gnu::target("ssse3")]] inline __m128i LoadBigEndian(const unsigned char* p) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// a times x^distance, reduced to 128 bits that stand for the same remainder, plus b:
// a = H x^64 + L gives H (x^(distance+64) mod P) + L (x^distance mod P).
[[gnu::target("pclmul")]] inline __m128i Fold(__m128i a, __m128i constants, __m128i b) {
    const __m128i high = _mm_clmulepi64_si128(a, constants, 0x11);
    const __m128i low = _mm_clmulepi64_si128(a, constants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(high, low), b);
}

// Four 16-byte lanes folded 64 bytes at a time, then into one, whose 16 bytes the tables take
// with the rest: their checksum from 0 is the remainder of all that came before.
[[gnu::target("pclmul,ssse3")]] std::uint32_t CrcByFolding(std::uint32_t crc,
                                                           const unsigned char* p,
                                                           std::size_t size) {
    const __m128i by_four = _mm_set_epi64x(static_cast<long long>(PowerMod(512 + 64)),
                                           static_cast<long long>(PowerMod(512)));
    const __m128i by_one = _mm_set_epi64x(static_cast<long long>(PowerMod(128 + 64)),
                                          static_cast<long long>(PowerMod(128)));
    __m128i lanes[4];
    for (int i = 0; i < 4; ++i) lanes[i] = LoadBigEndian(p + 16 * i);
    // The checksum so far stands before the first bytes.
    lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    std::size_t at = 64;
    for (; at + 64 <= size; at += 64) {
        for (int i = 0; i < 4; ++i)
            lanes[i] = Fold(lanes[i], by_four, LoadBigEndian(p + at + 16 * i));
    }
    __m128i folded = lanes[0];
    for (int i = 1; i < 4; ++i) folded = Fold(folded, by_one, lanes[i]);
    unsigned char bytes[16];
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_shuffle_epi8(folded, reverse));
    const std::uint32_t so_far =
        OggCrcByTables(0, std::string_view(reinterpret_cast<const char*>(bytes), 16));
    return OggCrcByTables(so_far,
                          std::string_view(reinterpret_cast<const char*>(p) + at, size - at));
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return can;
}
#endif

}  // namespace

std::uint32_t OggCrcByTables(std::uint32_t crc, std::string_view bytes) {
    const CrcTables& t = kTables;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        crc ^=
            std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^
              t[4][crc & 0xFF] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; left > 0; ++p, --left) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p];
    return crc;
}

std::uint32_t OggCrcUpdate(std::uint32_t crc, std::string_view bytes) {
#if defined(__x86_64__)
    // Folding pays from a few blocks on: pages of audio and covers are kilobytes.
    if (bytes.size() >= 256 && CanFold()) {
        return CrcByFolding(crc, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
    }
#endif
    return OggCrcByTables(crc, bytes);
}

}  // namespace tavelin
