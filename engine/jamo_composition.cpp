/*
 * Turns conjoining jamo, held in CP949 text as carriers, into whole syllables by the Unicode
 * composition arithmetic. One pass from left to right builds a new string: at each position it
 * takes a leading and vowel pair or a syllable without a final, adds a trailing consonant that
 * follows, and otherwise copies one character. RomanizeText runs it before it reads Hanja.
 */
#include "engine/jamo_composition.h"

#include "platform/cp949.h"

namespace tavelin {
namespace {

constexpr char32_t kFirstLeading = 0x1100, kLastLeading = 0x1112;
constexpr char32_t kFirstVowel = 0x1161, kLastVowel = 0x1175;
// One below the first trailing jamo, so that a subtraction gives the final's index: 0x11AB -
// 0x11A7 = 4, with 0 left for no final.
constexpr char32_t kBeforeTrailing = 0x11A7, kLastTrailing = 0x11C2;
constexpr char32_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;
constexpr char32_t kVowelCount = 21, kTrailingCount = 28;

bool InRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// The syllable that starts text at pos (two bytes), or 0.
char32_t SyllableAt(const std::string& text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80 || pos + 1 >= text.size()) return 0;
    const char16_t c = Cp949PairToUtf16(lead, static_cast<unsigned char>(text[pos + 1]));
    return InRange(c, kFirstSyllable, kLastSyllable) ? c : 0;
}

}  // namespace

void ComposeHangulJamo(std::string& text) {
    if (text.find('\xFF') == std::string::npos) return;  // no carrier, no jamo
    std::string composed;
    composed.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t syllable = 0;
        std::size_t used = 0;
        const char32_t leading = CarriedCharAt(text, pos);
        const char32_t vowel = CarriedCharAt(text, pos + kCarrierSize);
        if (InRange(leading, kFirstLeading, kLastLeading) &&
            InRange(vowel, kFirstVowel, kLastVowel)) {
            // Leading 0x1112 and vowel 0x1161 give (18 * 21 + 0) * 28 = 10584, so 0xD558; a
            // trailing 0x11AB then makes it 0xD55C.
            syllable =
                kFirstSyllable +
                ((leading - kFirstLeading) * kVowelCount + (vowel - kFirstVowel)) * kTrailingCount;
            used = 2 * kCarrierSize;
        } else if (const char32_t open = SyllableAt(text, pos);
                   open != 0 && (open - kFirstSyllable) % kTrailingCount == 0) {
            syllable = open;
            used = 2;
        }
        if (syllable == 0) {
            // Steps over the whole character, so that its trail byte is not taken for a lead byte.
            const std::size_t length = Cp949CharLength(text, pos);
            composed.append(text, pos, length);
            pos += length;
            continue;
        }
        const char32_t trailing = CarriedCharAt(text, pos + used);
        if (InRange(trailing, kBeforeTrailing + 1, kLastTrailing)) {
            syllable += trailing - kBeforeTrailing;
            used += kCarrierSize;
        }
        composed += Utf16ToCp949(std::u16string(1, static_cast<char16_t>(syllable)), kCarried);
        pos += used;
    }
    text = std::move(composed);
}

}  // namespace tavelin
