/*
 * Converts between CP949 bytes and UTF-16, and steps through CP949 text one character at a time.
 * Both directions read one table, built on first use and only read after that; as a failed build
 * throws, Cp949Unavailable has to be asked before the rest is used. What the table lacks leaves
 * UTF-16 through PutUnmapped and CarrierOf and comes back through CarriedCharAt. Cp949CharLength
 * asks CarriedCharAt too, so loops that step by it never stop inside a pair or a carrier.
 */
#include "text/cp949.h"

#include "text/ascii.h"

#include "text/cp949_pairs.h"
#include "text/reused_buffer.h"
#include "text/utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace tavelin {
namespace {

constexpr std::string_view kCarrierDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
constexpr std::size_t kCarrierDigitCount = 4;
constexpr int kCarrierDigitBits = 6;

int CarrierDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    if (c == '_') return 62;
    if (c == '-') return 63;
    return -1;
}

}  // namespace

// CP949 gives no character two codes, so the reverse table is the exact inverse.
Cp949Table::Cp949Table() {
    DecodeCp949Pairs(kFirstLead, codes_);
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const char16_t code = codes_[i];
        // Row 0x2F, column 0xA1 is lead 0x81 + 0x2F = 0xB0, so 0xB0A1 is stored. Skipping zeros
        // keeps pairs_[0] at 0, the mark for "no code".
        if (code != 0)
            pairs_[code] = static_cast<std::uint16_t>((kFirstLead + i / 256) << 8 | i % 256);
    }
}

std::optional<std::string> Cp949Unavailable() {
    try {
        // If the constructor throws, the static in Instance stays unbuilt and the next call tries
        // again.
        Cp949Table::Instance();
        return std::nullopt;
    } catch (const std::runtime_error& error) {
        return std::string(error.what());
    }
}

const Cp949Table& Cp949Table::Instance() {
    // About 190 KB (two bytes for each of 127 * 256 pairs and 65,536 units), so it lives in static
    // storage, not on the stack.
    static const Cp949Table table;
    return table;
}

std::size_t Cp949CharLength(std::string_view text, std::size_t pos) {
    // pos must be below text.size(); it is not checked here.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80 || pos + 1 >= text.size()) return 1;
    if (text[pos] == kCarrierMark) return CarriedCharAt(text, pos) != 0 ? kCarrierSize : 1;
    return Cp949PairToUtf16(lead, static_cast<unsigned char>(text[pos + 1])) != 0 ? 2 : 1;
}

char32_t CarriedCharAt(std::string_view text, std::size_t pos) {
    // The length test comes first, so the reads after it stay inside text.
    if (pos + kCarrierSize > text.size() || text[pos] != kCarrierMark ||
        text[pos + kCarrierSize - 1] != kCarrierMark) {
        return 0;
    }
    char32_t code = 0;
    for (std::size_t i = 1; i <= kCarrierDigitCount; ++i) {
        const int digit = CarrierDigitValue(text[pos + i]);
        if (digit < 0) return 0;
        // High group first: é is U+00E9 = 3 * 64 + 41, carried as the digits 0, 0, 3, 41, written
        // "003f".
        code = code << kCarrierDigitBits | static_cast<char32_t>(digit);
    }
    // Only what CarrierOf makes: a character outside ASCII that CP949 lacks, or a lone unit of
    // UTF-16 (see kByteEscapeBase).
    if (code < 0x80 || code > 0x10FFFF) return 0;
    // Encode takes 16 bits, so a larger code must not reach it: U+1AC00 would be cut to U+AC00, a
    // syllable CP949 has, and its carrier refused.
    if (code < kFirstSupplementary &&
        Cp949Table::Instance().Encode(static_cast<char16_t>(code)) != 0)
        return 0;
    return code;
}

std::string CarrierOf(char32_t code) {
    std::string carrier(kCarrierSize, kCarrierMark);
    // Fills from the low group backwards and stops at 1, so the marks at both ends stay.
    for (std::size_t i = kCarrierDigitCount; i >= 1; --i) {
        carrier[i] = kCarrierDigits[code & 0x3F];
        code >>= kCarrierDigitBits;
    }
    return carrier;
}

std::string Cp949AsciiLower(std::string_view text) {
    std::string lower(text);
    // Whole steps also protect a carrier's digits, where "A" is 10 and "a" is 36: lowering one
    // would change the code.
    for (std::size_t pos = 0; pos < lower.size(); pos += Cp949CharLength(lower, pos)) {
        lower[pos] = AsciiLower(lower[pos]);
    }
    return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view ascii) {
    return std::ranges::equal(text, ascii,
                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// out needs room for default_char or, when that is empty, for kCarrierSize bytes; nothing is
// checked here.
char* PutUnmapped(char* out, char32_t code, std::string_view default_char) {
    if (!default_char.empty()) return std::copy(default_char.begin(), default_char.end(), out);
    const std::string carrier = CarrierOf(code);
    return std::copy(carrier.begin(), carrier.end(), out);
}

std::u16string Cp949ToUtf16(std::string_view text) {
    const Cp949Table& table = Cp949Table::Instance();
    std::u16string result(text.size(), u'\0');  // never more units than bytes
    char16_t* out = result.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char byte = in[pos];
        // A last byte has no trail and forms no pair. Lead FF decodes to 0 as well, which is how a
        // carrier reaches its branch below.
        const char16_t code = byte >= 0x80 && pos + 1 < size ? table.Decode(byte, in[pos + 1]) : 0;
        if (byte < 0x80) {
            *out++ = byte;
            ++pos;
        } else if (code != 0) {
            *out++ = code;
            pos += 2;
        } else if (const char32_t carried = CarriedCharAt(text, pos); carried != 0) {
            out = PutUtf16(out, carried);  // 2 units at most for 6 bytes
            pos += kCarrierSize;
        } else {
            *out++ = static_cast<char16_t>(kByteEscapeBase + byte);
            ++pos;
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string Utf16ToCp949(std::u16string_view text, std::string_view default_char) {
    const Cp949Table& table = Cp949Table::Instance();
    const std::size_t widest = default_char.empty() ? kCarrierSize : default_char.size();
    // Two bytes a unit hold every CP949 character; what stands for a character CP949 lacks
    // may take more, and the result grows for it then.
    std::string result;
    char* begin = Room(result, 2 * text.size());
    char* out = begin;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char16_t unit = text[pos];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (const std::uint16_t pair = table.Encode(unit); pair != 0) {
            *out++ = static_cast<char>(pair >> 8);
            *out++ = static_cast<char>(pair & 0xFF);
        } else if (!default_char.empty() && unit >= kByteEscapeBase + 0x80 &&
                   unit <= kByteEscapeBase + 0xFF) {
            *out++ = static_cast<char>(unit - kByteEscapeBase);
        } else {
            // A lone surrogate is carried as itself, or stands as the default.
            char32_t code = unit;
            // With carriers, an escaped byte comes here too: U+DCE9 has the groups 0, 13, 51, 41
            // and is carried as "0Dpf".
            if (IsHighSurrogate(unit) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
                code = CodeOfPair(unit, text[++pos]);
            }
            const auto written = static_cast<std::size_t>(out - begin);
            // Makes room for this replacement and two bytes for each later unit, so the branches
            // above can write without a check. begin may change, so out is set again from the
            // count written.
            begin = Room(result, written + widest + 2 * (text.size() - pos));
            out = begin + written;
            out = PutUnmapped(out, code, default_char);
        }
    }
    result.resize(static_cast<std::size_t>(out - begin));
    return result;
}

std::string_view Cp949Prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t end = 0;
    // For "a가b" (4 bytes) and a limit of 2, the steps end at 1 and 3; 3 is too far, so "a" is
    // returned.
    while (end < text.size()) {
        const std::size_t next = end + Cp949CharLength(text, end);
        if (next > max_bytes) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace tavelin
