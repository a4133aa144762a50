// Hangul written as conjoining jamo, as macOS writes names (NFD), composed into syllables.
#pragma once

#include <string>

namespace tavelin {

// Rewrites in text each run of a leading consonant and a vowel jamo, with a trailing
// consonant if one follows, as its syllable; also a syllable without a final followed by a
// trailing consonant jamo. The jamo arrive as carriers (see kCarrierSize), since CP949 has
// none of them; everything else stays as it is.
void ComposeHangulJamo(std::string& text);

}  // namespace tavelin
