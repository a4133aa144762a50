// Spelled as Korean is spoken (style flag 8): the sound changes between the syllables of a
// word, then each jamo from the active tables.
#include <gtest/gtest.h>

#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

// The argument replaces the default style and is not added to it, so a test that wants capitals or
// hyphens passes the pronunciation flag too: 9 is 8 + 1.
std::string Pronounced(std::string_view utf8, unsigned style = STYLE_PRONUNCIATION) {
    return test::Romanized(utf8, style);
}

struct Word {
    const char* hangul;
    const char* pronounced;
};

// EXPECT, not ASSERT, so that one failing word does not hide those after it. The rule's text goes
// into the failure message alone and may be empty.
void ExpectEach(const char* rule, std::initializer_list<Word> words) {
    for (const Word& word : words) {
        EXPECT_EQ(Pronounced(word.hangul), word.pronounced) << rule << ": " << word.hangul;
    }
}

TEST(Pronunciation, Liaison) {
    // The moved consonant is spelled as an initial: the ㄱ of 국 is g in han-gu-geo, where as a
    // final it would be k.
    ExpectEach("a final moves to a syllable beginning with ㅇ",
               {{"음악", "eumak"}, {"한국어", "hangugeo"}, {"설악", "seorak"}, {"깎아", "kkakka"}});
    // The first consonant stays as a final: 읽어 keeps ㄹ and gives ㄱ away, il-geo.
    ExpectEach("of a double final the second moves",
               {{"읽어", "ilgeo"}, {"없어", "eopseo"}, {"앉아", "anja"}, {"젊어", "jeolmeo"}});
    // With the ㅎ gone from ㄶ or ㅀ, what is left of the final moves on: 많이 is ma-ni, and 싫어 has its
    // ㄹ as an initial r, si-reo.
    ExpectEach("a final ㅎ before ㅇ is silent",
               {{"좋아", "joa"}, {"많이", "mani"}, {"싫어", "sireo"}});
    ExpectEach("a final ㅇ stays", {{"강아지", "gangaji"}});
}

TEST(Pronunciation, FinalsAsTheySoundAtASyllablesEnd) {
    ExpectEach("ㄲ ㅋ as ㄱ; ㅅ ㅆ ㅈ ㅊ ㅌ ㅎ as ㄷ; ㅍ as ㅂ; double finals reduced",
               {{"닭", "dak"},
                {"값", "gap"},
                {"밖", "bak"},
                {"옷", "ot"},
                {"부엌", "bueok"},
                {"월곶", "wolgot"},
                {"벚꽃", "beotkkot"},
                {"한밭", "hanbat"},
                {"앞", "ap"},
                {"삶", "sam"},
                {"여덟", "yeodeol"},
                {"히읗", "hieut"}});
}

TEST(Pronunciation, Nasalization) {
    ExpectEach("ㄱ ㄷ ㅂ before ㄴ ㅁ",
               {{"백마", "baengma"}, {"국물", "gungmul"}, {"밥물", "bammul"}});
    ExpectEach("ㄹ after ㅁ ㅇ", {{"종로", "jongno"}, {"침략", "chimnyak"}});
    // Both sides change: in 독립 the ㄹ becomes ㄴ and the ㄱ before it ㅇ, dong-nip.
    ExpectEach("ㄱ ㅂ before ㄹ", {{"독립", "dongnip"}, {"왕십리", "wangsimni"}});
}

TEST(Pronunciation, Lateralization) {
    // Either order gives ㄹㄹ: ㄴ before ㄹ in 신라, after it in 설날.
    ExpectEach("ㄴ next to ㄹ, and ㄹㄹ written ll", {{"신라", "silla"},
                                                      {"별내", "byeollae"},
                                                      {"설날", "seollal"},
                                                      {"난로", "nallo"},
                                                      {"대관령", "daegwallyeong"},
                                                      {"울릉", "ulleung"}});
}

TEST(Pronunciation, Palatalization) {
    // In 굳히다 the ㄷ first joins the ㅎ to ㅌ, which before 이 becomes ㅊ: gu-chi-da. Without a ㅎ, ㄷ
    // becomes ㅈ, as in hae-do-ji.
    ExpectEach("final ㄷ ㅌ before 이",
               {{"해돋이", "haedoji"}, {"같이", "gachi"}, {"굳히다", "guchida"}});
}

TEST(Pronunciation, Aspiration) {
    ExpectEach("ㄱ ㄷ ㅂ ㅈ next to ㅎ", {{"좋고", "joko"},
                                          {"놓다", "nota"},
                                          {"잡혀", "japyeo"},
                                          {"낳지", "nachi"},
                                          {"축하", "chuka"},
                                          {"많다", "manta"}});
    // 값하다 drops the ㅅ of ㅄ, and ㅂ with ㅎ gives ㅍ: ga-pa-da. ㄹ has no aspirated form, so 곬하 keeps
    // both letters: gol-ha.
    ExpectEach(
        "of ㄳ ㅄ ㄽ ㄾ the first consonant, which alone sounds, meets the ㅎ",
        {{"값하다", "gapada"}, {"한몫하다", "hanmokada"}, {"곬하", "golha"}, {"핥하", "halha"}});
    ExpectEach("of ㄺ ㄼ ㄵ the second meets it",
               {{"밝히다", "balkida"}, {"넓히다", "neolpida"}, {"앉히다", "anchida"}});
}

TEST(Pronunciation, TensingIsNotWritten) {
    // 압구정 is spoken with a tense ㄲ, yet keeps its plain g.
    ExpectEach("", {{"압구정", "apgujeong"}, {"낙동강", "nakdonggang"}, {"샛별", "saetbyeol"}});
}

TEST(Pronunciation, WordsWithoutSoundChangesAreSpelledAsWritten) {
    ExpectEach("no rule applies", {{"한글", "hangeul"},
                                   {"서울", "seoul"},
                                   {"아이", "ai"},
                                   {"전화", "jeonhwa"},
                                   {"부산", "busan"},
                                   {"대한민국", "daehanminguk"}});
}

// Sound changes stay inside a run of syllables: a space, a digit or a Latin letter ends it.
TEST(Pronunciation, ChangesStayInsideAWord) {
    EXPECT_EQ(Pronounced("신 라"), "sin ra");
    EXPECT_EQ(Pronounced("국1물"), "guk1mul");
    // The reading 한국어 goes through liaison like typed Hangul, hence g and not k before eo.
    EXPECT_EQ(Pronounced("韓國語"), "hangugeo");  // Hanja are read first
}

TEST(Pronunciation, CapitalsAndHyphensGoToTheSyllablesAsPronounced) {
    EXPECT_EQ(Pronounced("신라", 9), "Silla");
    EXPECT_EQ(Pronounced("신라", 10), "SilLa");
    EXPECT_EQ(Pronounced("신라", 12), "sil-la");
    // Syllables are divided after the sound changes: the ㅁ of 음 opens the second one and takes its
    // capital, Eu-Mak.
    EXPECT_EQ(Pronounced("음악 같이", 11), "EuMak GaChi");
}

// The tables still rule the letters: a user's own entries are written in this mode too.
TEST(Pronunciation, TheTablesSpellTheJamo) {
    FinalTable finals = DefaultFinals();
    finals[8] = u"L";   // ㄹ
    finals[21] = u"ŋ";  // ㅇ
    InitialTable initials = DefaultInitials();
    initials[2] = u"N";  // ㄴ
    const Romanizer romanizer(initials, DefaultVowels(), finals, STYLE_PRONUNCIATION);
    // Both letters of ㄹㄹ come from the final table's row 8; the initial ㄹ, still r, is not used.
    EXPECT_EQ(test::Utf8(romanizer.Cp949(test::Cp949("신라"))), "siLLa");
    // The ㄹ of 로 has turned into ㄴ, so initial row 2 spells it.
    EXPECT_EQ(test::Utf8(romanizer.Cp949(test::Cp949("종로"))), "joŋNo");
}

// Without the switch every word is spelled jamo by jamo, as before.
TEST(Pronunciation, OffByDefault) {
    EXPECT_EQ(Pronounced("신라 같이 좋아", STYLE_WORD_CAP | STYLE_SYLLABLE_CAP), "SinRa GatI JohA");
    EXPECT_EQ(Pronounced("독립 국물 읽어", STYLE_WORD_CAP | STYLE_SYLLABLE_CAP),
              "DokRip GukMul IlkEo");
}

}  // namespace
}  // namespace tavelin
