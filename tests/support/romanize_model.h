// The romanizer as its description reads it, for checking the fast one against.
#pragma once

#include <string>

#include "romanize/hanja_readings.h"
#include "romanize/jamo_composition.h"
#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"

namespace tavelin::test {

// The romanizer as its description reads: decode the text to UTF-16, read each Hanja as its
// syllable, spell each syllable from the UTF-16 tables, keep every other character.
inline std::string ModelRomanize(std::string text, unsigned style,
                                 const InitialTable& initials = DefaultInitials(),
                                 const VowelTable& vowels = DefaultVowels(),
                                 const FinalTable& finals = DefaultFinals()) {
    ComposeHangulJamo(text);
    auto encode = [](const std::u16string& s) { return Utf16ToCp949(s, kCarried); };
    std::string out;
    bool previous = false;
    std::u16string wide = Cp949ToUtf16(text);
    // Done for the whole text before any spelling, so that a Hanja counts as a syllable for the
    // hyphens and capitals below. A character without a CP949 pair or a reading stays as it is.
    for (char16_t& c : wide) {
        const std::uint16_t pair = Cp949Table::Instance().Encode(c);
        const std::uint16_t reading = pair != 0
                                          ? HanjaReadingOf(static_cast<unsigned char>(pair >> 8),
                                                           static_cast<unsigned char>(pair & 0xFF))
                                          : 0;
        if (reading != 0) {
            c = Cp949PairToUtf16(static_cast<unsigned char>(reading >> 8),
                                 static_cast<unsigned char>(reading & 0xFF));
        }
    }
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c >= kByteEscapeBase + 0x80 && c <= kByteEscapeBase + 0xFF) {
            out += static_cast<char>(c - kByteEscapeBase);  // a lone byte stays itself
            previous = false;
            continue;
        }
        if (c < 0xAC00 || c > 0xD7A3) {
            // Both halves of a surrogate pair are encoded together, since neither is a character
            // alone.
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
                              wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
            out += encode(wide.substr(i, pair ? 2 : 1));
            i += pair ? 1 : 0;
            previous = false;
            continue;
        }
        // previous is true only right after a syllable, so a hyphen comes between adjoining
        // syllables and not at the start of a word.
        if (previous && (style & STYLE_SYLLABLE_STRIP)) out += '-';
        // Syllables are ordered by initial, vowel and final, with 21 * 28 = 588 for each initial.
        // U+D55C gives s = 10588: initial 18, vowel 0, final 4.
        const unsigned s = c - 0xAC00;
        std::u16string initial = initials[s / 588];
        std::u16string vowel = vowels[s % 588 / 28];
        // STYLE_SYLLABLE_CAP capitalises each syllable; STYLE_WORD_CAP alone only one that does
        // not follow another.
        const bool capital = (style & (STYLE_WORD_CAP | STYLE_SYLLABLE_CAP)) &&
                             !(previous && !(style & STYLE_SYLLABLE_CAP));
        // With an empty initial the vowel's first letter is the one to raise. Both strings are
        // copies, so the tables stay unchanged.
        std::u16string& target = initial.empty() ? vowel : initial;
        if (capital && !target.empty() && target[0] >= u'a' && target[0] <= u'z') target[0] -= 32;
        out += encode(initial) + encode(vowel) + encode(finals[s % 28]);
        previous = true;
    }
    return out;
}

}  // namespace tavelin::test
