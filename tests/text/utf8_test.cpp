#include "text/utf8.h"

#include <gtest/gtest.h>

#include <random>

#include "text/cp949.h"

namespace tavelin {
namespace {

TEST(Utf8, DecodesAndEncodesValidText) {
    bool valid = false;
    EXPECT_EQ(Utf8ToUtf16("한글 a\U0001F600", &valid), u"한글 a\U0001F600");
    EXPECT_TRUE(valid);
    EXPECT_EQ(Utf16ToUtf8(u"한글 a\U0001F600"), "한글 a\U0001F600");
}

TEST(Utf8, InvalidBytesAreEscapedAndRestored) {
    const char* cases[] = {"caf\xE9", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xF5\x80\x80\x80"};
    for (const std::string bytes : cases) {
        bool valid = true;
        const std::u16string wide = Utf8ToUtf16(bytes, &valid);
        EXPECT_FALSE(valid) << bytes;
        EXPECT_EQ(Utf16ToUtf8(wide), bytes);
    }
}

TEST(Utf8, SystemNamesReachCp949AndBack) {
    EXPECT_EQ(SystemNameToCp949("/tmp/한글.mp3"), "/tmp/\xC7\xD1\xB1\xDB.mp3");
    EXPECT_EQ(Cp949ToSystemName("/tmp/\xC7\xD1\xB1\xDB.mp3"), "/tmp/한글.mp3");
    // A name that is not UTF-8 on disk still names the same file after the round trip.
    EXPECT_EQ(Cp949ToSystemName(SystemNameToCp949("/tmp/caf\xE9")), "/tmp/caf\xE9");
    // A character that CP949 lacks travels as its carrier and comes back.
    EXPECT_EQ(SystemNameToCp949("\U0001F600.txt"), CarrierOf(0x1F600) + ".txt");
    EXPECT_EQ(Cp949ToSystemName(SystemNameToCp949("Beyoncé - 노래 🎵.mp3")), "Beyoncé - 노래 🎵.mp3");
}

// The one-step conversions must agree with the road through UTF-16 on any bytes.
TEST(Utf8, OneStepConversionsAgreeWithTheRoadThroughUtf16) {
    std::mt19937 rng(949);
    const std::string samples[] = {"한글",     "\xF0\x9F\x98\x80", "a",
                                   "\xC3\xA9", "\xB0\xA1",         "\x8C\x63"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int i = 0; i < length; ++i) {
            if (rng() % 3 == 0) {
                text += static_cast<char>(rng() % 256);
            } else {
                text += samples[rng() % std::size(samples)];
            }
        }
        bool valid_one = false, valid_two = false;
        for (const std::string_view default_char : {std::string_view("?"), kCarried}) {
            EXPECT_EQ(Utf8ToCp949(text, default_char, &valid_one),
                      Utf16ToCp949(Utf8ToUtf16(text, &valid_two), default_char));
            EXPECT_EQ(valid_one, valid_two);
        }
        // Carried, the bytes come back exactly.
        EXPECT_EQ(Cp949ToUtf8(Utf8ToCp949(text, kCarried)), text);
        EXPECT_EQ(Cp949ToUtf8(text), Utf16ToUtf8(Cp949ToUtf16(text)));
    }
}

}  // namespace
}  // namespace tavelin
