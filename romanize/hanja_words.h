// Hanja read as Korean reads them: word by word from libhangul's dictionary, under the
// initial-sound law (두음법칙) of South Korean spelling.
#pragma once

#include <string>

namespace tavelin {

// Rewrites each Hanja of the CP949 text that has a reading (a carrier of an ideograph CP949
// lacks too) as Hangul. A run of Hanja is read word by word, the longest dictionary word
// first, by the listed reading that South Korea writes; a Hanja in no word is read alone, by
// the reading its KS X 1001 code stands under where it has one, and by the law where it
// starts a word. A word is a run of Hanja and Hangul syllables, as the romanizer's. The text
// may get shorter, never longer.
void ReadHanjaWords(std::string& text);

// A Hangul syllable as it is written at a word's start under that law: 리 -> 이, 라 -> 나,
// 녀 -> 여; any other character as it is.
char16_t AtAWordsStart(char16_t syllable);

}  // namespace tavelin
