// Hanja -> the Hangul syllable under which KS X 1001 lists it, for every Hanja of CP949.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelin {

// Codes are two-byte CP949 codes: lead byte in the high 8 bits, trail byte in the low 8.
struct HanjaReading {
    std::uint16_t hanja;
    std::uint16_t reading;
};

// The Hanja block of KS X 1001: lead bytes 0xCA-0xFD, trail bytes 0xA1-0xFE, in code order.
inline constexpr unsigned kHanjaFirstLead = 0xCA;
inline constexpr unsigned kHanjaLastLead = 0xFD;
inline constexpr unsigned kHanjaFirstTrail = 0xA1;
inline constexpr unsigned kHanjaLastTrail = 0xFE;
inline constexpr std::size_t kHanjaPerLead = kHanjaLastTrail - kHanjaFirstTrail + 1;
inline constexpr std::size_t kHanjaCount = (kHanjaLastLead - kHanjaFirstLead + 1) * kHanjaPerLead;

extern const std::array<HanjaReading, kHanjaCount> HanjaReadings;

// The reading of the Hanja lead, trail, or 0 when the pair is no Hanja.
std::uint16_t HanjaReadingOf(unsigned char lead, unsigned char trail);

}  // namespace tavelin
