#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "text/cp949_pairs.h"
#include "text/posix/iconv_handle.h"

namespace tavelin {
namespace {

char16_t DecodeWithIconv(const IconvHandle& decoder, unsigned lead, unsigned trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t out[2] = {};
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = iconv(decoder.get(), &in_ptr, &in_left, &out_ptr, &out_left);
    const bool one_character = done != static_cast<std::size_t>(-1) && in_left == 0 &&
                               out_left == sizeof out - sizeof(char16_t);
    return one_character ? out[0] : 0;
}

// CP949's trail bytes; no other pair is a character.
constexpr std::pair<unsigned, unsigned> kTrailRanges[] = {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}};

// The pairs of lead with the trails first..last, decoded in runs through iconv: at an invalid
// pair iconv stops, and the pair is skipped. One call per run rather than per pair keeps the
// program's start quick. A run in which some pair gave other than one unit is decoded pair
// by pair.
void DecodeTrails(const IconvHandle& decoder, unsigned lead, unsigned first, unsigned last,
                  std::array<char16_t, 256>& row) {
    std::array<char, 512> in{};
    const std::size_t count = last - first + 1;
    for (std::size_t i = 0; i < count; ++i) {
        in[2 * i] = static_cast<char>(lead);
        in[2 * i + 1] = static_cast<char>(first + i);
    }
    char16_t* const codes = row.data() + first;
    std::size_t pair = 0;
    while (pair < count) {
        char* in_ptr = in.data() + 2 * pair;
        std::size_t in_left = 2 * (count - pair);
        char* out_ptr = reinterpret_cast<char*>(codes + pair);
        std::size_t out_left = (count - pair) * sizeof(char16_t);
        iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
        const std::size_t done = iconv(decoder.get(), &in_ptr, &in_left, &out_ptr, &out_left);
        const auto consumed = static_cast<std::size_t>(in_ptr - in.data()) / 2;
        const auto produced =
            static_cast<std::size_t>(out_ptr - reinterpret_cast<char*>(codes)) / sizeof(char16_t);
        if (produced != consumed) {
            for (; pair < count; ++pair) {
                codes[pair] = DecodeWithIconv(decoder, lead, static_cast<unsigned>(first + pair));
            }
            return;
        }
        if (done != static_cast<std::size_t>(-1)) return;
        codes[consumed] = 0;  // the pair iconv stopped at is no character
        pair = consumed + 1;
    }
}

}  // namespace

void DecodeCp949Pairs(unsigned first_lead, std::span<char16_t> codes) {
    const IconvHandle decoder(kUtf16Native, "CP949");
    if (!decoder.valid()) {
        throw std::runtime_error(
            "glibc's converter for code page 949 could not be loaded (the gconv module CP949 of "
            "Debian's package libc6 is missing or unreadable): Tavelin cannot read or write "
            "Korean text without it");
    }
    for (unsigned lead = first_lead; (lead - first_lead + 1) * 256 <= codes.size(); ++lead) {
        std::array<char16_t, 256> row{};
        for (const auto& [first, last] : kTrailRanges)
            DecodeTrails(decoder, lead, first, last, row);
        std::copy(row.begin(), row.end(), codes.begin() + (lead - first_lead) * 256);
    }
}

}  // namespace tavelin
