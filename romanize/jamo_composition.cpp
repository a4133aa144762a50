/*
 * Walks CP949 text once and joins neighbouring jamo, each held in a carrier, into two-byte
 * syllables within the text's own buffer. A scan beforehand turns away text without jamo. At each
 * position the walk copies an ASCII run, builds a syllable from a leading consonant and a vowel,
 * takes up a finished syllable that has no final, or copies one character. A trailing consonant
 * that follows is then added to either kind of syllable.
 */
#include "romanize/jamo_composition.h"

#include "romanize/hangul_syllables.h"

#include <cstring>
#include <string_view>

#include "text/ascii_run.h"
#include "text/cp949.h"

namespace tavelin {
namespace {

constexpr char32_t kFirstLeading = 0x1100, kLastLeading = 0x1112;
constexpr char32_t kFirstVowel = 0x1161, kLastVowel = 0x1175;
constexpr char32_t kBeforeTrailing = 0x11A7, kLastTrailing = 0x11C2;
constexpr char32_t kVowelCount = 21, kTrailingCount = 28;

bool InRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Whether a carrier in text holds a conjoining jamo: where none does, nothing composes, and
// text with other carried characters (é, emoji) is not walked.
bool CarriesJamo(std::string_view text) {
    for (std::size_t pos = text.find(kCarrierMark); pos != std::string_view::npos;
         pos = text.find(kCarrierMark, pos + 1)) {
        const char32_t carried = CarriedCharAt(text, pos);
        // A coarse test: the range also takes in jamo that do not compose, which the walk then
        // copies unchanged.
        if (InRange(carried, kFirstLeading, kLastTrailing)) return true;
        if (carried != 0) pos += kCarrierSize - 1;
    }
    return false;
}

}  // namespace

void ComposeHangulJamo(std::string& text) {
    if (!CarriesJamo(text)) return;
    const Cp949Table& table = Cp949Table::Instance();
    const std::string_view in = text;
    // A syllable is never longer than what it is composed of: the result is written over the
    // text behind the reading position.
    char* const out_begin = text.data();
    char* out = out_begin;
    for (std::size_t pos = 0; pos < in.size();) {
        const auto lead = static_cast<unsigned char>(in[pos]);
        if (lead < 0x80) {
            const std::size_t run = AsciiRunLength(
                reinterpret_cast<const unsigned char*>(in.data()) + pos, in.size() - pos);
            std::memmove(out, in.data() + pos, run);
            out += run;
            pos += run;
            continue;
        }
        char32_t syllable = 0;
        std::size_t used = 0;
        if (lead == static_cast<unsigned char>(kCarrierMark)) {
            const char32_t leading = CarriedCharAt(in, pos);
            const char32_t vowel = leading != 0 ? CarriedCharAt(in, pos + kCarrierSize) : 0;
            if (InRange(leading, kFirstLeading, kLastLeading) &&
                InRange(vowel, kFirstVowel, kLastVowel)) {
                // For ㅎ and ㅏ, (18 * 21 + 0) * 28 = 10584 past U+AC00 gives 하 (U+D558), still
                // without a final.
                syllable = kFirstSyllable +
                           ((leading - kFirstLeading) * kVowelCount + (vowel - kFirstVowel)) *
                               kTrailingCount;
                used = 2 * kCarrierSize;
            }
        } else if (pos + 2 < in.size() && in[pos + 2] == kCarrierMark) {
            const char16_t open = table.Decode(lead, static_cast<unsigned char>(in[pos + 1]));
            // Only an offset that is a multiple of 28 has no final: 가 (offset 0) can take one, 각
            // (offset 1) cannot.
            if (InRange(open, kFirstSyllable, kLastSyllable) &&
                (open - kFirstSyllable) % kTrailingCount == 0) {
                syllable = open;
                used = 2;
            }
        }
        // Zero means that nothing composes here, as with a lone jamo; the character is copied
        // whole.
        if (syllable == 0) {
            const std::size_t length = Cp949CharLength(in, pos);
            std::memmove(out, in.data() + pos, length);
            out += length;
            pos += length;
            continue;
        }
        const char32_t trailing = CarriedCharAt(in, pos + used);
        // kBeforeTrailing itself would mean no final, so the range starts one later: ㄴ (U+11AB)
        // adds 4 and turns 하 into 한 (U+D55C).
        if (InRange(trailing, kBeforeTrailing + 1, kLastTrailing)) {
            syllable += trailing - kBeforeTrailing;
            used += kCarrierSize;
        }
        // The trailing jamo has been read before these two bytes are written, and used is at least
        // 2, so out never passes the reading position.
        const std::uint16_t pair = table.Encode(static_cast<char16_t>(syllable));
        *out++ = static_cast<char>(pair >> 8);
        *out++ = static_cast<char>(pair & 0xFF);
        pos += used;
    }
    text.resize(static_cast<std::size_t>(out - out_begin));
}

}  // namespace tavelin
