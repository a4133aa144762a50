// The copy's ID3v1 tag keeps what the source's held: the ID3v2 tag replaces only the fields
// it gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion/file_conversion.h"
#include "formats/id3/id3v1_tag_builder.h"
#include "romanize/romanizer.h"
#include "tests/support/captured_log.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/song_conversion.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::ElementsAre;

class Id3v1FieldsTest : public SongConversionTest {
  protected:
    // The ID3v1 fields of the copy of a source with these bytes.
    Id3v1Fields Convert(const std::string& content, bool unicode_tags = false) {
        const auto fields = ReadId3v1(ConvertSong(content, unicode_tags));
        EXPECT_TRUE(fields);
        return fields.value_or(Id3v1Fields{});
    }
};

// lame writes Unicode texts as UTF-16 frames, the genre as a name, and "?" for what ISO-8859-1
// lacks in the ID3v1 tag; its year and track stand in the ID3v1 tag alone here.
TEST_F(Id3v1FieldsTest, LameStyleFileKeepsYearTrackAndGenre) {
    Id3v1Fields v1{"??", "??", "??", "2007", "", 5, 24};
    const std::string source = Id3v2Tag(3, {{"TIT2", Utf16Text(u"봄날")},
                                            {"TPE1", Utf16Text(u"가수")},
                                            {"TALB", Utf16Text(u"앨범")},
                                            {"TCON", Latin1Text("Soundtrack")},
                                            {"TSSE", Latin1Text("LAME 3.100")}}) +
                               MpegAudio() + Id3v1Tag(v1);
    const Id3v1Fields copy = Convert(source);
    EXPECT_EQ(copy.title, "BomNal");
    EXPECT_EQ(copy.artist, "GaSu");
    EXPECT_EQ(copy.album, "AelBeom");
    EXPECT_EQ(copy.year, "2007");
    EXPECT_EQ(copy.track, 5);
    EXPECT_EQ(copy.genre, 24);
    // The log keeps its lines and order: pass 1, then the 8-bit frames of pass 2.
    EXPECT_THAT(captured_.lines,
                ElementsAre("mp3 ID3V1 tag TIT2 : ?? --> ??", "mp3 ID3V1 tag TPE1 : ?? --> ??",
                            "mp3 ID3V1 tag TALB : ?? --> ??", "mp3 ID3V1 tag TYER : 2007 --> 2007",
                            "mp3 ID3V1 tag TRCK : 5 --> 5", "mp3 ID3V1 tag TCON : (24) --> (24)",
                            "mp3 ID3V2 tag TCON : Soundtrack --> Soundtrack",
                            "mp3 ID3V2 tag TSSE : LAME 3.100 --> LAME 3.100"));
}

TEST_F(Id3v1FieldsTest, FieldsTheId3v2TagDoesNotGiveKeepTheSourcesRomanized) {
    Id3v1Fields v1{
        Cp949("옛 제목"), Cp949("가수"), Cp949("앨범"), "1999", Cp949("좋은 노래"), 7, 17};
    const Id3v1Fields copy =
        Convert(Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("새 제목"))}}) + MpegAudio() + Id3v1Tag(v1));
    EXPECT_EQ(copy.title, "Sae JeMok");
    EXPECT_EQ(copy.artist, "GaSu");
    EXPECT_EQ(copy.album, "AelBeom");
    EXPECT_EQ(copy.year, "1999");
    EXPECT_EQ(copy.comment, "JohEun NoRae");
    EXPECT_EQ(copy.track, 7);
    EXPECT_EQ(copy.genre, 17);
}

// A 2.4 tag keeps its year in TDRC; a 2.3 tag may hold the artist in TPE2 alone.
TEST_F(Id3v1FieldsTest, Id3v2FramesReplaceTheFieldsTheyGive) {
    Id3v1Fields v1{"old", "old", "old", "1999", "old", 1, 0};
    const Id3v1Fields copy = Convert(Id3v2Tag(4, {{"TDRC", Latin1Text("2007-05-01")},
                                                  {"TPE2", Latin1Text(Cp949("악단"))},
                                                  {"TRCK", Latin1Text("3/12")},
                                                  {"COMM", Latin1Comment("eng", "other", "no")},
                                                  {"COMM", Latin1Comment("eng", "", "yes")}}) +
                                         MpegAudio() + Id3v1Tag(v1),
                                     true);
    EXPECT_EQ(copy.year, "2007");
    EXPECT_EQ(copy.artist, "AkDan");
    EXPECT_EQ(copy.track, 3);
    EXPECT_EQ(copy.comment, "yes");
    EXPECT_EQ(copy.title, "old");
}

// A year of four digits or nothing: a broken TYER (an 8-bit text holding a byte-order mark)
// gives nothing, so the source's year stays.
TEST_F(Id3v1FieldsTest, BrokenYearGivesNothing) {
    Id3v1Fields v1;
    v1.year = "2001";
    EXPECT_EQ(
        Convert(Id3v2Tag(3, {{"TYER", Latin1Text("\xFE\xFF")}}) + MpegAudio() + Id3v1Tag(v1)).year,
        "2001");
    EXPECT_EQ(Convert(Id3v2Tag(3, {{"TYER", Latin1Text("\xFE\xFF")}}) + MpegAudio()).year, "");
}

// The source's own year stays as it was stored, whatever its length, as the log line says.
TEST_F(Id3v1FieldsTest, SourceYearOfOtherLengthsIsKept) {
    for (const std::string year : {"95", "199", "0", "2007"}) {
        Id3v1Fields v1;
        v1.title = "t";
        v1.year = year;
        EXPECT_EQ(Convert(MpegAudio() + Id3v1Tag(v1)).year, year);
        EXPECT_THAT(captured_.lines,
                    testing::Contains("mp3 ID3V1 tag TYER : " + year + " --> " + year));
        // An ID3v2 year that is no four digits leaves it too.
        EXPECT_EQ(Convert(Id3v2Tag(3, {{"TYER", Latin1Text("07")}}) + MpegAudio() + Id3v1Tag(v1))
                      .year,
                  year);
    }
}

// An ID3v1 field holds plain 8-bit text: from a Unicode text, a character CP949 lacks becomes
// its closest ASCII letter, or "?" without one.
TEST_F(Id3v1FieldsTest, UnicodeTextsReachId3v1AsPlainText) {
    const Id3v1Fields copy = Convert(
        Id3v2Tag(3, {{"TIT2", Utf16Text(u"Café 노래")}, {"TPE1", Utf16Text(u"Mötley – Crüe 🎵")}}) +
        MpegAudio());
    EXPECT_EQ(copy.title, "Cafe NoRae");
    EXPECT_EQ(copy.artist, "Motley - Crue ?");
}

TEST(Id3v1GenreNumber, NumbersAndNamesAsTaggersWriteThem) {
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"(24)", 24},           {"24", 24},
        {"(24)Soundtrack", 24}, {"Soundtrack", 24},
        {"soundtrack", 24},     {"Pop", 13},
        {"(13)\0Rock"s, 13},    {"K-Pop", std::nullopt},
        {"(RX)", std::nullopt}, {"255", std::nullopt},
        {"", std::nullopt},     {"Ballad", 116},
    };
    for (const auto& [tcon, genre] : cases) EXPECT_EQ(Id3v1GenreNumber(tcon), genre) << tcon;
}

TEST_F(Id3v1FieldsTest, GenreWithoutANumberKeepsTheSourcesByte) {
    Id3v1Fields v1;
    v1.genre = 12;
    EXPECT_EQ(
        Convert(Id3v2Tag(3, {{"TCON", Latin1Text("K-Pop")}}) + MpegAudio() + Id3v1Tag(v1)).genre,
        12);
    EXPECT_EQ(Convert(Id3v2Tag(3, {{"TCON", Latin1Text("K-Pop")}}) + MpegAudio()).genre, 255);
}

}  // namespace
}  // namespace tavelin
