/*
 * Turns three romanization tables, for initials, vowels and finals, into spellings ready to be
 * written: first as CP949 strings, then, where they are short enough, as 64-bit words that hold
 * several letters at once. Spell drives the steps, and each builds on the one before: strings,
 * packed parts, packed onsets, packed syllables. A step whose result would not fit a word is left
 * out; the flags, and an empty syllable table, tell which were. Tables and labels share one index
 * order, that of Unicode's syllables.
 */
#include "romanize/jamo_tables.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/cp949.h"

namespace tavelin {

const std::array<std::u16string_view, kInitialCount> sound_label_1 = {
    u"ㄱ", u"ㄲ", u"ㄴ", u"ㄷ", u"ㄸ", u"ㄹ", u"ㅁ", u"ㅂ", u"ㅃ", u"ㅅ",
    u"ㅆ", u"ㅇ", u"ㅈ", u"ㅉ", u"ㅊ", u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ"};
const std::array<std::u16string_view, kVowelCount> sound_label_2 = {
    u"ㅏ", u"ㅐ", u"ㅑ", u"ㅒ", u"ㅓ", u"ㅔ", u"ㅕ", u"ㅖ", u"ㅗ", u"ㅘ", u"ㅙ",
    u"ㅚ", u"ㅛ", u"ㅜ", u"ㅝ", u"ㅞ", u"ㅟ", u"ㅠ", u"ㅡ", u"ㅢ", u"ㅣ"};
// Entry 0 stands for no final, so the index is a syllable's offset from U+AC00 modulo 28.
const std::array<std::u16string_view, kFinalCount> sound_label_3 = {
    u"",   u"ㄱ", u"ㄲ", u"ㄳ", u"ㄴ", u"ㄵ", u"ㄶ", u"ㄷ", u"ㄹ", u"ㄺ",
    u"ㄻ", u"ㄼ", u"ㄽ", u"ㄾ", u"ㄿ", u"ㅀ", u"ㅁ", u"ㅂ", u"ㅄ", u"ㅅ",
    u"ㅆ", u"ㅇ", u"ㅈ", u"ㅊ", u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ"};

namespace {

template <std::size_t N>
std::size_t Longest(const std::array<std::string, N>& spellings) {
    std::size_t longest = 0;
    for (const std::string& s : spellings) longest = std::max(longest, s.size());
    return longest;
}

// Each spelling must fit kPackedBytes, which Spell checks first; a longer one would make memcpy
// write past the word. Only the spelling's own bytes are written, and the joins below OR words
// together, so they need the remaining bytes to be zero.
template <std::size_t N>
void Pack(const std::array<std::string, N>& spellings, std::array<PackedSpelling, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        std::string capital = spellings[i];
        // An empty spelling, such as that of the silent initial ㅇ, has no first letter to raise.
        if (!capital.empty()) capital[0] = AsciiUpper(capital[0]);
        std::memcpy(&out[i].bytes, spellings[i].data(), spellings[i].size());
        std::memcpy(&out[i].capital, capital.data(), capital.size());
        out[i].size = static_cast<std::uint8_t>(spellings[i].size());
    }
}

// Onsets are packed from the packed initials and vowels, and written before a packed final.
void PackOnsets(Spellings& result) {
    for (std::size_t i = 0; i < kInitialCount; ++i) {
        for (std::size_t v = 0; v < kVowelCount; ++v) {
            const PackedSpelling& initial = result.packed_initials[i];
            const PackedSpelling& vowel = result.packed_vowels[v];
            PackedSpelling& onset = result.packed_onsets[i * kVowelCount + v];
            // For ㄱ and ㅏ, "g" has size 1, so "a" is shifted up 8 bits, which on a little-endian
            // machine is the byte behind it: "ga", size 2, with the capital form "Ga".
            onset.size = static_cast<std::uint8_t>(initial.size + vowel.size);
            // An initial of all eight bytes leaves the vowel none (and a word no shift of 64).
            const std::uint64_t vowel_after =
                initial.size < kPackedBytes ? vowel.bytes << (8 * initial.size) : 0;
            onset.bytes = initial.bytes | vowel_after;
            // An empty initial hands the capital on to the vowel.
            onset.capital = initial.size > 0 ? initial.capital | vowel_after : vowel.capital;
        }
    }
}

// Syllables are packed from the packed onsets and finals, when every one fits a word.
void PackSyllables(Spellings& result) {
    // All or nothing: one pair that is too long returns before the first push, so packed_syllables
    // is either empty or has an entry for every syllable.
    for (const PackedSpelling& onset : result.packed_onsets) {
        for (const PackedSpelling& final : result.packed_finals) {
            if (onset.size + final.size > kPackedBytes) return;
        }
    }
    result.packed_syllables.reserve(kInitialCount * kVowelCount * kFinalCount);
    // Finals turn fastest, so an entry's index is the syllable's offset from U+AC00: 한 is at (18 *
    // 21 + 0) * 28 + 4 = 10588.
    for (const PackedSpelling& onset : result.packed_onsets) {
        for (const PackedSpelling& final : result.packed_finals) {
            const std::uint64_t final_after =
                onset.size < kPackedBytes ? final.bytes << (8 * onset.size) : 0;
            result.packed_syllables.push_back({onset.bytes | final_after,
                                               onset.capital | final_after,
                                               static_cast<std::uint8_t>(onset.size + final.size)});
        }
    }
}

// Sizes taken from out count converted bytes, not UTF-16 units; a letter outside ASCII takes more
// than one.
template <std::size_t N>
void SpellInto(const std::array<std::u16string, N>& table, std::array<std::string, N>& out) {
    for (std::size_t i = 0; i < N; ++i) out[i] = Utf16ToCp949(table[i], kCarried);
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The
// initial ㅇ is empty here, while the final ㅇ is "ng".
const InitialTable& DefaultInitials() {
    static const InitialTable table = {u"g",  u"kk", u"n", u"d",  u"tt", u"r", u"m",
                                       u"b",  u"pp", u"s", u"ss", u"",   u"j", u"jj",
                                       u"ch", u"k",  u"t", u"p",  u"h"};
    return table;
}

const VowelTable& DefaultVowels() {
    static const VowelTable table = {u"a",  u"ae", u"ya", u"yae", u"eo", u"e",  u"yeo",
                                     u"ye", u"o",  u"wa", u"wae", u"oe", u"yo", u"u",
                                     u"wo", u"we", u"wi", u"yu",  u"eu", u"ui", u"i"};
    return table;
}

// Some finals share a spelling (ㄱ and ㅋ are "k", ㄼ and ㄿ are "lp"), so a syllable cannot be told
// back from its letters.
const FinalTable& DefaultFinals() {
    static const FinalTable table = {u"",   u"k",  u"kk", u"ks", u"n",  u"nj", u"nh",
                                     u"t",  u"l",  u"lk", u"lm", u"lp", u"ls", u"lt",
                                     u"lp", u"lh", u"m",  u"p",  u"ps", u"s",  u"ss",
                                     u"ng", u"j",  u"ch", u"k",  u"t",  u"p",  u"h"};
    return table;
}

Spellings Spell(const InitialTable& initials, const VowelTable& vowels, const FinalTable& finals) {
    Spellings result;
    SpellInto(initials, result.initials);
    SpellInto(vowels, result.vowels);
    SpellInto(finals, result.finals);
    const std::size_t longest[] = {Longest(result.initials), Longest(result.vowels),
                                   Longest(result.finals)};
    // The default tables give 2 + 3 + 2 + 1 = 8.
    result.longest_syllable = longest[0] + longest[1] + longest[2] + 1;
    // A clear top bit in each byte means ASCII; empty entries pass.
    const auto ascii = [](const auto& entries) {
        return std::ranges::all_of(entries, [](const std::string& entry) {
            return std::ranges::all_of(entry, [](char c) { return (c & 0x80) == 0; });
        });
    };
    result.ascii = ascii(result.initials) && ascii(result.vowels) && ascii(result.finals);
    result.packed = *std::max_element(std::begin(longest), std::end(longest)) <= kPackedBytes;
    if (result.packed) {
        Pack(result.initials, result.packed_initials);
        Pack(result.vowels, result.packed_vowels);
        Pack(result.finals, result.packed_finals);
    }
    // Parts that fit alone may not fit together: an initial of 4 bytes and a vowel of 5 are both
    // packed, but their onset of 9 is not. The default tables need at most 2 + 3 = 5, and 7 with a
    // final, so their syllables are packed too.
    result.onsets_packed = result.packed && longest[0] + longest[1] <= kPackedBytes;
    if (result.onsets_packed) {
        // PackSyllables reads the packed onsets, so they must be made first.
        PackOnsets(result);
        PackSyllables(result);
    }
    return result;
}

}  // namespace tavelin
