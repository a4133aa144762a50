// The checksum of Ogg pages: CRC-32 of polynomial 0x04C11DB7, most significant bit first, from
// 0, with nothing XORed in at the end.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavelin {

// The checksum of the bytes that follow those crc is the checksum of.
std::uint32_t OggCrcUpdate(std::uint32_t crc, std::string_view bytes);

// The same eight bytes a step through tables, on every processor (what OggCrcUpdate gives).
std::uint32_t OggCrcByTables(std::uint32_t crc, std::string_view bytes);

}  // namespace tavelin
