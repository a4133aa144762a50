// Numbers of up to eight bytes as the tag formats store them: ID3v2, FLAC and MP4 most
// significant byte first, Ogg and Vorbis comments least significant first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin {

// The first byte ends up highest, so 01 02 gives 0x0102, or 258. Nothing here checks the range:
// pos + count must lie within bytes. A count of 0 gives 0.
inline std::uint64_t BigEndian(std::string_view bytes, std::size_t pos, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and would
        // set all the higher bits.
        value = value << 8 | static_cast<unsigned char>(bytes[pos + i]);
    }
    return value;
}

inline std::uint64_t LittleEndian(std::string_view bytes, std::size_t pos, std::size_t count) {
    std::uint64_t value = 0;
    // Goes from the last byte to the first; i is tested before it is lowered, so it stops at 0.
    for (std::size_t i = count; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[pos + i]);
    }
    return value;
}

// Overwrites count bytes that out must already have; higher bits of value are dropped.
inline void PutBigEndian(std::string& out, std::size_t pos, std::uint64_t value,
                         std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[pos + count - 1 - i] = static_cast<char>(value >> (8 * i));
    }
}

inline void PutLittleEndian(std::string& out, std::size_t pos, std::uint64_t value,
                            std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[pos + i] = static_cast<char>(value >> (8 * i));
}

// The appended zeros are the room PutBigEndian writes into.
inline void AppendBigEndian(std::string& out, std::uint64_t value, std::size_t count) {
    out.append(count, '\0');
    PutBigEndian(out, out.size() - count, value, count);
}

inline void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t count) {
    out.append(count, '\0');
    PutLittleEndian(out, out.size() - count, value, count);
}

}  // namespace tavelin
