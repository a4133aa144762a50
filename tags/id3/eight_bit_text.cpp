/*
 * Tells Korean from Western 8-bit text and romanizes the Korean. RomanizeEightBit asks
 * IsWesternText first: Western bytes are stored unchanged and converted only for display, while
 * the rest goes through RomanizeKorean.
 */
#include "tags/id3/eight_bit_text.h"

#include <algorithm>

#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// KS X 1001 places its 2,350 Hangul syllables at lead bytes B0-C8, trail bytes A1-FE.
bool IsKsX1001Syllable(unsigned char lead, unsigned char trail) {
    return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE;
}

}  // namespace

bool IsWesternText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    bool high = false;
    bool korean_syllable = false;
    for (std::size_t pos = 0; pos < size;) {
        if (bytes[pos] < 0x80) {
            ++pos;
            continue;
        }
        high = true;
        // A high byte at the very end has no partner, so "caf" followed by E9 is Western at once.
        // The size test comes first to keep the pair lookup inside the text.
        if (pos + 1 >= size || Cp949PairToUtf16(bytes[pos], bytes[pos + 1]) == 0) return true;
        korean_syllable = korean_syllable || IsKsX1001Syllable(bytes[pos], bytes[pos + 1]);
        pos += 2;
    }
    if (!high || korean_syllable) return false;
    for (std::size_t pos = 0; pos < size; ++pos) {
        if (bytes[pos] < 0x80) continue;
        // Pairs no longer matter here: each high byte looks at both neighbours, even at its own
        // trail byte.
        if ((pos > 0 && IsAsciiLetter(bytes[pos - 1])) ||
            (pos + 1 < size && IsAsciiLetter(bytes[pos + 1]))) {
            return true;
        }
    }
    return false;
}

std::string Latin1ToCp949(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    // Latin-1 values equal their Unicode code points. Without the cast a signed char E9 would
    // widen to FFE9.
    for (std::size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return Utf16ToCp949(wide, kCarried);
}

bool IsUtf8BeyondAscii(std::string_view text) {
    bool valid = false;
    Utf8ToUtf16(text, &valid);
    // Plain ASCII is valid UTF-8 too, hence the search for a high byte.
    return valid && std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

EightBitText RomanizeKorean(std::string text, unsigned style) {
    EightBitText romanized;
    romanized.shown = std::move(text);
    // Reads the text from shown, since the parameter has been moved from.
    romanized.converted = RomanizeText(romanized.shown, style);
    romanized.converted_shown = romanized.converted;
    return romanized;
}

EightBitText RomanizeEightBit(std::string_view bytes, unsigned style) {
    if (IsWesternText(bytes)) {
        std::string shown = Latin1ToCp949(bytes);
        return {shown, std::string(bytes), shown};
    }
    return RomanizeKorean(std::string(bytes), style);
}

}  // namespace tavelin
