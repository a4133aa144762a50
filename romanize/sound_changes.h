// The sound changes of Korean that follow from the spelling alone, as the Revised
// Romanization writes them: how the final of one syllable and the initial of the next sound
// together. Jamo are given by their indices in the tables (initials 0-18, vowels 0-20,
// finals 0-27, 0 for none), in the order of the Unicode Hangul syllable composition.
#pragma once

#include <array>
#include <cstddef>

#include "romanize/jamo_tables.h"

namespace tavelin {

struct Boundary {
    int final = 0;    // the first syllable's final as it sounds: 0, or one of the seven finals
                      // a syllable can end on (ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅇ)
    int initial = 0;  // the second syllable's initial as it sounds
    bool doubled_l = false;  // an initial ㄹ after a final ㄹ: written with the final's letter
};

// ㅣ among the vowels: of the next vowel, a boundary depends only on whether it is this one.
inline constexpr int kVowelI = 20;

// Liaison, aspiration, palatalization, nasalization and lateralization between two syllables
// of a word (tensing is not written), of every final and initial, before ㅣ and before any
// other vowel, worked out when the program is built: the romanizer looks a boundary up at
// each syllable.
extern const std::array<Boundary, kFinalCount * kInitialCount * 2> kBoundaries;
inline const Boundary& BoundaryBefore(int final, int next_initial, int next_vowel) {
    const auto row =
        static_cast<std::size_t>(final) * kInitialCount + static_cast<std::size_t>(next_initial);
    return kBoundaries[row * 2 + (next_vowel == kVowelI ? 1 : 0)];
}

// A final at the end of a word, as it sounds there (ㅅ ㅆ ㅈ ㅊ ㅌ ㅎ as ㄷ, 닭 as 닥).
int PronounceFinal(int final);

}  // namespace tavelin
