/*
 * Runs MP3 sources built in memory through ConvertFile and checks the copy byte by byte or tag by
 * tag, together with the log. Convert writes the source into a temporary directory, empties the
 * output directory, converts, and returns the copy's bytes, which the tests take apart with
 * ReadId3v2 and ReadId3v1. Stored 8-bit Korean texts are CP949, while the log lines are compared
 * as UTF-8. Log lines gather in the fixture across conversions, so a test that compares the whole
 * list after several conversions has to clear it in between.
 */
#include "formats/id3/id3_tags.h"

#include "conversion/file_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "romanize/romanizer.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Both flags together put a capital on each syllable, as in 서울 --> SeoUl; STYLE_WORD_CAP alone
// gives Hanguk and style 0 gives jakgok in the tests below.
constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

class Id3TagsTest : public testing::Test {
  protected:
    // Converts a source with these bytes and returns the bytes of its copy.
    std::string Convert(const std::string& content, unsigned style = kCaps) {
        WriteFile(dir_ / "song.mp3", content);
        // Without this, a copy left by an earlier Convert of the same test could be read as the
        // result of this one.
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directory(dir_ / "out");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_TRUE(ConvertFile(Cp949Path(dir_ / "song.mp3"), Cp949Path(dir_ / "out"), false, true,
                                style, captured_.log));
        EXPECT_EQ(ReadFile(dir_ / "song.mp3"), content);
        return ReadFile(dir_ / "out" / "song.mp3");
    }
    const std::vector<std::string>& lines() const { return captured_.lines; }

    TempDir dir_;
    CapturedLog captured_;
};

// A missing frame yields a marker such as "(missing TIT2)", so the comparison fails with the id in
// its message and no null pointer is followed.
std::string Text(const ParsedId3v2& tag, const std::string& id) {
    const Id3v2Frame* frame = tag.Find(id);
    return frame != nullptr ? frame->data : "(missing " + id + ")";
}

TEST_F(Id3TagsTest, CopyWithoutTagsGainsAnEmptyId3v1Tag) {
    const std::string audio = MpegAudio();
    const std::string copy = Convert(audio);
    EXPECT_THAT(lines(), IsEmpty());
    // Stops here if the copy is too short, because substr throws when its start lies past the end.
    ASSERT_EQ(copy.size(), audio.size() + 128);
    EXPECT_EQ(copy.substr(0, audio.size()), audio);
    // An ID3v1 tag has 128 bytes: 3 for TAG, 124 zero bytes for the empty fields, and the genre
    // byte, where FF means no genre.
    EXPECT_EQ(copy.substr(audio.size()), "TAG" + std::string(124, '\0') + "\xFF");
}

TEST_F(Id3TagsTest, Id3v1OnlyIsLoggedTwiceAndGainsAnId3v2Tag) {
    // The order is title, artist, album, year, comment, track, genre; the log puts the track
    // before the comment and writes genre 17 as (17).
    Id3v1Fields v1{Cp949("서울"), Cp949("가수"), Cp949("앨범"), "2007", Cp949("좋은 노래"), 5, 17};
    const std::string audio = MpegAudio();
    const std::string copy = Convert(audio + Id3v1Tag(v1));

    // The first seven lines come from the ID3v1 pass. The new ID3v2 tag takes over the romanized
    // texts and then goes through the ID3v2 pass, so the other seven have the same text on both
    // sides of the arrow.
    EXPECT_THAT(
        lines(),
        ElementsAre(
            "mp3 ID3V1 tag TIT2 : 서울 --> SeoUl", "mp3 ID3V1 tag TPE1 : 가수 --> GaSu",
            "mp3 ID3V1 tag TALB : 앨범 --> AelBeom", "mp3 ID3V1 tag TYER : 2007 --> 2007",
            "mp3 ID3V1 tag TRCK : 5 --> 5", "mp3 ID3V1 tag COMM : 좋은 노래 --> JohEun NoRae",
            "mp3 ID3V1 tag TCON : (17) --> (17)", "mp3 ID3V2 tag TIT2 : SeoUl --> SeoUl",
            "mp3 ID3V2 tag TPE1 : GaSu --> GaSu", "mp3 ID3V2 tag TALB : AelBeom --> AelBeom",
            "mp3 ID3V2 tag TYER : 2007 --> 2007", "mp3 ID3V2 tag TRCK : 5 --> 5",
            "mp3 ID3V2 tag COMM : JohEun NoRae --> JohEun NoRae",
            "mp3 ID3V2 tag TCON : (17) --> (17)"));

    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->version, 3);
    EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text("SeoUl"));
    EXPECT_EQ(Text(*v2, "TPE1"), Latin1Text("GaSu"));
    // The new ID3v2 tag stands ahead of the audio and its length is left open, so the audio is
    // looked for anywhere in the copy.
    EXPECT_NE(copy.find(audio), std::string::npos);
    const auto written = ReadId3v1(copy);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->title, "SeoUl");
    EXPECT_EQ(written->comment, "JohEun NoRae");
    EXPECT_EQ(written->track, 5);
    EXPECT_EQ(written->genre, 17);
}

TEST_F(Id3TagsTest, Id3v23OnlyIsLoggedOnceAndGainsAnId3v1Tag) {
    const std::string audio = MpegAudio();
    const std::string copy = Convert(
        Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("한글"))}, {"TRCK", Latin1Text("5")}}) + audio);
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 한글 --> HanGeul",
                                     "mp3 ID3V2 tag TRCK : 5 --> 5"));
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text("HanGeul"));
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "HanGeul");
    EXPECT_EQ(v1->track, 5);
    // The size includes the ten header bytes, so the audio starts at exactly that offset.
    EXPECT_EQ(copy.substr(v2->size, audio.size()), audio);
}

// id3lib fills an ID3v1 field from a UTF-16 frame with raw bytes of the UTF-16 text.
TEST_F(Id3TagsTest, Utf16FramesKeepTheirTextAndNeverReachId3v1AsUtf16) {
    const std::string artist = Utf16Text(u"한글 가수");
    const std::string comment = Utf16Comment("kor", u"", u"좋은 노래");
    const std::string copy = Convert(
        Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("제목"))}, {"TPE1", artist}, {"COMM", comment}}) +
        MpegAudio());
    // Only the 8-bit TIT2 is converted in place and logged; the two UTF-16 frames give no line,
    // although their texts are romanized for the ID3v1 tag below.
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 제목 --> JeMok"));

    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    ASSERT_TRUE(v2->Find("TPE1"));
    // The first data byte is the encoding, so the UTF-16 text begins at 1. In COMM three language
    // letters follow that byte, so its two strings, description and text, begin at 4.
    EXPECT_EQ(Utf16Strings(v2->Find("TPE1")->data.substr(1)),
              std::vector<std::u16string>{u"한글 가수"});
    EXPECT_EQ(v2->Find("COMM")->data.substr(0, 4), std::string("\x01kor", 4));
    EXPECT_EQ(Utf16Strings(v2->Find("COMM")->data.substr(4)),
              (std::vector<std::u16string>{u"", u"좋은 노래"}));
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "JeMok");
    EXPECT_EQ(v1->artist, "HanGeul GaSu");
    EXPECT_EQ(v1->comment, "JohEun NoRae");
}

TEST_F(Id3TagsTest, FramesWithoutTextComeThroughUntouched) {
    const std::string png = "\x89PNG\r\n\x1A\n" + std::string(300, '\x7F');
    // The ids all differ, which the check by id at the end relies on. The s suffix keeps embedded
    // zero bytes; without it the PRIV data would end after "owner".
    const std::vector<Id3v2Frame> others = {
        {"APIC", Picture("image/png", Cp949("표지"), png)},
        {"WXXX", Latin1Described(Cp949("누리집"), "http://example.com/")},
        {"PRIV", "owner\0\x01\x02\x03"s},
        {"POPM", "rater@example.com\0\xC4"s},   // no play counter: it must not gain one
        {"TCMP", Latin1Text("1")},              // unknown to id3lib
        {"TT2\0"s, Latin1Text(Cp949("제목"))},  // a 2.2 id inside a 2.3 tag, as one player writes
        {"TP1 ", Latin1Text(Cp949("가수"))},
    };
    // One frame that does convert forces a change to the tag, so the others have to survive that
    // change and not just a plain copy.
    std::vector<Id3v2Frame> frames = others;
    frames.push_back({"TIT2", Latin1Text(Cp949("노래"))});
    const std::string copy = Convert(Id3v2Tag(3, frames) + MpegAudio());
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 노래 --> NoRae"));
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    for (const Id3v2Frame& frame : others) EXPECT_EQ(Text(*v2, frame.id), frame.data) << frame.id;
}

TEST_F(Id3TagsTest, OnlyTheTextChangesInDescribedFrames) {
    // The descriptions are Korean as well, so a conversion reaching past the text would show: in
    // COMM 설명 has to stay CP949 while 가사 becomes GaSa.
    const std::string copy =
        Convert(Id3v2Tag(3, {{"COMM", Latin1Comment("kor", Cp949("설명"), Cp949("가사"))},
                             {"TXXX", Latin1Described(Cp949("분위기"), Cp949("밝음"))},
                             {"USLT", Latin1Comment("kor", Cp949("노랫말"), Cp949("하나 둘"))}}) +
                MpegAudio());
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag COMM : 가사 --> GaSa",
                                     "mp3 ID3V2 tag TXXX : 밝음 --> BalkEum",
                                     "mp3 ID3V2 tag USLT : 하나 둘 --> HaNa Dul"));
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(Text(*v2, "COMM"), Latin1Comment("kor", Cp949("설명"), "GaSa"));
    EXPECT_EQ(Text(*v2, "TXXX"), Latin1Described(Cp949("분위기"), "BalkEum"));
    EXPECT_EQ(Text(*v2, "USLT"), Latin1Comment("kor", Cp949("노랫말"), "HaNa Dul"));
}

// A 2.2 tag as one well-known music player writes it, with frames id3lib does not know (TCP,
// TST, TSA, TSP, TS2, TSC), after which id3lib would have read nothing more.
TEST_F(Id3TagsTest, Id3v22TagKeepsItsVersionAndEveryFrameInOrder) {
    // The data of a 2.2 PIC frame after its encoding byte: three format letters, picture type 3,
    // the description with its zero, then the image. The image's start holds FF E0, which must
    // come back with no zero slipped in.
    const std::string picture = "JPG\x03"s + Cp949("표지") + "\0"s +
                                "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s + std::string(200, '\xAB');
    struct Frame {
        std::string id;
        std::string data;
        std::string converted;  // empty: byte for byte
    };
    // TST, TSA and TSP hold Korean but have no converted text: frames outside the list of texts
    // stay as stored.
    const Frame frames[] = {
        {"TT2", Latin1Text(Cp949("봄날\0"s)), Latin1Text("BomNal\0"s)},
        {"TP1", Latin1Text(Cp949("가수")), Latin1Text("GaSu")},
        {"TP2", Latin1Text("Various"), ""},
        {"TCM", Latin1Text("Composer"), ""},
        {"TAL", Latin1Text(Cp949("앨범")), Latin1Text("AelBeom")},
        {"TT1", Latin1Text("Group"), ""},
        {"TRK", Latin1Text("3/12"), ""},
        {"TPA", Latin1Text("1/1"), ""},
        {"TYE", Latin1Text("2007"), ""},
        {"TBP", Latin1Text("120"), ""},
        {"TCO", Latin1Text("(24)"), ""},
        {"COM", Latin1Comment("eng", "", Cp949("좋은 노래")),
         Latin1Comment("eng", "", "JohEun NoRae")},
        {"TCP", Latin1Text("1"), ""},
        {"ULT", Latin1Comment("kor", "", Cp949("하나 둘")), Latin1Comment("kor", "", "HaNa Dul")},
        {"PIC", "\0"s + picture, ""},
        {"RVA", "\x03\x10\x01\x02\x03\x04"s, ""},
        {"COM", Latin1Comment("eng", "iTunPGAP", "0"), ""},
        {"TT3", Latin1Text(Cp949("부제")), Latin1Text("BuJe")},
        {"TST", Latin1Text(Cp949("봄날")), ""},
        {"TSA", Latin1Text(Cp949("앨범")), ""},
        {"TSP", Latin1Text(Cp949("가수")), ""},
        {"TS2", Latin1Text("Various"), ""},
        {"TSC", Latin1Text("Composer"), ""},
    };
    std::vector<Id3v2Frame> source;
    for (const Frame& frame : frames) source.push_back({frame.id, frame.data});
    const std::string audio = MpegAudio();
    const std::string copy = Convert(Id3v2Tag(2, source, 32) + audio);

    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->version, 2);
    // The loop indexes both lists, so their sizes must match first. Comparing by position also
    // checks the order and tells the two COM frames apart, which a search by id would not.
    ASSERT_EQ(v2->frames.size(), std::size(frames));
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        EXPECT_EQ(v2->frames[i].id, frames[i].id);
        EXPECT_EQ(v2->frames[i].data,
                  frames[i].converted.empty() ? frames[i].data : frames[i].converted)
            << frames[i].id;
    }
    EXPECT_EQ(copy.substr(v2->size, audio.size()), audio);
    EXPECT_THAT(lines(), testing::Contains("mp3 ID3V2 tag TT2 : 봄날 --> BomNal"));
    EXPECT_THAT(lines(), testing::Contains("mp3 ID3V2 tag TT3 : 부제 --> BuJe"));
    // Of the 23 frames, PIC, RVA and the six that id3lib does not know give no line, which leaves
    // 15. Frames whose text stays the same, such as TRK 3/12, are counted too.
    EXPECT_EQ(lines().size(), 15u);  // every frame of the list of texts, none of the others
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "BomNal");
    EXPECT_EQ(v1->artist, "GaSu");
    EXPECT_EQ(v1->year, "2007");
    // The part of 3/12 before the slash gives the track, and (24) gives the genre byte below.
    EXPECT_EQ(v1->track, 3);
    EXPECT_EQ(v1->genre, 24);
}

// A text's terminating zero byte ends it; zero bytes between entries separate them.
TEST_F(Id3TagsTest, TerminatorStaysAndIsNoEntry) {
    const std::string copy =
        Convert(Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날\0"s))},
                             {"TPE1", Latin1Text(Cp949("가수\0다른 가수\0"s))}}) +
                MpegAudio());
    // The zero between the two artists shows as a slash in the log; the ones that end the texts do
    // not show at all.
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal",
                                     "mp3 ID3V2 tag TPE1 : 가수/다른 가수 --> GaSu/DaReun GaSu"));
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text("BomNal\0"s));
    EXPECT_EQ(Text(*v2, "TPE1"), Latin1Text("GaSu\0DaReun GaSu\0"s));
}

// The flags of the tag's header stay; its bytes are unsynchronised again, and a CRC in the
// extended header fits the new frames.
TEST_F(Id3TagsTest, UnsynchronisedTagAndExtendedHeaderConvert) {
    // Each FF here needs a zero after it once unsynchronised: the first stands before E0, the
    // second before 00, and the third ends the image, where the padding's zero follows.
    const std::string png = "\x89PNG\xFF\xE0\xFF\x00\xFF"s;
    // The TIT2 size of 5 is the encoding byte plus two syllables of two bytes each. For APIC only
    // the low size byte is computed, so the picture frame has to stay under 256 bytes.
    const std::string frames = std::string("TIT2") + "\0\0\0\x05\0\0"s + Latin1Text(Cp949("봄날")) +
                               "APIC" + "\0\0\0"s +
                               static_cast<char>(Picture("image/png", "", png).size()) + "\0\0"s +
                               Picture("image/png", "", png);
    struct Case {
        const char* name;
        std::string header_flags;
        std::string extended;
    };
    // In 2.3 the extended header's size leaves out its own four bytes. Size 6 covers two flag
    // bytes and the padding size, hex 10 for the 16 zero bytes added to the body; size 10 covers a
    // four-byte CRC as well, announced by flag 80.
    const Case cases[] = {
        {"unsynchronised", "\x80", ""},
        {"extended header", "\x40", "\0\0\0\x06\0\0\0\0\0\x10"s},
        {"both, with a CRC", "\xC0", "\0\0\0\x0A\x80\0\0\0\0\x10\x12\x34\x56\x78"s},
    };
    for (const Case& c : cases) {
        std::string body = c.extended + frames + std::string(16, '\0');
        // Bit 80 marks the tag as unsynchronised as a whole, so the extended header and the
        // padding go through the loop too.
        if (c.header_flags[0] & 0x80) {
            std::string unsynchronised;
            for (std::size_t i = 0; i < body.size(); ++i) {
                unsynchronised += body[i];
                // FF 00 needs the extra zero as well: a reader drops one zero after FF and would
                // otherwise lose a byte of the data.
                if (body[i] == '\xFF' && (i + 1 == body.size() || body[i + 1] == '\0' ||
                                          static_cast<unsigned char>(body[i + 1]) >= 0xE0)) {
                    unsynchronised += '\0';
                }
            }
            body = unsynchronised;
        }
        captured_.lines.clear();
        // The size is taken after the zeros went in, because the header counts the bytes as
        // stored.
        const std::string copy =
            Convert("ID3\x03\0"s + c.header_flags +
                    SyncSafe(static_cast<std::uint32_t>(body.size())) + body + MpegAudio());
        EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal")) << c.name;
        const auto v2 = ReadId3v2(copy);
        ASSERT_TRUE(v2) << c.name;
        EXPECT_EQ(v2->flags, static_cast<unsigned char>(c.header_flags[0])) << c.name;
        EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text("BomNal")) << c.name;
        EXPECT_EQ(Text(*v2, "APIC"), Picture("image/png", "", png)) << c.name;
        if (c.header_flags[0] & 0x80) {
            // Looks at the stored bytes behind the ten-byte header, since the frames from
            // ReadId3v2 have the inserted zeros already taken out. FF before a byte of E0 or more
            // would look like an MPEG sync.
            const std::string tag = copy.substr(10, v2->size - 10);
            for (std::size_t i = 0; i + 1 < tag.size(); ++i) {
                EXPECT_FALSE(tag[i] == '\xFF' && static_cast<unsigned char>(tag[i + 1]) >= 0xE0)
                    << c.name << " at " << i;
            }
        }
    }
}

TEST_F(Id3TagsTest, LongTextsAreConvertedWhole) {
    std::string korean;  // 150 syllables: 300 bytes
    std::string expected;
    for (int i = 0; i < 150; ++i) {
        korean += Cp949("가");
        expected += "Ga";
    }
    // 253 letters and one two-byte syllable make 255 bytes; Na takes two bytes as well, so the
    // length stays.
    const std::string text255 = std::string(253, 'x') + Cp949("나");
    const std::string copy = Convert(
        Id3v2Tag(3, {{"COMM", Latin1Comment("kor", "", korean)}, {"TIT2", Latin1Text(text255)}}) +
        MpegAudio());
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(Text(*v2, "COMM"), Latin1Comment("kor", "", expected));
    EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text(std::string(253, 'x') + "Na"));
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    // Without a track number an ID3v1 comment has room for 30 bytes, here 15 times Ga.
    EXPECT_EQ(v1->comment, expected.substr(0, 30));
    ASSERT_EQ(lines().size(), 2u);
    // The limit counts CP949 bytes, so the UTF-8 line is turned back before it is measured.
    EXPECT_EQ(Cp949(lines()[0]).size(), kMaxLogLine);  // the log line is cut, the text is not
}

TEST_F(Id3TagsTest, ZeroSeparatedEntriesAreEachConverted) {
    // Three entries, each with a zero after it. Their odd number does not matter, as they are
    // converted one by one and not as pairs.
    const std::string entries = Cp949("작곡\0홍길동\0편곡\0"s);
    const std::string copy = Convert(Id3v2Tag(3, {{"IPLS", Latin1Text(entries)}}) + MpegAudio(), 0);
    EXPECT_THAT(
        lines(),
        ElementsAre("mp3 ID3V2 tag IPLS : 작곡/홍길동/편곡 --> jakgok/honggildong/pyeongok"));
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    EXPECT_EQ(Text(*v2, "IPLS"), Latin1Text("jakgok\0honggildong\0pyeongok\0"s));
}

TEST_F(Id3TagsTest, HanjaShowTheirReadingsBeforeTheArrow) {
    Id3v1Fields v1;
    v1.title = "\xF9\xDB\xCF\xD0";  // 韓國
    const std::string copy = Convert(MpegAudio() + Id3v1Tag(v1), STYLE_WORD_CAP);
    ASSERT_FALSE(lines().empty());
    // The log shows the hangul reading where the tag held Hanja. With the word cap alone the
    // second syllable stays small: Hanguk, not HanGuk.
    EXPECT_EQ(lines()[0], "mp3 ID3V1 tag TIT2 : 한국 --> Hanguk");
    EXPECT_EQ(ReadId3v1(copy)->title, "Hanguk");
}

TEST_F(Id3TagsTest, TheFileNamesStyleReachesTheTags) {
    const std::string copy = Convert(
        Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("서울"))}}) + MpegAudio(), STYLE_SYLLABLE_STRIP);
    // Under kCaps this title would be SeoUl, so the hyphen shows that the style passed in was
    // used.
    EXPECT_EQ(Text(*ReadId3v2(copy), "TIT2"), Latin1Text("seo-ul"));
}

TEST_F(Id3TagsTest, CopyWithBothTagsEndsWithOneId3v2Tag) {
    // The empty album and comment, track 0 and genre 255 count as absent, so the ID3v1 pass logs
    // just title, artist and year.
    Id3v1Fields v1{Cp949("옛 제목"), Cp949("옛 가수"), "", "1999", "", 0, 255};
    const std::string copy = Convert(Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("새 제목"))},
                                                  {"TPE1", Latin1Text(Cp949("새 가수"))},
                                                  {"TALB", Latin1Text(Cp949("음반"))}}) +
                                     MpegAudio() + Id3v1Tag(v1));
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V1 tag TIT2 : 옛 제목 --> Yes JeMok",
                                     "mp3 ID3V1 tag TPE1 : 옛 가수 --> Yes GaSu",
                                     "mp3 ID3V1 tag TYER : 1999 --> 1999",
                                     "mp3 ID3V2 tag TIT2 : 새 제목 --> Sae JeMok",
                                     "mp3 ID3V2 tag TPE1 : 새 가수 --> Sae GaSu",
                                     "mp3 ID3V2 tag TALB : 음반 --> EumBan"));
    EXPECT_EQ(CountLeadingId3v2Tags(copy), 1);
    const auto v2 = ReadId3v2(copy);
    ASSERT_TRUE(v2);
    for (const char* id : {"TIT2", "TPE1", "TALB"}) EXPECT_EQ(v2->Count(id), 1) << id;
    EXPECT_EQ(Text(*v2, "TIT2"), Latin1Text("Sae JeMok"));
    const auto written = ReadId3v1(copy);
    ASSERT_TRUE(written);
    // Where both tags have a title the ID3v2 one wins; the album, empty in the old ID3v1 tag, is
    // filled from TALB.
    EXPECT_EQ(written->title, "Sae JeMok");
    EXPECT_EQ(written->album, "EumBan");
}

TEST_F(Id3TagsTest, Id3v24TagComesThroughByteForByte) {
    const std::string v24 =
        Id3v2Tag(4, {{"TIT2", Latin1Text(Cp949("제목"))}, {"TDRC", Latin1Text("2007")}}, 64);
    Id3v1Fields v1;
    v1.title = Cp949("제목");
    const std::string audio = MpegAudio();
    const std::string copy = Convert(v24 + audio + Id3v1Tag(v1));
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V1 tag TIT2 : 제목 --> JeMok"));
    EXPECT_EQ(copy.substr(0, v24.size() + audio.size()), v24 + audio);
    EXPECT_EQ(ReadId3v1(copy)->title, "JeMok");
    // The same size as the source: the old 128-byte tag was replaced and no second one added.
    EXPECT_EQ(copy.size(), v24.size() + audio.size() + 128);
}

// Files that are not what their name says, or broken ones, go through the step whole.
TEST_F(Id3TagsTest, BrokenFilesGoThroughWithoutHarm) {
    // A fixed seed gives the same random inputs on each run, so a failure can be repeated.
    std::mt19937 rng(949);
    auto random_bytes = [&rng](std::size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        return bytes;
    };
    const std::string tag = Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("제목"))}});
    std::string past_end = tag;
    past_end.replace(6, 4, SyncSafe(1 << 20));  // the size points far past the end
    std::string bad_frame = tag;
    // Offset 14 is the first frame's size: ten header bytes and the four of the id come before it.
    bad_frame.replace(14, 4, std::string("\x7F\xFF\xFF\xFF", 4));  // a frame larger than the tag
    // Cutting at 15 leaves one byte of the first frame's size. In the last entry TAG and 125
    // random bytes fill the final 128 bytes, the place of an ID3v1 tag.
    const std::string files[] = {
        "",
        "just some text, not audio\n",
        tag.substr(0, 15),
        past_end + MpegAudio(1),
        bad_frame + MpegAudio(1),
        "ID3\x03\x00\x00\x00\x00\x00",
        "TAG",
        random_bytes(1000),
        "ID3\x03\x00\x00" + random_bytes(2000),
        random_bytes(500) + "TAG" + random_bytes(125),
    };
    // The checks inside Convert apply too: ConvertFile has to report success and leave the source
    // unchanged.
    for (const std::string& file : files) {
        Convert(file);  // must return; the checks are ASan's and valgrind's
    }
    SUCCEED();
}

// Found by the robustness test and the fuzzer when id3lib still read ID3v2 tags: it crashed,
// or asked for gigabytes, on compressed frames whose data does not inflate, also in a second
// tag after the first. Such tags come through byte for byte; with no whole MPEG frame after
// them, the copy gains no ID3v1 tag either.
class BrokenFixture : public Id3TagsTest, public testing::WithParamInterface<const char*> {};

TEST_P(BrokenFixture, IsLeftAlone) {
    const std::string original = ReadFile(std::string(TAVELIN_FIXTURES) + "/" + GetParam());
    const std::string copy = Convert(original);
    // A check of the fixture itself: its first tag must end before the file does, so that
    // something follows it.
    ASSERT_LT(ReadId3v2(original)->size, original.size());
    EXPECT_EQ(copy.substr(0, original.size()), original);
    // After a whole frame an ID3v1 tag; after anything else, nothing.
    EXPECT_TRUE(copy.size() == original.size() ||
                (copy.size() == original.size() + 128 && ReadId3v1(copy)));
    EXPECT_THAT(lines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFixture,
                         testing::Values("compressed-frame-garbage.mp3",
                                         "second-tag-compressed-frame.mp3",
                                         "unknown-header-flags-hide-a-compressed-frame.mp3",
                                         "grouped-frame-without-data.mp3"));

}  // namespace
}  // namespace tavelin
