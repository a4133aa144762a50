// Code page 949 (Korean, KS X 1001 with the extended Hangul syllables) <-> UTF-16.
//
// Bytes that do not form a CP949 character are never lost: each becomes the lone surrogate
// U+DC00 + byte on the way in and the same byte again on the way out, so 8-bit text that is
// not CP949 (a Latin-1 tag, say) survives a round trip byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin {

// "□": stands for characters that CP949 cannot hold where text must be plain CP949 (an
// ID3v1 field).
inline constexpr std::string_view kRomanizedDefaultChar = "\xA1\xE0";

// Characters that CP949 lacks (é, emoji, most CJK outside KS X 1001, jamo that are not
// composed) travel through the program as a carrier of kCarrierSize bytes: FF, four
// characters of [0-9A-Za-z_-] holding the code point in 6-bit groups (high first), FF. No
// CP949 character holds an FF byte and the ASCII between cannot pair with a lead byte, so
// the romanizer and every search by CP949 character pass a carrier over as one character;
// the way out of CP949 turns it back into its character. Only a byte sequence that is no
// CP949 text at all (an FF byte, as a name's invalid byte, followed by four such ASCII
// characters and FF again) can be taken for one.
inline constexpr std::size_t kCarrierSize = 6;
// Give this as the default character to carry what CP949 lacks.
inline constexpr std::string_view kCarried = {};

inline constexpr char16_t kByteEscapeBase = 0xDC00;

// Every two-byte character of CP949, decoded once by glibc iconv, and the way back.
class Cp949Table {
  public:
    static const Cp949Table& Instance();

    // The character that the two bytes lead, trail form, or 0 when they form none.
    char16_t Decode(unsigned char lead, unsigned char trail) const {
        return lead < kFirstLead ? 0 : codes_[(lead - kFirstLead) * 256u + trail];
    }
    // The two-byte code of a character (lead byte high), or 0 when CP949 has none.
    std::uint16_t Encode(char16_t code) const { return pairs_[code]; }

  private:
    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kLastLead = 0xFF;  // 0xFF leads nothing; its row stays empty

    Cp949Table();

    std::array<char16_t, (kLastLead - kFirstLead + 1) * 256> codes_{};
    std::array<std::uint16_t, 0x10000> pairs_{};
};

inline char16_t Cp949PairToUtf16(unsigned char lead, unsigned char trail) {
    return Cp949Table::Instance().Decode(lead, trail);
}

// Length in bytes (1 or 2) of the character, or of the lone byte, that starts text at pos.
// A byte from 0x80 up starts a two-byte character only when the pair is a CP949 character;
// a carrier counts as one character of kCarrierSize bytes.
std::size_t Cp949CharLength(std::string_view text, std::size_t pos);

// The code point of the carrier at pos, or 0 when none starts there.
char32_t CarriedCharAt(std::string_view text, std::size_t pos);
// The carrier of a code point that CP949 lacks.
std::string CarrierOf(char32_t code);

// Writes at out what stands for a character CP949 lacks, default_char or, when that is empty,
// the character's carrier, and returns the end of it.
char* PutUnmapped(char* out, char32_t code, std::string_view default_char);

std::u16string Cp949ToUtf16(std::string_view text);
// default_char stands for each character that CP949 lacks; kCarried carries it instead.
std::string Utf16ToCp949(std::u16string_view text, std::string_view default_char);

// ASCII letters lowered one character at a time; a two-byte character is left whole, even
// when its trail byte is an ASCII capital.
std::string Cp949AsciiLower(std::string_view text);

// Whether text is `ascii`, which holds ASCII alone, but for the case of its letters. (Where
// text holds a two-byte character, ascii holds no byte of it.)
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view ascii);

// The longest prefix of text of at most max_bytes that ends at a character boundary.
std::string_view Cp949Prefix(std::string_view text, std::size_t max_bytes);

}  // namespace tavelin
