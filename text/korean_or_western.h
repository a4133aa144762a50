// 8-bit texts (ID3 tag texts, names that are no UTF-8) are Korean (CP949) or Western
// (ISO-8859-1); the bytes do not say which.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// Whether an 8-bit text is ISO-8859-1 rather than CP949, looked at character by character (a
// lead byte and its trail byte are one character). Decided in this order:
// 1. all ASCII: both read alike (CP949);
// 2. a byte from 0x80 up that forms no CP949 character: ISO-8859-1;
// 3. a Hangul syllable of KS X 1001 (the syllables Korean text is written in): CP949;
// 4. a character from 0x80 up next to an ASCII letter, or one whose second byte is an ASCII
//    letter next to an ASCII digit ("20°C"): ISO-8859-1, as accented letters and signs sit
//    inside Western words, while Korean sets Hanja and rarer syllables apart from Latin
//    letters (똠, whose second byte is "c", alone, and 똠 Remix, are Korean);
// 5. otherwise CP949.
bool IsWesternText(std::string_view text);

// Whether a CP949 text holds a Hangul syllable.
bool HoldsHangul(std::string_view cp949);

// An ISO-8859-1 text as CP949, carrying what CP949 lacks (for the log).
std::string Latin1ToCp949(std::string_view text);

}  // namespace tavelin
