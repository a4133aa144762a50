/*
 * Works out how an 8-bit text is encoded and romanizes it accordingly. RomanizeEightBit asks for
 * UTF-8 first, then for Western text, and takes what remains as CP949. The romanizer works on
 * CP949, so UTF-8 goes there and back, while Western bytes are stored unchanged.
 */
#include "formats/id3/eight_bit_text.h"

#include <algorithm>

#include "formats/id3/id3v1_tag_builder.h"
#include "romanize/romanizer.h"
#include "text/ascii.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {

bool IsUtf8BeyondAscii(std::string_view text) {
    bool valid = false;
    Utf8ToUtf16(text, &valid);
    return valid &&
           std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsKoreanUtf8(std::string_view text) {
    bool valid = false;
    const std::u16string wide = Utf8ToUtf16(text, &valid);
    // One such character is enough: Hangul syllables and jamo, or Han characters.
    return valid && std::ranges::any_of(wide, [](char16_t c) {
               return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
                      (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) ||
                      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
           });
}

bool IsWesternUtf8(std::string_view text) {
    bool valid = false;
    Utf8ToUtf16(text, &valid);
    if (!valid) return false;
    // In "Café" as UTF-8, the lead byte at 3 follows the letter f, so the answer is true. Accented
    // characters with no ASCII letter beside them do not count.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) continue;
        std::size_t end = pos + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        if ((pos > 0 && IsAsciiLetter(text[pos - 1])) ||
            (end < text.size() && IsAsciiLetter(text[end]))) {
            return true;
        }
        // The loop's own step then lands on end, the first byte after this character.
        pos = end - 1;
    }
    return false;
}

EightBitText RomanizeKorean(std::string text, const Romanizer& romanizer) {
    EightBitText romanized;
    romanized.converted = romanizer.Cp949(text, romanized.shown);
    // A copy of its own, which stays CP949 for the log when RomanizeUtf8Text turns converted into
    // UTF-8.
    romanized.converted_shown = romanized.converted;
    return romanized;
}

EightBitText RomanizeUtf8Text(std::string_view utf8, const Romanizer& romanizer) {
    EightBitText text = RomanizeKorean(Utf8ToCp949(utf8, kCarried), romanizer);
    text.converted = Cp949ToUtf8(text.converted);  // what was UTF-8 goes back as UTF-8
    return text;
}

EightBitText RomanizeEightBit(std::string_view bytes, const Romanizer& romanizer) {
    // Asked before the CP949 reading, which would take the same bytes for other characters.
    if (IsKoreanUtf8(bytes) || IsWesternUtf8(bytes)) return RomanizeUtf8Text(bytes, romanizer);
    if (IsWesternText(bytes)) {
        std::string shown = Latin1ToCp949(bytes);
        return {shown, std::string(bytes), shown};
    }
    EightBitText text = RomanizeKorean(std::string(bytes), romanizer);
    // What CP949 lacks (a spelling of the user's with é or ö) has no bytes in 8-bit text: its
    // nearest letter, where the text brought no such character of its own.
    if (bytes.find(kCarrierMark) == std::string_view::npos) {
        text.converted = PlainId3v1Text(text.converted);
    }
    return text;
}

}  // namespace tavelin
