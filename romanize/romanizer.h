// The one entry of the romanization engine.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// Style flag word; bits above these five are ignored.
inline constexpr unsigned STYLE_WORD_CAP = 1;        // capital at the start of each word
inline constexpr unsigned STYLE_SYLLABLE_CAP = 2;    // capital at the start of each syllable
inline constexpr unsigned STYLE_SYLLABLE_STRIP = 4;  // hyphen between adjacent syllables
// Spelled as pronounced: the sound changes between the syllables of a word (신라 -> Silla),
// each jamo then written from the tables; capitals and hyphens go to the syllables as
// pronounced.
inline constexpr unsigned STYLE_PRONUNCIATION = 8;
// Hanja read as words, as Korean reads them (女子 -> 여자, not 녀자), ideographs that CP949
// lacks too; without it each Hanja is read alone, by the reading its KS X 1001 code stands
// under.
inline constexpr unsigned STYLE_HANJA_WORDS = 16;

// Returns text (CP949) with every Hangul syllable spelled from the active tables, under the
// style flags; every other character comes back byte for byte (a carrier of a character
// that CP949 lacks too). Hanja are read as Hangul first, and jamo sequences composed into
// syllables; those rewrites are left in the caller's text (pass a copy to keep the original),
// which read as words may get shorter.
// The whole string is the text: a zero byte is an ordinary character that ends a word.
std::string RomanizeText(std::string& text, unsigned style);
// The same into a buffer kept for the next call (see Room); the result is valid until then.
std::string_view RomanizeText(std::string& text, unsigned style, std::string& buffer);

}  // namespace tavelin
