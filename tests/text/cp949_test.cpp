/*
 * Pins down the conversion between CP949 and UTF-16 in both directions, and the cutting of CP949
 * text to a byte limit. The rule behind most cases is that a byte forming no character decodes to
 * the unit 0xDC00 plus its value and encodes back to that byte, so any input survives the round
 * trip. A character CP949 lacks gives the caller's default text instead. Outside Windows, the
 * encoder is also compared with iconv.
 */
#include "text/cp949.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace tavelin {
namespace {

struct DecodeCase {
    const char* name;
    std::string cp949;
    std::u16string utf16;
};

class Cp949RoundTrip : public testing::TestWithParam<DecodeCase> {};

TEST_P(Cp949RoundTrip, DecodesAndEncodesBack) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Cp949ToUtf16(c.cp949), c.utf16);
    // No case contains a question mark, so a unit that wrongly fell back to the default would
    // show.
    EXPECT_EQ(Utf16ToCp949(c.utf16, "?"), c.cp949);
}

// A lead byte without a valid trail is escaped alone: 81 20 gives DC81 and then an ordinary space.
// The duplicate hanja keeps its own code point, F9E1 rather than 674E, or its bytes could not come
// back. The text with a zero needs an explicit length, since a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp949RoundTrip,
    testing::Values(DecodeCase{"Empty", "", u""}, DecodeCase{"Ascii", "abc 123\\~", u"abc 123\\~"},
                    DecodeCase{"Hangul", "\xC7\xD1\xB1\xDB", u"한글"},
                    DecodeCase{"HanjaAndItsDuplicate", "\xF9\xDB\xD7\xDD\xEC\xB0",
                               u"\u97D3\u674E\uF9E1"},
                    // 똠: an extended syllable whose trail byte is the letter c.
                    DecodeCase{"ExtendedSyllableWithAsciiTrail", "\x8C\x63", u"똠"},
                    DecodeCase{"LoneLeadAtEnd", "a\xB0", u"a\xDCB0"},
                    DecodeCase{"LeadWithInvalidTrailKeepsTheTrail", "\x81\x20x", u"\xDC81 x"},
                    DecodeCase{"StrayHighBytes", "\x80\xFF", u"\xDC80\xDCFF"},
                    DecodeCase{"Latin1", "caf\xE9", u"caf\xDCE9"},
                    DecodeCase{"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(Cp949, CharactersCp949LacksBecomeTheCallersDefault) {
    // The literal is split because the hex escape would otherwise take the b as another digit.
    EXPECT_EQ(Utf16ToCp949(u"a\u0E01b", kRomanizedDefaultChar),
              "a\xA1\xE0"
              "b");                                        // Thai
    EXPECT_EQ(Utf16ToCp949(u"a\U0001F600b", "?"), "a?b");  // one for the pair
    EXPECT_EQ(Utf16ToCp949(u"\xD800", "?"), "?");          // lone high surrogate
    EXPECT_EQ(Utf16ToCp949(u"\xDC41", "?"), "?");          // an escape of no high byte
}

// Mixes two-byte, one-byte and escaped units, so input and output lengths differ: 15,000 units
// against 20,000 bytes.
TEST(Cp949, LongTextsConvertWhole) {
    std::u16string wide;
    std::string narrow;
    for (int i = 0; i < 5000; ++i) {
        wide += u"한a\xDC80";
        narrow +=
            "\xC7\xD1"
            "a\x80";
    }
    EXPECT_EQ(Utf16ToCp949(wide, "?"), narrow);
    EXPECT_EQ(Cp949ToUtf16(narrow), wide);
}

TEST(Cp949, HighSingleBytesAreNeverCharacters) {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        // Even a valid lead byte is escaped here, as nothing follows it: B0 gives DCB0.
        EXPECT_EQ(Cp949ToUtf16(one), std::u16string(1, static_cast<char16_t>(0xDC00 + byte)));
    }
}

#ifndef _WIN32  // glibc's iconv (scripts/windows_cp949_check.sh compares Windows' table)
// The encoder works from the decoder's table; iconv's own encoder must agree on every
// character of the Basic Multilingual Plane.
TEST(Cp949, EncoderAgreesWithIconvForEveryCharacter) {
    iconv_t cd = iconv_open("CP949", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int disagreements = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogates are no characters, and the encoder turns some of them back into raw bytes,
        // which iconv would not do.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char16_t unit = static_cast<char16_t>(c);
        char out[8];
        char* in_ptr = reinterpret_cast<char*>(&unit);
        char* out_ptr = out;
        std::size_t in_left = sizeof unit, out_left = sizeof out;
        // Resets the descriptor, so that a failed conversion leaves no state for the next
        // character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok =
            iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
        const std::string expected = ok ? std::string(out, out_ptr) : "?";
        // The count rises only on a mismatch; the first four are named and the rest only counted.
        if (Utf16ToCp949(std::u16string(1, unit), "?") != expected && ++disagreements < 5) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    iconv_close(cd);
    EXPECT_EQ(disagreements, 0);
}
#endif

// max is a limit in bytes, and expected may be shorter than it.
struct PrefixCase {
    std::string text;
    std::size_t max;
    std::string expected;
};

TEST(Cp949, PrefixEndsAtACharacterBoundary) {
    const PrefixCase cases[] = {
        {"abc", 5, "abc"},
        {"ab\xC7\xD1", 3, "ab"},
        {"ab\xC7\xD1", 4, "ab\xC7\xD1"},
        {"a\x8C\x63", 2, "a"},  // never split 똠 to leave its trail byte c
        {"a\xFF"
         "b",
         2, "a\xFF"},  // a lone byte is a character of its own
        {"a\xB0"
         "b",
         2, "a"},  // B0 62 is an extended syllable
        {"", 0, ""},
    };
    // The byte after the limit matters too: with max 2, FF before b stays as a character of its
    // own, but B0 before b goes, since the two belong together.
    for (const auto& c : cases) EXPECT_EQ(Cp949Prefix(c.text, c.max), c.expected) << c.text;
}

}  // namespace
}  // namespace tavelin
