// Hangul syllables as Unicode orders them: from U+AC00 by initial, vowel and final.
#pragma once

namespace tavelin {

inline constexpr char16_t kFirstSyllable = 0xAC00;
inline constexpr char16_t kLastSyllable = 0xD7A3;
inline constexpr unsigned kFinalsPerVowel = 28;        // with "no final"
inline constexpr unsigned kSyllablesPerInitial = 588;  // 21 vowels x 28 finals

constexpr bool IsHangulSyllable(char32_t c) { return c >= kFirstSyllable && c <= kLastSyllable; }

}  // namespace tavelin
