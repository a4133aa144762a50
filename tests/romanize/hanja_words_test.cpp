// Hanja read as words (style flag 16): each word by its dictionary reading under the
// initial-sound law, a Hanja in no word alone.
#include <gtest/gtest.h>

#include "romanize/romanizer.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using test::Cp949;
using test::Utf8;

using test::Romanized;

struct HanjaCase {
    const char* hanja;
    const char* hangul;
    const char* why;
};

constexpr HanjaCase kCases[] = {
    {"女子", "여자", "녀자 and 여자 listed: the one the law writes"},
    {"歷史", "역사", "력사 and 역사 listed"},
    {"老人", "노인", "ㄹ at a word's start before ㅗ becomes ㄴ"},
    {"來日", "내일", "ㄹ before ㅐ"},
    {"李承晩", "이승만", "a name"},
    {"樂園", "낙원", "樂 in 樂園"},
    {"音樂", "음악", "樂 in 音樂"},
    {"樂山樂水", "요산요수", "樂 in 樂山樂水"},
    {"金剛山", "금강산", "金 in a place name"},
    {"比率", "비율", "률 after a vowel"},
    {"確率", "확률", "률 after ㄱ stays"},
    {"羅列", "나열", "렬 after a vowel, 라 at the start"},
    {"六月", "유월", "the only reading listed"},
    {"十月", "시월", "a reading listed beside the regular one"},
    {"五六月", "오뉴월", "longest word first, the reading beside the regular one"},
    {"男女", "남녀", "no law inside a word"},
    {"大韓民國", "대한민국", "a word of four"},
    {"女子의 一生", "여자의 일생", "Hangul after Hanja, and a second word"},
    {"李", "이", "a Hanja alone starts a word"},
    {"美女", "미녀", "a word whose inside keeps ㄴ"},
    {"노래女", "노래녀", "a Hanja in no word, after Hangul, does not start a word"},
    {"(女)", "(여)", "a Hanja in no word after punctuation starts one"},
    {"锦 㯲", "금 금", "ideographs outside KS X 1001"},
    {"女子 Love", "여자 Love", "Latin after a word"},
};

// Each Hanja text reads under 16, 17, 24 and 25 as its Hangul under 0, 1, 8 and 9: capitals,
// hyphens and the sound changes fall on the reading.
TEST(HanjaWords, ReadAsKoreanReadsThem) {
    for (const unsigned style :
         {0u, STYLE_WORD_CAP, STYLE_PRONUNCIATION, STYLE_PRONUNCIATION | STYLE_WORD_CAP,
          STYLE_SYLLABLE_CAP | STYLE_SYLLABLE_STRIP}) {
        for (const HanjaCase& c : kCases) {
            EXPECT_EQ(Romanized(c.hanja, style | STYLE_HANJA_WORDS), Romanized(c.hangul, style))
                << c.hanja << " (" << c.why << "), style " << style;
        }
    }
    EXPECT_EQ(Romanized("女子의 一生", STYLE_WORD_CAP | STYLE_HANJA_WORDS), "Yeojaui Ilsaeng");
    EXPECT_EQ(Romanized("確率", STYLE_PRONUNCIATION | STYLE_HANJA_WORDS), "hwangnyul");
}

// Without the switch each Hanja reads by its KS X 1001 code alone, and what CP949 lacks stays.
TEST(HanjaWords, OffReadsEachHanjaByItsCode) {
    EXPECT_EQ(Romanized("女子 歷史 锦", STYLE_WORD_CAP), "Nyeoja Ryeoksa 锦");
    EXPECT_EQ(Romanized("女子 歷史 锦", STYLE_WORD_CAP | STYLE_HANJA_WORDS), "Yeoja Yeoksa Geum");
}

// KS X 1001 codes some Hanja twice, once under each reading: alone each reads by its code,
// in a word both are the same character.
TEST(HanjaWords, EachCodeOfATwiceCodedHanja) {
    for (const char* lee : {"\xD7\xDD", "\xEC\xB0"}) {  // 李 under 리 and under 이
        const Romanizer words = test::Styled(STYLE_HANJA_WORDS);
        EXPECT_EQ(Utf8(words.Cp949(Cp949("가") + lee)), lee[0] == '\xD7' ? "gari" : "gai");
        EXPECT_EQ(Utf8(words.Cp949(lee)), "i");
        EXPECT_EQ(Utf8(words.Cp949(lee + Cp949("承晩"))), "iseungman");
    }
}

// What is not Hanja comes back byte for byte: bytes that are no CP949, carried characters,
// Hangul and jamo.
TEST(HanjaWords, EverythingElseStays) {
    const std::string kept = std::string("a\x80\xFF") + Cp949("é🎵 노래 ㅋ") + "\xCA";
    std::string read;
    EXPECT_EQ(Romanizer().Cp949(kept), test::Styled(STYLE_HANJA_WORDS).Cp949(kept, read));
    EXPECT_EQ(read, kept);
}

}  // namespace
}  // namespace tavelin
