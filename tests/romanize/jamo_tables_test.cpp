#include "romanize/jamo_tables.h"

#include <gtest/gtest.h>

namespace tavelin {
namespace {

// Compatibility jamo for every row, in composition order, from the Unicode names.
TEST(JamoTables, LabelsAreTheCompatibilityJamoOfEachRow) {
    EXPECT_EQ(sound_label_1[0], u"\u3131");
    EXPECT_EQ(sound_label_1[18], u"\u314E");
    for (std::size_t i = 0; i < kVowelCount; ++i) {
        EXPECT_EQ(sound_label_2[i], std::u16string(1, static_cast<char16_t>(0x314F + i)));
    }
    EXPECT_EQ(sound_label_3[0], u"");
    EXPECT_EQ(sound_label_3[18], u"\u3144");
    EXPECT_EQ(sound_label_3[27], u"\u314E");
}

TEST(JamoTables, DefaultsSpellTheSampleSyllables) {
    // 한: initial 18, vowel 0, final 4; 닭: 3, 0, 9.
    EXPECT_EQ(DefaultInitials()[18] + DefaultVowels()[0] + DefaultFinals()[4], u"han");
    EXPECT_EQ(DefaultInitials()[3] + DefaultVowels()[0] + DefaultFinals()[9], u"dalk");
    EXPECT_EQ(DefaultInitials()[11], u"");
    EXPECT_EQ(DefaultFinals()[11], u"lp");
    EXPECT_EQ(DefaultFinals()[14], u"lp");
}

}  // namespace
}  // namespace tavelin
