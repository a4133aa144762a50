#include "romanize/romanizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "romanize/jamo_tables.h"
#include "tests/support/test_text.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

using test::Cp949;

using test::Romanized;

// A UTF-8 text romanized with these tables under style, in UTF-8.
std::string RomanizedWith(const InitialTable& initials, const VowelTable& vowels,
                          const FinalTable& finals, std::string_view utf8, unsigned style) {
    return test::Utf8(Romanizer(initials, vowels, finals, style).Cp949(Cp949(utf8)));
}

TEST(RomanizeText, WorkedExamplesForEveryFlagWord) {
    const char* inputs[] = {"한글", "아이", "韓國", "서울 2007", "얘기"};
    const char* expected[8][5] = {
        {"hangeul", "ai", "hanguk", "seoul 2007", "yaegi"},
        {"Hangeul", "Ai", "Hanguk", "Seoul 2007", "Yaegi"},
        {"HanGeul", "AI", "HanGuk", "SeoUl 2007", "YaeGi"},
        {"HanGeul", "AI", "HanGuk", "SeoUl 2007", "YaeGi"},
        {"han-geul", "a-i", "han-guk", "seo-ul 2007", "yae-gi"},
        {"Han-geul", "A-i", "Han-guk", "Seo-ul 2007", "Yae-gi"},
        {"Han-Geul", "A-I", "Han-Guk", "Seo-Ul 2007", "Yae-Gi"},
        {"Han-Geul", "A-I", "Han-Guk", "Seo-Ul 2007", "Yae-Gi"},
    };
    for (unsigned flags = 0; flags < 8; ++flags) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Romanized(inputs[i], flags), expected[flags][i])
                << inputs[i] << " flags " << flags;
        }
    }
}

struct Case {
    std::string input;
    unsigned flags;
    std::string expected;
};

TEST(RomanizeText, EdgeCases) {
    const Case cases[] = {
        {"", 7, ""},
        {"abc", 7, "abc"},
        {"ㅋㅋ", 7, "ㅋㅋ"},
        {"가", 0, "ga"},
        {"힣", 0, "hih"},
        {"힣", 1, "Hih"},
        {"한 글", 1, "Han Geul"},
        {"한 글", 4, "han geul"},
        {"한-글", 1, "Han-Geul"},
        {"한-글", 4, "han-geul"},
        {"2007년 6월", 1, "2007Nyeon 6Wol"},
        {"Mp3 가요", 5, "Mp3 Ga-yo"},
        {"李", 0, "ri"},
        {"李", 1, "Ri"},
        {"大韓民國", 6, "Dae-Han-Min-Guk"},
        {"닭", 0, "dalk"},
        {"꽃", 0, "kkoch"},
        {"가", 8, "ga"},
        {"한글", 13, "Han-geul"},
        {"똠", 0, "ttom"},  // extended syllable, trail byte 'c'
        {"ㄱ가", 1, "ㄱGa"},
        {"a가", 5, "aGa"},
        {"가…나", 4, "ga…na"},                      // punctuation ends a word
        {"\xEA\xB0\x80\xCC\x81", 0, "ga\xCC\x81"},  // a combining mark that CP949 lacks
        {"Beyoncé 노래 🎵", 3, "Beyoncé NoRae 🎵"},
        {"é韓國 🎵韓", 3, "éHanGuk 🎵Han"},          // Hanja right after a character CP949 lacks
        {"\u1102\u1169\u1105\u1162", 3, "NoRae"},  // 노래 as macOS writes names (NFD)
        {"\u1112\u1161\u11AB\u1100\u1173\u11AF", 3, "HanGeul"},
        {"\uD55C\u1100\u1173\u11AF", 0, "hangeul"},  // 한 composed, 글 not
        {"\u1100x", 0, "\u1100x"},                   // a lone jamo stays as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Romanized(c.input, c.flags), c.expected) << c.input << " flags " << c.flags;
    }
}

// Characters that CP949 lacks travel as carriers: wherever one stands, it comes back as it
// was and the syllables around it read as they would without it beside them.
TEST(RomanizeText, CarriedCharactersInEveryPlace) {
    const Case cases[] = {
        {"é가나", 0, "égana"},                  // at the start
        {"가나é", 0, "ganaé"},                  // at the end
        {"가é나", 3, "GaéNa"},                  // inside a word: it ends the word
        {"🎵", 0, "🎵"},                          // alone
        {"é\u1100\u1161", 0, "éga"},            // before jamo that compose
        {"\u1100\u1161é", 3, "Gaé"},            // after them
        {"가\u11A8é", 0, "gaké"},               // after a trailing jamo it took
        {"é\u1100\u1161\u11A8é", 0, "égaké"},   // on both sides of a composed one
        {"é\u11A8", 0, "é\u11A8"},              // before a lone trailing jamo
        {"\u1100é\u1161", 0, "\u1100é\u1161"},  // between jamo: nothing composes
        {"가🎵\u11A8", 0, "ga🎵\u11A8"},          // between a syllable and its final
        {"é韓🎵國é", 3, "éHan🎵Guké"},            // beside Hanja
        {"국é물", 8, "gukémul"},                // as pronounced: no word across it
        {"국물é", 8, "gungmulé"},
        {"é국물", 8, "égungmul"},
        {"값🎵이", 8, "gap🎵i"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Romanized(c.input, c.flags), c.expected) << c.input << " flags " << c.flags;
    }
}

// The text is never rewritten; what it was read as comes apart, for the log.
TEST(RomanizeText, TextAsReadComesApartAndTheTextStays) {
    const std::string text = "\xF9\xDB\xCF\xD0";  // 韓國
    std::string read;
    EXPECT_EQ(Romanizer().Cp949(text, read), "hanguk");
    EXPECT_EQ(read, "\xC7\xD1\xB1\xB9");  // 한국, four bytes as before
    EXPECT_EQ(text, "\xF9\xDB\xCF\xD0");
}

TEST(RomanizeText, BytesOutsideSyllablesComeBackUnchanged) {
    // Lone lead bytes, a lead byte with an ASCII trail, stray high bytes, zeros, Latin-1.
    const std::string zero(1, '\0');
    const std::string text = "\x81\x20\xB0\xA1\x80\xFF" + zero + "caf\xE9\x80\xB0";
    EXPECT_EQ(Romanizer().Cp949(text),
              "\x81\x20"
              "ga\x80\xFF" +
                  zero + "caf\xE9\x80\xB0");
}

TEST(RomanizeText, HanjaAfterALoneByteIsRead) {
    std::string read;
    // A7 alone (A7 FD is no character), then 喙
    EXPECT_EQ(Romanizer().Cp949("\xA7\xFD\xC2", read), "\xA7hwe");
    EXPECT_EQ(read, "\xA7\xC8\xD1");  // the reading 훼 in its place
}

TEST(RomanizeText, ZeroSeparatedEntriesAreEachRomanized) {
    EXPECT_EQ(test::Styled(5).Cp949(Cp949(std::string("한\0글", 7))), std::string("Han\0Geul", 8));
}

TEST(Romanizer, FinalRowZeroIsWrittenAfterSyllablesWithoutFinal) {
    FinalTable finals = DefaultFinals();
    finals[0] = u"x";
    EXPECT_EQ(RomanizedWith(DefaultInitials(), DefaultVowels(), finals, "가", 0), "gax");
    EXPECT_EQ(RomanizedWith(DefaultInitials(), DefaultVowels(), finals, "각", 0), "gak");
}

TEST(Romanizer, EntriesOfAnyLengthAndKind) {
    InitialTable initials = DefaultInitials();
    VowelTable vowels = DefaultVowels();
    FinalTable finals = DefaultFinals();
    initials[18] = std::u16string(500, u'h');            // ㅎ
    vowels[0] = u"éaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa아";  // ㅏ
    finals[4] = u"n\U0001F600";                          // ㄴ, a character CP949 lacks
    initials[11] = u"";                                  // ㅇ
    vowels[20] = u"";                                    // ㅣ
    initials[0] = u"'g";                                 // ㄱ
    const auto with = [&](std::string_view utf8, unsigned style) {
        return RomanizedWith(initials, vowels, finals, utf8, style);
    };

    const std::string many_h(500, 'h');
    std::string long_run;
    for (int i = 0; i < 1000; ++i) long_run += "한";
    const std::string result = Romanizer(initials, vowels, finals, 7).Cp949(Cp949(long_run));
    const std::string vowel = Utf16ToCp949(vowels[0], kCarried);
    const std::string final = Utf16ToCp949(finals[4], kCarried);
    EXPECT_EQ(result.size(), 1000 * (500 + vowel.size() + final.size()) + 999);
    EXPECT_EQ(result.substr(0, 2), "Hh");

    EXPECT_EQ(with("이", 3), "");    // both entries empty: nothing to capitalize
    EXPECT_EQ(with("기", 1), "'g");  // the capital leaves a non-letter alone
    EXPECT_EQ(with("한", 1).substr(500), "éaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa아n\U0001F600");
}

// A long entry in one table, the others of the default's length: each table's entries are
// written whole, whatever the length of another's (a final of nine bytes once emptied every
// syllable).
TEST(Romanizer, OneLongEntryLeavesTheOthersWhole) {
    struct LongEntry {
        int table;  // 1, 2 or 3
        std::size_t row;
        std::u16string entry;
        const char* expected;  // 한글 국, style 0
    };
    const LongEntry cases[] = {
        {3, 1, u"kkkkkkkkk", "hangeul gukkkkkkkkk"},   // ㄱ: nine bytes
        {3, 4, u"\u014B\u031A", "ha\u014B\u031Ageul guk"},  // ㄴ as IPA: two carriers, 12 bytes
        {3, 4, u"nnnnnnnn", "hannnnnnnngeul guk"},     // ㄴ: eight bytes, packed still
        {1, 0, u"gggggggg", "hanggggggggeul gggggggguk"},  // ㄱ: eight, the vowel packed after it
        {2, 18, u"eueueueueu", "hangeueueueueul guk"},  // ㅡ: ten bytes
    };
    for (const LongEntry& c : cases) {
        InitialTable initials = DefaultInitials();
        VowelTable vowels = DefaultVowels();
        FinalTable finals = DefaultFinals();
        if (c.table == 1) initials[c.row] = c.entry;
        if (c.table == 2) vowels[c.row] = c.entry;
        if (c.table == 3) finals[c.row] = c.entry;
        for (const unsigned style : {0u, 8u}) {
            EXPECT_EQ(RomanizedWith(initials, vowels, finals, "한글 국", style), c.expected)
                << c.expected << " style " << style;
        }
    }
}

TEST(Romanizer, TablesAreCopiedWhole) {
    InitialTable initials = DefaultInitials();
    initials[0] = u"  k ";
    EXPECT_EQ(RomanizedWith(initials, DefaultVowels(), DefaultFinals(), "가", 1), "  k a");
}

// A romanizer is a value: others with other tables and styles leave it as it was, and copies
// share what it spelled.
TEST(Romanizer, IsAValue) {
    InitialTable initials = DefaultInitials();
    initials[0] = u"k";
    const Romanizer custom(initials, DefaultVowels(), DefaultFinals(), 1);
    const Romanizer hyphens = custom.WithStyle(4);
    EXPECT_EQ(custom.Cp949(Cp949("가가")), "Kaka");
    EXPECT_EQ(hyphens.Cp949(Cp949("가가")), "ka-ka");
    EXPECT_EQ(Romanizer().Cp949(Cp949("가가")), "gaga");
    EXPECT_EQ(custom.style(), 1u);
}

// UTF-8 is romanized as it stands, not by way of CP949: both ways give the same text and the
// same text as read, for every style and for tables that are not ASCII, on texts that mix
// what either way treats apart (Hanja CP949 has and lacks, jamo to compose, characters CP949
// lacks, bytes that are no UTF-8, syllables at a text's end).
TEST(Romanizer, Utf8AsItStandsIsWhatCp949Gives) {
    const char* const parts[] = {"봄날",         "大韓",       "女子", "ᄒᆞᆫ", "한\u11A8",
                                 "\u1100\u1161", "é",          "😀",    "\xFF",   "\xED\xA0\x80",
                                 "ㄱ",           "가ㅏ",       "신라", "國",     "豈",
                                 "丨",           "\U00020000", " ",    "-",      "A",
                                 "\xC2"};
    std::mt19937 rng(11);
    std::vector<std::string> texts = {"", "가", "\xEA\xB0"};
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (auto n = rng() % 8; n > 0; --n) text += parts[rng() % std::size(parts)];
        texts.push_back(text);
    }
    InitialTable initials = DefaultInitials();
    initials[0] = u"ĝ";  // not ASCII: the way by CP949 for every text
    const Romanizer own_tables(initials, DefaultVowels(), DefaultFinals(), 0);
    for (unsigned style = 0; style < 32; ++style) {
        for (const Romanizer& romanizer :
             {Romanizer().WithStyle(style), own_tables.WithStyle(style)}) {
            for (const std::string& text : texts) {
                SCOPED_TRACE(testing::Message() << "style " << style << ": " << text);
                std::string read_cp949;
                const std::string by_cp949 =
                    Cp949ToUtf8(romanizer.Cp949(Utf8ToCp949(text, kCarried), read_cp949));
                std::string read;
                EXPECT_EQ(romanizer.Utf8(text, &read), by_cp949);
                EXPECT_EQ(read, read_cp949);
            }
        }
    }
}

}  // namespace
}  // namespace tavelin
