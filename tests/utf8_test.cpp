#include "platform/utf8.h"

#include <gtest/gtest.h>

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
    // A character that CP949 lacks is shown as "?".
    EXPECT_EQ(SystemNameToCp949("\U0001F600.txt"), "?.txt");
}

}  // namespace
}  // namespace tavelin
