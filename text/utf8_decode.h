// One character of UTF-8, decoded where the conversions and the romanizer need it fast.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/utf16.h"

namespace tavelin {

inline bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at pos and its code point, or 0 when there is none.
[[gnu::always_inline]] inline std::size_t DecodeUtf8(std::string_view text, std::size_t pos,
                                                     char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = kFirstSupplementary;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < min || code > 0x10FFFF || IsSurrogate(code)) return 0;
    return length;
}

}  // namespace tavelin
