// 8-bit ID3 texts romanized as what they are: UTF-8 where they hold Korean in it (taggers
// store UTF-8 in fields that say ISO-8859-1), else Korean (CP949) or Western (ISO-8859-1).
#pragma once

#include <string>
#include <string_view>

#include "text/korean_or_western.h"
#include "romanize/romanizer.h"

namespace tavelin {

// Some encoders write ID3v1 fields in UTF-8; read as CP949 their bytes would be Hanja.
bool IsUtf8BeyondAscii(std::string_view text);

// Valid UTF-8 that holds Hangul or Han characters.
bool IsKoreanUtf8(std::string_view text);

// Valid UTF-8 with a character beyond ASCII next to an ASCII letter, as Western words hold
// accented letters ("Beyoncé" as UTF-8), which read as CP949 would be Hangul.
bool IsWesternUtf8(std::string_view text);

// An 8-bit text romanized. shown: the text as the log shows it before the arrow (Hanja read
// as Hangul).
struct EightBitText {
    std::string shown;      // CP949
    std::string converted;  // the bytes to store: CP949, UTF-8 or the Western text's own
    std::string converted_shown;
};

// A CP949 text (carriers and all) romanized.
EightBitText RomanizeKorean(std::string text, const Romanizer& romanizer);

// A UTF-8 text romanized and stored as UTF-8 again.
EightBitText RomanizeUtf8Text(std::string_view utf8, const Romanizer& romanizer);

// An 8-bit text romanized: UTF-8 holding Korean, or a Western text in UTF-8, as UTF-8;
// otherwise a Korean text spelled anew and a Western one (IsWesternText) as it is. A Korean
// text's spelling holds what CP949 lacks as its nearest letter (see PlainId3v1Text).
EightBitText RomanizeEightBit(std::string_view bytes, const Romanizer& romanizer);

}  // namespace tavelin
