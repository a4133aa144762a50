// Code page 949 (Korean, KS X 1001 with the extended Hangul syllables) <-> UTF-16.
//
// The text model. Inside the program a name or a text is CP949 bytes; what CP949 cannot
// hold travels as a carrier (below): a character CP949 lacks, a lone unit of UTF-16 text, and
// a byte that is not valid in the encoding a text came in (a name or a value in UTF-8 with a
// stray byte), which is the lone unit U+DC00 + byte. So a byte from outside can never pair
// with its neighbour into a character it was not, and the way out gives back exactly the
// bytes that came in, but for the Korean text the program romanized. In 8-bit tag texts,
// which are CP949 or ISO-8859-1 as they stand, a byte that forms no CP949 character stays a
// lone byte of its own; toward UTF-16 it is U+DC00 + byte, and back (with a default
// character rather than carriers) the same byte again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// "□": stands for characters that CP949 cannot hold where text must be plain CP949 (an
// ID3v1 field).
inline constexpr std::string_view kRomanizedDefaultChar = "\xA1\xE0";

// Characters that CP949 lacks (é, emoji, most CJK outside KS X 1001, jamo that are not
// composed) and lone UTF-16 units travel through the program as a carrier of kCarrierSize
// bytes: FF, four characters of [0-9A-Za-z_-] holding the code point in 6-bit groups (high
// first), FF. No CP949 character holds an FF byte and the ASCII between cannot pair with a
// lead byte, so the romanizer and every search by CP949 character pass a carrier over as one
// character; the way out of CP949 turns it back into its character (or unit, or byte). Only
// an 8-bit text's own bytes (an FF followed by four such ASCII characters and FF again) can
// be taken for one; a name's FF byte, never valid UTF-8, is itself carried.
inline constexpr std::size_t kCarrierSize = 6;
// The byte that begins and ends a carrier.
inline constexpr char kCarrierMark = '\xFF';
// Give this as the default character to carry what CP949 lacks.
inline constexpr std::string_view kCarried = {};

// U+DC80 to U+DCFF stand for the bytes 80 to FF where they are not text in their encoding.
inline constexpr char16_t kByteEscapeBase = 0xDC00;

// Nothing when the CP949 table can be built, else why not (glibc without its CP949 converter,
// Windows without code page 949): the programs say so and stop before anything else.
std::optional<std::string> Cp949Unavailable();

// Every two-byte character of CP949, decoded once by the system (glibc's iconv, Windows' code
// page 949; see cp949_pairs.h), and the way back.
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
// default_char stands for each character that CP949 lacks and each lone surrogate, but for an
// escaped byte, which becomes its byte; kCarried carries each of them instead.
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
