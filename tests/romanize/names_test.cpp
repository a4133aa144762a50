// Names read as names (style flag 32) in the fields that hold them, surnames in their
// customary spellings, and the user's dictionary in every text.
#include <gtest/gtest.h>

#include "romanize/names.h"
#include "romanize/romanizer.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

constexpr unsigned kNames = STYLE_WORD_CAP | STYLE_NAMES;

std::string AsNames(std::string_view utf8, unsigned style = kNames,
                    const FixedSpellings& dictionary = {}) {
    return Romanizer()
        .WithStyle(style)
        .WithNames(DefaultSurnames(), dictionary)
        .ForNames()
        .Utf8(utf8);
}

struct Case {
    const char* text;
    unsigned style;
    const char* romanized;
};

TEST(Names, PeoplesNamesAreSurnameAndGivenName) {
    const Case cases[] = {
        {"김광석", kNames, "Kim Gwangseok"},
        {"이선희, 조용필", kNames, "Lee Seonhui, Cho Yongpil"},
        {"남궁옥분", kNames, "Namgoong Okbun"},
        {"한복남", kNames, "Han Boknam"},
        {"김 광석", kNames, "Kim Gwangseok"},
        {"金光石", kNames, "Kim Gwangseok"},
        // No sound change in a given name, whatever "as pronounced" says.
        {"최백호", kNames | STYLE_PRONUNCIATION, "Choi Baekho"},
        // The capital and hyphen switches inside the parts, as for words.
        {"김광석", kNames | STYLE_NAME_HYPHENS, "Kim Gwang-seok"},
        {"김광석", kNames | STYLE_SYLLABLE_STRIP, "Kim Gwang-seok"},
        {"김광석", kNames | STYLE_SYLLABLE_CAP, "Kim GwangSeok"},
        {"김광석", STYLE_NAMES, "Kim Gwangseok"},
        // Every separator kept as it stands.
        {"아이유 feat. 김광석", kNames, "Aiyu feat. Kim Gwangseok"},
        {"김광석 & 이선희/조용필;서태지 x 윤도현", kNames,
         "Kim Gwangseok & Lee Seonhui/Cho Yongpil;Seo Taeji x Yoon Dohyeon"},
        {"김광석 Featuring 이선희", kNames, "Kim Gwangseok Featuring Lee Seonhui"},
        // Surnames read from Hanja by their codes' readings (李 리, 盧 로, 林 림) as a word's
        // start writes them; Hanja in names read one by one, never as dictionary words.
        {"李仙姬", kNames, "Lee Seonhui"},
        {"盧武鉉", kNames, "Noh Muhyeon"},
        {"林巨正", kNames, "Lim Geojeong"},
        {"金光石", kNames | STYLE_HANJA_WORDS, "Kim Gwangseok"},
        {"리선희", kNames, "Lee Seonhui"},
        {"류현진", kNames, "Ryu Hyeonjin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsNames(c.text, c.style), c.romanized) << c.text << " style " << c.style;
    }
    // A zero byte between values separates names too.
    EXPECT_EQ(AsNames(std::string_view("김광석\0이선희", 19)),
              std::string("Kim Gwangseok\0Lee Seonhui", 25));
}

TEST(Names, WhatIsNoPersonsNameIsAWord) {
    const Case cases[] = {
        {"방탄소년단", kNames, "Bangtansonyeondan"},
        {"동물원", kNames, "Dongmulwon"},  // 동 is no surname here
        {"가수", kNames, "Gasu"},          // two syllables
        {"김광석밴드", kNames, "Gimgwangseokbaendeu"},
        {"Kim 광석", kNames, "Kim Gwangseok"},
        {"", kNames, ""},
        {" , ", kNames, " , "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsNames(c.text, c.style), c.romanized) << c.text;
    }
}

TEST(Names, OffOrOutsideANameFieldNothingChanges) {
    const Romanizer plain = Romanizer().WithStyle(STYLE_WORD_CAP | STYLE_PRONUNCIATION);
    for (const char* text : {"김광석", "이선희, 조용필", "최백호", "金光石"}) {
        EXPECT_EQ(plain.ForNames().Utf8(text), plain.Utf8(text)) << text;
        EXPECT_EQ(plain.WithStyle(plain.style() | STYLE_NAMES).Utf8(text), plain.Utf8(text))
            << text;
    }
    EXPECT_EQ(plain.Utf8("최백호"), "Choebaeko");
}

TEST(Names, SurnamesComeFromTheTable) {
    FixedSpellings revised = DefaultSurnames();
    for (FixedSpelling& surname : revised) {
        if (surname.korean == "김") surname.roman = "gim";  // a capital all the same
    }
    EXPECT_EQ(Romanizer().WithStyle(kNames).WithNames(revised, {}).ForNames().Utf8("김광석"),
              "Gim Gwangseok");
    // A surname the table lacks makes no name.
    EXPECT_EQ(Romanizer().WithStyle(kNames).WithNames({}, {}).ForNames().Utf8("김광석"),
              "Gimgwangseok");
}

TEST(Dictionary, EntriesReplaceWholeWordsInEveryText) {
    const FixedSpellings dictionary = {{"아이유", "IU"},
                                       {"서태지", "Seo Taiji"},
                                       {"서태지와 아이들", "Seo Taiji and Boys"},
                                       {"방탄소년단", "BTS"}};
    const Romanizer words =
        Romanizer().WithStyle(STYLE_WORD_CAP).WithNames(DefaultSurnames(), dictionary);
    const Case cases[] = {
        {"아이유", 0, "IU"},
        {"아이유의 노래", 0, "Aiyuui Norae"},  // not the whole word
        {"노래 아이유!", 0, "Norae IU!"},
        {"서태지와 아이들", 0, "Seo Taiji and Boys"},  // the longest entry first
        {"서태지와 아이들의", 0, "Seotaejiwa Aideului"},
        {"(방탄소년단)", 0, "(BTS)"},
        {"방탄소년단방탄소년단", 0, "Bangtansonyeondanbangtansonyeondan"},
    };
    for (const Case& c : cases) EXPECT_EQ(words.Utf8(c.text), c.romanized) << c.text;
    // In a name field an entry is a name whole, before any person's name.
    EXPECT_EQ(AsNames("서태지, 아이유", kNames, dictionary), "Seo Taiji, IU");
    // Keys in Hanja, whether Hanja are read as words or one by one.
    const FixedSpellings hanja = {{"金光石", "K.K.S."}};
    for (const unsigned style : {STYLE_WORD_CAP, STYLE_WORD_CAP | STYLE_HANJA_WORDS}) {
        const Romanizer with = Romanizer().WithStyle(style).WithNames(DefaultSurnames(), hanja);
        EXPECT_EQ(with.Utf8("金光石 노래"), "K.K.S. Norae") << style;
        EXPECT_EQ(with.ForNames().WithStyle(style | STYLE_NAMES).Utf8("金光石"), "K.K.S.") << style;
    }
    // UTF-16 and CP949 texts alike.
    EXPECT_EQ(words.Utf16(u"아이유 노래"), u"IU Norae");
    EXPECT_EQ(words.Cp949(test::Cp949("아이유")), "IU");
}

}  // namespace
}  // namespace tavelin
