// UTF-16 units and the code points they stand for.
#pragma once

namespace tavelin {

inline constexpr char32_t kFirstSupplementary = 0x10000;

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a surrogate pair.
constexpr char32_t CodeOfPair(char16_t high, char16_t low) {
    return kFirstSupplementary + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// Writes code as one unit or a surrogate pair; returns the end.
constexpr char16_t* PutUtf16(char16_t* out, char32_t code) {
    if (code < kFirstSupplementary) {
        *out++ = static_cast<char16_t>(code);
    } else {
        code -= kFirstSupplementary;
        *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    return out;
}

}  // namespace tavelin
