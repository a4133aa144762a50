// 8-bit tag texts are Korean (CP949) or Western (ISO-8859-1); the bytes do not say which.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// Whether an 8-bit text is ISO-8859-1 rather than CP949. Decided in this order:
// 1. all ASCII: both read alike (CP949);
// 2. a byte from 0x80 up that forms no CP949 character: ISO-8859-1;
// 3. a Hangul syllable of KS X 1001 (the syllables Korean text is written in): CP949;
// 4. a byte from 0x80 up next to an ASCII letter: ISO-8859-1, as accented letters sit inside
//    Western words, while Korean sets Hanja and rarer syllables apart from Latin letters;
// 5. otherwise CP949.
bool IsWesternText(std::string_view text);

// An ISO-8859-1 text as CP949, carrying what CP949 lacks (for the log).
std::string Latin1ToCp949(std::string_view text);

// Some encoders write ID3v1 fields in UTF-8; read as CP949 their bytes would be Hanja.
bool IsUtf8BeyondAscii(std::string_view text);

// An 8-bit text romanized: a Korean one spelled anew, a Western one as it is. shown: the
// text as the log shows it before the arrow (Hanja read as Hangul).
struct EightBitText {
    std::string shown;      // CP949
    std::string converted;  // the bytes to store: CP949, or the Western text's own
    std::string converted_shown;
};

// A CP949 text (carriers and all) romanized.
EightBitText RomanizeKorean(std::string text, unsigned style);

// An 8-bit text, Korean or Western (IsWesternText), romanized.
EightBitText RomanizeEightBit(std::string_view bytes, unsigned style);

}  // namespace tavelin
