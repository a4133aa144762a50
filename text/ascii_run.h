// Runs of ASCII in 8-bit text, found eight bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavelin {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The index in a word loaded from memory of its first byte from 0x80 up; high is not zero.
inline std::size_t FirstHighByte(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
}

// How many bytes below 0x80 text starts with.
inline std::size_t AsciiRunLength(const unsigned char* text, std::size_t size) {
    std::size_t length = 0;
    for (std::uint64_t word; length + 8 <= size; length += 8) {
        std::memcpy(&word, text + length, 8);
        if (word & kHighBits) return length + FirstHighByte(word & kHighBits);
    }
    while (length < size && text[length] < 0x80) ++length;
    return length;
}

// Copies the bytes below 0x80 that text starts with to out and returns how many. Most such
// runs are short (a space, a word), so whole words are stored: out needs 8 bytes of room
// past the run.
inline std::size_t CopyAsciiRun(char* out, const unsigned char* text, std::size_t size) {
    std::size_t length = 0;
    for (std::uint64_t word; length + 8 <= size; length += 8) {
        std::memcpy(&word, text + length, 8);
        std::memcpy(out + length, &word, 8);
        if (word & kHighBits) return length + FirstHighByte(word & kHighBits);
    }
    for (; length < size && text[length] < 0x80; ++length)
        out[length] = static_cast<char>(text[length]);
    return length;
}

}  // namespace tavelin
