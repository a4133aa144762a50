// The romanization tables: one entry per initial consonant, vowel and final consonant, in
// the order of the Unicode Hangul syllable composition, and the jamo labels that caption them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

inline constexpr std::size_t kInitialCount = 19;
inline constexpr std::size_t kVowelCount = 21;
inline constexpr std::size_t kFinalCount = 28;  // row 0: the syllable has no final

using InitialTable = std::array<std::u16string, kInitialCount>;
using VowelTable = std::array<std::u16string, kVowelCount>;
using FinalTable = std::array<std::u16string, kFinalCount>;

// Hangul Compatibility Jamo naming each row; the final table's row 0 has no label.
extern const std::array<std::u16string_view, kInitialCount> sound_label_1;
extern const std::array<std::u16string_view, kVowelCount> sound_label_2;
extern const std::array<std::u16string_view, kFinalCount> sound_label_3;

// The built-in tables: the national Romanization of Korean, each jamo spelled by itself.
const InitialTable& DefaultInitials();
const VowelTable& DefaultVowels();
const FinalTable& DefaultFinals();

// An entry of up to 8 bytes packed into one word, with its capitalized form, so that the
// romanizer writes it with one store whatever its length.
struct PackedSpelling {
    std::uint64_t bytes = 0;
    std::uint64_t capital = 0;  // first letter a-z made a capital
    std::uint8_t size = 0;
};
inline constexpr std::size_t kPackedBytes = 8;

// Tables as the CP949 text that the romanizer writes (what CP949 lacks as carriers).
struct Spellings {
    std::array<std::string, kInitialCount> initials;
    std::array<std::string, kVowelCount> vowels;
    std::array<std::string, kFinalCount> finals;
    std::size_t longest_syllable = 0;  // bytes of the longest syllable, hyphen included
    bool ascii = false;                // every entry is ASCII: the same text in UTF-8

    // The same when every entry fits a word (the default tables do).
    bool packed = false;
    std::array<PackedSpelling, kInitialCount> packed_initials;
    std::array<PackedSpelling, kVowelCount> packed_vowels;
    std::array<PackedSpelling, kFinalCount> packed_finals;

    // An initial and a vowel written as one, the capital where the romanizer puts it (on the
    // vowel after an empty initial): when every pair fits a word, as the default tables' do.
    bool onsets_packed = false;
    std::array<PackedSpelling, kInitialCount * kVowelCount> packed_onsets;

    // Every syllable whole, by its place among the 11,172 (from U+AC00), when each fits a
    // word, as the default tables' do; empty otherwise.
    std::vector<PackedSpelling> packed_syllables;
};

// Every entry whole; nothing is validated, trimmed or limited.
Spellings Spell(const InitialTable& initials, const VowelTable& vowels, const FinalTable& finals);

}  // namespace tavelin
