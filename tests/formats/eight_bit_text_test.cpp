// 8-bit tag texts: Korean ones are romanized, Western ones (ISO-8859-1) come through untouched.
#include "formats/id3/eight_bit_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "text/locale_text.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;

// ISO-8859-1 bytes of a text written in UTF-8 here.
std::string Latin1(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : Utf8ToUtf16(utf8)) bytes += static_cast<char>(unit);
    return bytes;
}

const char* const kWestern[] = {"Die Ärzte",   "Grüße",       "Coração / Ángel", "Ångström",
                                "Beyoncé",     "Mötley Crüe", "Sigur Rós",       "Björk",
                                "Don\x92t Go", "20°C"};
struct Korean {
    const char* text;
    const char* romanized;  // style 3
};
const Korean kKorean[] = {{"大韓民國", "DaeHanMinGuk"},
                          {"韓國 노래", "HanGuk NoRae"},
                          {"똠방각하", "TtomBangGakHa"},
                          {"서울 2007", "SeoUl 2007"},
                          {"봄날", "BomNal"},
                          {"2007年", "2007Nyeon"},
                          // Syllables beyond KS X 1001 whose second byte is an ASCII letter.
                          {"똠", "Ttom"},
                          {"햏 햏", "Haeh Haeh"},
                          {"똠 Remix", "Ttom Remix"},
                          {"뷁똠햏", "BwelkTtomHaeh"}};

TEST(IsWesternText, WesternNamesAreToldFromKoreanTexts) {
    for (const char* text : kWestern) {
        // "\x92" stands as written: the right quote of Windows' Western code page.
        const std::string bytes = std::string_view(text).find('\x92') != std::string_view::npos
                                      ? std::string(text)
                                      : Latin1(text);
        EXPECT_TRUE(IsWesternText(bytes)) << text;
    }
    for (const Korean& korean : kKorean)
        EXPECT_FALSE(IsWesternText(Cp949(korean.text))) << korean.text;
    EXPECT_FALSE(IsWesternText("plain ASCII"));
}

class EightBitTagsTest : public testing::Test {
  protected:
    std::string Convert(const std::string& content) {
        WriteFile(dir_ / "song.mp3", content);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directory(dir_ / "out");
        captured_.lines.clear();
        EXPECT_TRUE(ConvertFile(Cp949Path(dir_ / "song.mp3"), Cp949Path(dir_ / "out"), false, true,
                                STYLE_WORD_CAP | STYLE_SYLLABLE_CAP, captured_.log));
        return ReadFile(dir_ / "out" / "song.mp3");
    }

    TempDir dir_;
    CapturedLog captured_;
};

// A Western text keeps its bytes and is logged readably, in ID3v1 fields and in 2.3 frames.
TEST_F(EightBitTagsTest, WesternTextsKeepTheirBytes) {
    for (const char* text : {"Die Ärzte", "Grüße", "Coração / Ángel", "Ångström", "Björk"}) {
        const std::string bytes = Latin1(text);
        Id3v1Fields v1;
        v1.artist = bytes;
        const std::string copy =
            Convert(Id3v2Tag(3, {{"TPE2", Latin1Text(bytes)}}) + MpegAudio() + Id3v1Tag(v1));
        EXPECT_EQ(ReadId3v2(copy)->Find("TPE2")->data, Latin1Text(bytes)) << text;
        EXPECT_EQ(ReadId3v1(copy)->artist, bytes) << text;
        EXPECT_THAT(captured_.lines,
                    ElementsAre("mp3 ID3V1 tag TPE1 : " + std::string(text) + " --> " + text,
                                "mp3 ID3V2 tag TPE2 : " + std::string(text) + " --> " + text));
    }
}

TEST_F(EightBitTagsTest, KoreanTextsAreRomanizedAsBefore) {
    for (const Korean& korean : kKorean) {
        Id3v1Fields v1;
        v1.album = Cp949(korean.text);
        const std::string copy = Convert(Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949(korean.text))}}) +
                                         MpegAudio() + Id3v1Tag(v1));
        EXPECT_EQ(ReadId3v2(copy)->Find("TIT2")->data, Latin1Text(korean.romanized));
        EXPECT_EQ(ReadId3v1(copy)->album, korean.romanized);
    }
}

// Taggers store UTF-8 in frames and fields that say ISO-8859-1: Korean in it is romanized
// from what it says and stored as UTF-8 again; a Western text in UTF-8 keeps its bytes (read
// as CP949, é after a letter would be a syllable).
TEST_F(EightBitTagsTest, Utf8InEightBitTextsIsReadAsUtf8) {
    Id3v1Fields v1;
    v1.title = "봄날";
    v1.artist = "Beyoncé";
    const std::string copy = Convert(Id3v2Tag(3, {{"TIT2", Latin1Text("봄날 ñ")},
                                                  {"TPE1", Latin1Text("Beyoncé")}}) +
                                     MpegAudio() + Id3v1Tag(v1));
    EXPECT_EQ(ReadId3v2(copy)->Find("TIT2")->data, Latin1Text("BomNal ñ"));
    EXPECT_EQ(ReadId3v2(copy)->Find("TPE1")->data, Latin1Text("Beyoncé"));
    EXPECT_EQ(ReadId3v1(copy)->title, "BomNal ñ");  // from TIT2
    EXPECT_EQ(ReadId3v1(copy)->artist, "Beyoncé");
    EXPECT_THAT(captured_.lines, testing::Contains("mp3 ID3V2 tag TIT2 : 봄날 ñ --> BomNal ñ"));
    EXPECT_THAT(captured_.lines, testing::Contains("mp3 ID3V2 tag TPE1 : Beyoncé --> Beyoncé"));
    EXPECT_THAT(captured_.lines, testing::Contains("mp3 ID3V1 tag TIT2 : 봄날 --> BomNal"));
}

// Every line on standard output is text in the locale's encoding: a byte that is neither CP949
// nor a carried character shows as "?".
TEST(LogText, BytesThatAreNoTextShowAsQuestionMarks) {
    EXPECT_EQ(Cp949ToLocale("str\xF6m " + Cp949("노래") + " \xFF"), "str?m 노래 ?");
    EXPECT_EQ(Cp949ToUtf8("str\xF6m"), "str\xF6m");  // names keep their bytes
}

}  // namespace
}  // namespace tavelin
