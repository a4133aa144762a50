#include "text/korean_or_western.h"

#include "text/ascii.h"
#include "text/cp949.h"

namespace tavelin {
namespace {

// KS X 1001 places its 2,350 Hangul syllables at lead bytes B0-C8, trail bytes A1-FE.
bool IsKsX1001Syllable(unsigned char lead, unsigned char trail) {
    return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE;
}

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

bool IsWesternText(std::string_view text) {
    bool high = false;
    bool korean_syllable = false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!IsHigh(text[pos])) continue;
        high = true;
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (pos + 1 >= text.size()) return true;
        const auto trail = static_cast<unsigned char>(text[pos + 1]);
        if (Cp949PairToUtf16(lead, trail) == 0) return true;
        korean_syllable = korean_syllable || IsKsX1001Syllable(lead, trail);
        ++pos;
    }
    if (!high || korean_syllable) return false;
    // Every byte from 0x80 up leads a pair here: characters of two bytes, whose neighbours are
    // the ASCII bytes before their lead and after their trail, not another pair's trail.
    const auto ascii_at = [&](std::size_t pos) {
        return pos < text.size() && !IsHigh(text[pos]) ? text[pos] : '\x80';
    };
    char before = '\x80';  // the character before, when it is ASCII
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!IsHigh(text[pos])) {
            before = text[pos];
            continue;
        }
        const char after = ascii_at(pos + 2);
        const bool letter_trail = IsAsciiLetter(text[pos + 1]);
        if (IsAsciiLetter(before) || IsAsciiLetter(after) ||
            (letter_trail && (IsAsciiDigit(before) || IsAsciiDigit(after)))) {
            return true;
        }
        before = '\x80';
        ++pos;
    }
    return false;
}

bool HoldsHangul(std::string_view cp949) {
    for (std::size_t pos = 0; pos < cp949.size(); pos += Cp949CharLength(cp949, pos)) {
        if (pos + 1 >= cp949.size() || !IsHigh(cp949[pos])) continue;
        const char16_t c = Cp949PairToUtf16(static_cast<unsigned char>(cp949[pos]),
                                            static_cast<unsigned char>(cp949[pos + 1]));
        if (c >= 0xAC00 && c <= 0xD7A3) return true;
    }
    return false;
}

std::string Latin1ToCp949(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return Utf16ToCp949(wide, kCarried);
}

}  // namespace tavelin
