// The rule every conversion keeps: bytes that are not Korean text come back exactly as they
// were, and Korean text comes back romanized. Random texts of every kind a path meets (valid
// UTF-8 or CP949 or UTF-16, and neither), 100,000 for each path: names, 8-bit ID3 texts,
// UTF-16 and UTF-8 texts (ID3, MP4 items), Vorbis comments. Each text is built from pieces whose
// kind the test knows, so what must come out is known piece by piece: the Korean ones
// romanized alone (a space before and after each makes them words of their own), the others
// byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/utf8.h"
#include "formats/byte_order.h"
#include "formats/id3/eight_bit_text.h"
#include "formats/tag_text.h"
#include "formats/xiph/vorbis_comment.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using test::Cp949;

constexpr int kTexts = 100'000;

// A text made of pieces, and what the path must make of it.
struct Built {
    std::string text;
    std::string expected;
};

class Pieces {
  public:
    explicit Pieces(unsigned seed) : rng_(seed) {}

    int Pick(int count) { return static_cast<int>(rng_() % static_cast<unsigned>(count)); }
    unsigned Style() { return rng_() % 16; }

    // A word of Hangul syllables, CP949.
    std::string KoreanWord() {
        std::string word;
        for (int n = 1 + Pick(3); n > 0; --n) {
            // KS X 1001's syllables: lead B0-C8, trail A1-FE.
            word += static_cast<char>(0xB0 + Pick(0xC8 - 0xB0 + 1));
            word += static_cast<char>(0xA1 + Pick(0xFE - 0xA1 + 1));
        }
        return word;
    }

    // What a Korean word gives, alone, in this style, CP949.
    static std::string Romanized(const std::string& word, unsigned style) {
        return test::Styled(style).Cp949(word);
    }

    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
};

// Characters that are text but not Korean, in UTF-8: Latin, Cyrillic, Thai, signs, emoji.
constexpr const char* kOtherCharacters[] = {"é", "Ñ", "ß", "Ж", "ก", "€", "♪", "🎵", "ŋ", "ä"};

// A UTF-8 text as names and Vorbis, MP4 and ID3 UTF-8 values hold them: ASCII, other
// characters, Korean words, and bytes that are no UTF-8 (any but the leads of three-byte
// characters, which could make Hangul of the bytes after them; in a name 0x80 and 0xFF alone,
// never part of a CP949 character, so that it is never read as CP949 either). Korean comes out
// romanized in UTF-8; everything else byte for byte.
Built Utf8Text(Pieces& pieces, unsigned style, bool for_a_name) {
    Built built;
    for (int n = pieces.Pick(12); n > 0; --n) {
        std::string bytes;
        std::string out;
        switch (pieces.Pick(4)) {
            case 0: {
                char c = static_cast<char>(0x20 + pieces.Pick(0x5F));
                if (for_a_name && c == '/') c = '_';
                bytes = out = std::string(1, c);
                break;
            }
            case 1:
                bytes = out = kOtherCharacters[pieces.Pick(std::size(kOtherCharacters))];
                break;
            case 2: {
                const std::string word = pieces.KoreanWord();
                bytes = " " + test::Utf8(word) + " ";
                out = " " + test::Utf8(Pieces::Romanized(word, style)) + " ";
                break;
            }
            default: {
                int byte = 0x80 + pieces.Pick(0x70);                // 80-EF
                if (byte >= 0xE0) byte += 0x10;                     // but E0-EF: F0-FF
                if (for_a_name) byte = pieces.Pick(2) ? 0x80 : 0xFF;
                bytes = out = std::string(1, static_cast<char>(byte));
                break;
            }
        }
        built.text += bytes;
        built.expected += out;
    }
    return built;
}

// Names: read from the file system, romanized, given back to it.
std::string ConvertName(const std::string& system_name, unsigned style) {
    const std::string name = ReadableName(SystemNameToCp949(system_name));
    return Cp949ToSystemName(test::Styled(style).Cp949(name));
}

TEST(TextModel, NamesInUtf8WithBytesThatAreNoUtf8) {
    Pieces pieces(1);
    for (int i = 0; i < kTexts; ++i) {
        const unsigned style = pieces.Style();
        const Built name = Utf8Text(pieces, style, true);
        ASSERT_EQ(ConvertName(name.text, style), name.expected) << i;
        // The name given back to the file system reaches the same file.
        ASSERT_EQ(Cp949ToSystemName(SystemNameToCp949(name.text)), name.text) << i;
    }
}

// Names that Korean Windows wrote: CP949 throughout; the copy's name is romanized UTF-8.
TEST(TextModel, NamesInCp949) {
    Pieces pieces(2);
    for (int i = 0; i < kTexts; ++i) {
        const unsigned style = pieces.Style();
        std::string name;
        std::string expected;
        for (int n = 1 + pieces.Pick(6); n > 0; --n) {
            if (pieces.Pick(2)) {
                const std::string word = pieces.KoreanWord();
                name += " " + word + " ";
                expected += " " + Pieces::Romanized(word, style) + " ";
            } else {
                const std::string ascii(1, static_cast<char>("0123456789 .-_()"[pieces.Pick(16)]));
                name += ascii;
                expected += ascii;
            }
        }
        // A name that happens to be valid UTF-8 (of syllables whose bytes UTF-8 takes for
        // Latin letters) is read as UTF-8, as every such name is.
        bool utf8 = false;
        Utf8ToUtf16(name, &utf8);
        ASSERT_EQ(ConvertName(name, style), utf8 ? name : expected) << i;
    }
}

TEST(TextModel, Utf8Values) {
    Pieces pieces(3);
    for (int i = 0; i < kTexts; ++i) {
        const unsigned style = pieces.Style();
        const Built value = Utf8Text(pieces, style, false);
        ASSERT_EQ(test::Styled(style).Utf8(value.text), value.expected) << i;
    }
}

// UTF-16 as ID3v2 frames and MP4 items hold it: lone surrogates come back as themselves.
TEST(TextModel, Utf16Values) {
    Pieces pieces(4);
    for (int i = 0; i < kTexts; ++i) {
        const unsigned style = pieces.Style();
        std::u16string text;
        std::u16string expected;
        for (int n = pieces.Pick(12); n > 0; --n) {
            switch (pieces.Pick(4)) {
                case 0: {
                    const char16_t c = static_cast<char16_t>(0x20 + pieces.Pick(0x5F));
                    text += c;
                    expected += c;
                    break;
                }
                case 1: {
                    const std::u16string other = Utf8ToUtf16(kOtherCharacters[pieces.Pick(10)]);
                    text += other;
                    expected += other;
                    break;
                }
                case 2: {
                    const std::string word = pieces.KoreanWord();
                    text += u" " + Cp949ToUtf16(word) + u" ";
                    expected += u" " + Cp949ToUtf16(Pieces::Romanized(word, style)) + u" ";
                    break;
                }
                default: {
                    const auto lone = static_cast<char16_t>(0xD800 + pieces.Pick(0x800));
                    text += lone;
                    expected += lone;
                    break;
                }
            }
        }
        ASSERT_EQ(test::Styled(style).Utf16(text), expected) << i;
    }
}

// 8-bit ID3 texts: Korean CP949 romanized, with any byte that forms no character kept where
// it stands (it makes the text Western, kept whole); Western ISO-8859-1 kept whole.
TEST(TextModel, EightBitTexts) {
    Pieces pieces(5);
    for (int i = 0; i < kTexts; ++i) {
        const unsigned style = pieces.Style();
        std::string text;
        std::string expected;
        bool lone_byte = false;
        for (int n = pieces.Pick(10); n > 0; --n) {
            switch (pieces.Pick(3)) {
                case 0: {
                    const std::string ascii(1, static_cast<char>(0x20 + pieces.Pick(0x5F)));
                    text += ascii;
                    expected += ascii;
                    break;
                }
                case 1: {
                    const std::string word = pieces.KoreanWord();
                    text += " " + word + " ";
                    expected += " " + Pieces::Romanized(word, style) + " ";
                    break;
                }
                default: {  // a byte that pairs with nothing: the space after it is no trail
                    const std::string lone{static_cast<char>(0x80 + pieces.Pick(0x80)), ' '};
                    text += lone;
                    expected += lone;
                    lone_byte = true;
                    break;
                }
            }
        }
        const std::string converted = RomanizeEightBit(text, test::Styled(style)).converted;
        ASSERT_EQ(converted, lone_byte ? text : expected) << i;
    }
}

// A comment block's values, each on its own; what follows the list comes through too.
TEST(TextModel, VorbisComments) {
    Pieces pieces(6);
    for (int i = 0; i < kTexts / 5; ++i) {
        const unsigned style = pieces.Style();
        std::vector<Built> values;
        std::string block;
        AppendLittleEndian(block, 6, 4);
        block += "vendor";
        const int count = 1 + pieces.Pick(10);
        AppendLittleEndian(block, static_cast<std::uint64_t>(count), 4);
        for (int n = 0; n < count; ++n) {
            values.push_back(Utf8Text(pieces, style, false));
            AppendLittleEndian(block, 6 + values.back().text.size(), 4);
            block += "TITLE=" + values.back().text;
        }
        block += "\x01";  // Vorbis' framing bit
        std::vector<std::string> lines;
        const std::optional<std::string> romanized =
            RomanizeVorbisComment(block, "ogg", test::Styled(style), lines);
        ASSERT_TRUE(romanized);
        std::size_t at = 4 + 6 + 4;
        for (const Built& value : values) {
            const auto length = static_cast<std::size_t>(LittleEndian(*romanized, at, 4));
            ASSERT_EQ(romanized->substr(at + 4, length), "TITLE=" + value.expected) << i;
            at += 4 + length;
        }
        ASSERT_EQ(romanized->substr(at), "\x01");
    }
}

}  // namespace
}  // namespace tavelin
