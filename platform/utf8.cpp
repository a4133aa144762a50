/*
 * Converts between UTF-8 and UTF-16 and, on top of that, between system names and CP949 paths.
 * DecodeOne accepts or refuses one sequence at a time; Utf8ToUtf16 turns each refused byte into an
 * escape unit, and Utf16ToUtf8 turns that unit back into the same byte. The round trip holds only
 * because valid input cannot produce an escape unit by itself, so the checks in DecodeOne and the
 * order of the branches in Utf16ToUtf8 belong together.
 */
#include "platform/utf8.h"

#include "platform/cp949.h"

namespace tavelin {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at pos and its code point, or 0 when there is none.
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        // C0 and C1 could only start overlong forms of ASCII, and F5 and above lie past U+10FFFF,
        // so neither is a lead byte here.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) return 0;
        // Each continuation byte adds six bits: ED 95 9C gives 0x0D, then 0x355, then U+D55C.
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Below min is an overlong form, such as E0 80 80. Surrogates must fail as well: ED B2 80
    // would decode to U+DC80, the escape for byte 0x80, and come back as one byte instead of
    // three.
    if (code < min || code > 0x10FFFF || surrogate) return 0;
    return length;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool* valid) {
    std::u16string result;
    // Enough for any input, as no sequence gives more units than it has bytes.
    result.reserve(text.size());
    if (valid) *valid = true;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeOne(text, pos, code);
        if (length == 0) {
            if (valid) *valid = false;
            result.push_back(static_cast<char16_t>(kByteEscapeBase + static_cast<unsigned char>(text[pos])));
            // Skips one byte only, so a valid character right after a bad byte is still decoded.
            ++pos;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        pos += length;
    }
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size() * 3);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char16_t unit = text[pos];
        // Pairs are tested before escapes, because a pair's second half may lie in the escape
        // range: D83D DC80 is U+1F480, not a stray half and the byte 0x80.
        if (unit >= 0xD800 && unit <= 0xDBFF && pos + 1 < text.size() && text[pos + 1] >= 0xDC00 &&
            text[pos + 1] <= 0xDFFF) {
            AppendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + (text[pos + 1] - 0xDC00));
            ++pos;
        } else if (unit >= kByteEscapeBase + 0x80 && unit <= kByteEscapeBase + 0xFF) {
            result.push_back(static_cast<char>(unit - kByteEscapeBase));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone surrogate outside the escape range has no UTF-8 form.
            AppendUtf8(result, kReplacement);
        } else {
            AppendUtf8(result, unit);
        }
    }
    return result;
}

std::string SystemNameToCp949(std::string_view name) {
    return Utf16ToCp949(Utf8ToUtf16(name), kPlainDefaultChar);
}

std::string Cp949ToSystemName(std::string_view path) { return Utf16ToUtf8(Cp949ToUtf16(path)); }

}  // namespace tavelin
