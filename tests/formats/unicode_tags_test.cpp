// The switch "unicode_tags": UTF-16 and UTF-8 texts, ID3v2.4 tags and UTF-8 ID3v1 fields
// romanized too; without it they come through as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include "conversion/file_conversion.h"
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

// Frame texts byte by byte, in each of the encodings taggers write.
std::string Utf16LeBom(std::u16string_view text) { return "\x01\xFF\xFE"s + Utf16Units(text, true); }
std::string Utf16BeBom(std::u16string_view text) { return "\x01\xFE\xFF"s + Utf16Units(text, false); }
std::string Utf16LeNoBom(std::u16string_view text) { return "\x01"s + Utf16Units(text, true); }
std::string Utf16Be(std::u16string_view text) { return "\x02"s + Utf16Units(text, false); }  // 2.4
std::string Utf8Text(std::string_view text) { return "\x03"s + std::string(text); }     // 2.4

class UnicodeTagsTest : public SongConversionTest {
  protected:
    std::string Convert(const std::string& content, bool unicode_tags) {
        return ConvertSong(content, unicode_tags);
    }
    const std::vector<std::string>& lines() const { return captured_.lines; }
};

// The values of a text frame as TagLib, which many players build on, reads them.
std::vector<std::string> TagLibValues(const std::filesystem::path& file, const char* id) {
    TagLib::MPEG::File mpeg(file.c_str());
    std::vector<std::string> values;
    if (!mpeg.hasID3v2Tag()) return values;
    for (const TagLib::ID3v2::Frame* frame : mpeg.ID3v2Tag()->frameList(id)) {
        const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame);
        if (text == nullptr) continue;
        for (const TagLib::String& value : text->fieldList()) values.push_back(value.to8Bit(true));
    }
    return values;
}

struct Case {
    const char* name;
    Id3v2Frame frame;
    std::string line;       // logged with the switch on
    std::string converted;  // the frame's data afterwards
};

// 2.3 tags as the most used Windows tagger writes them: UTF-16 of either byte order.
TEST_F(UnicodeTagsTest, Utf16TextsOf23TagsAreRomanized) {
    const Case cases[] = {
        {"LE with BOM, all ASCII after: ISO-8859-1",
         {"TIT2", Utf16LeBom(u"봄날")},
         "TIT2 : 봄날 --> BomNal",
         Latin1Text("BomNal")},
        {"BE with BOM",
         {"TPE1", Utf16BeBom(u"가수 Beyoncé")},
         "TPE1 : 가수 Beyoncé --> GaSu Beyoncé",
         Utf16BeBom(u"GaSu Beyoncé")},
        {"no BOM: written with one, which readers need (TagLib reads nothing without)",
         {"TALB", Utf16LeNoBom(u"노래 ñ")},
         "TALB : 노래 ñ --> NoRae ñ",
         Utf16LeBom(u"NoRae ñ")},
        {"surrogate pairs and Hanja",
         {"TIT3", Utf16LeBom(u"韓國 🎵 – 𠮷")},
         "TIT3 : 한국 🎵 – 𠮷 --> HanGuk 🎵 – 𠮷",
         Utf16LeBom(u"HanGuk 🎵 – 𠮷")},
        {"terminated",
         {"TCOM", Utf16LeBom(u"작곡가"s + u'\0')},
         "TCOM : 작곡가 --> JakGokGa",
         Latin1Text("JakGokGa\0"s)},
        {"Korean description stays",
         {"COMM",
          "\x01kor"s + Utf16Units(u"\uFEFF설명", true) + "\0\0"s + Utf16Units(u"\uFEFF좋은 노래", true)},
         "COMM : 좋은 노래 --> JohEun NoRae",
         "\x01kor"s + Utf16Units(u"\uFEFF설명", true) + "\0\0"s + Utf16Units(u"\uFEFFJohEun NoRae", true)},
        {"ASCII description: ISO-8859-1",
         {"TXXX", "\x01"s + Utf16Units(u"\uFEFFmood", true) + "\0\0"s + Utf16Units(u"\uFEFF밝음", true)},
         "TXXX : 밝음 --> BalkEum",
         Latin1Described("mood", "BalkEum")},
    };
    for (const Case& c : cases) {
        const std::string copy = Convert(Id3v2Tag(3, {c.frame}) + MpegAudio(), true);
        EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag " + c.line)) << c.name;
        const auto tag = ReadId3v2(copy);
        ASSERT_TRUE(tag && tag->frames.size() == 1) << c.name;
        EXPECT_EQ(tag->frames[0].data, c.converted) << c.name;
    }
}

// 2.4 as the open-source taggers write it: UTF-8, several values, unsynchronised frames with
// data length indicators, a footer; a compressed frame stays as it is.
TEST_F(UnicodeTagsTest, Id3v24TagsAreReadAndWrittenIn24) {
    const std::string compressed =
        "TXXX"s + SyncSafe(9) + "\0\x09"s + SyncSafe(20) + "x\x9C\x01\x02\x03";
    // An unsynchronised frame with a data length indicator: its byte-order mark FF FE and
    // its ÿ (FF 00) take a zero after the FF.
    const std::string unsync_text = Utf16LeBom(u"ÿ한");
    std::string unsync_data =
        SyncSafe(static_cast<std::uint32_t>(unsync_text.size())) + unsync_text;
    std::string written;
    for (std::size_t i = 0; i < unsync_data.size(); ++i) {
        written += unsync_data[i];
        if (unsync_data[i] == '\xFF' && (unsync_data[i + 1] == '\0' ||
                                         static_cast<unsigned char>(unsync_data[i + 1]) >= 0xE0)) {
            written += '\0';
        }
    }
    const std::string unsync_frame =
        "TPE2"s + SyncSafe(static_cast<std::uint32_t>(written.size())) + "\0\x03"s + written;
    std::string body;
    for (const auto& [id, data] :
         std::vector<std::pair<std::string, std::string>>{{"TIT2", Utf8Text("봄날")},
                                                          {"TPE1", Utf8Text("가수\0Sigur Rós\0"s)},
                                                          {"TDRC", Utf8Text("2007")},
                                                          {"TCON", Utf16Be(u"가요")}}) {
        body += id + SyncSafe(static_cast<std::uint32_t>(data.size())) + "\0\0"s + data;
    }
    body += unsync_frame + compressed;
    const std::string header = "ID3\x04\0\x10"s + SyncSafe(static_cast<std::uint32_t>(body.size()));
    const std::string tag =
        header + body + "3DI\x04\0\x10"s + SyncSafe(static_cast<std::uint32_t>(body.size()));
    const std::string audio = MpegAudio();

    // Without the switch the tag is not touched.
    std::string copy = Convert(tag + audio, false);
    EXPECT_EQ(copy.substr(0, tag.size() + audio.size()), tag + audio);
    EXPECT_TRUE(lines().empty());

    copy = Convert(tag + audio, true);
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal",
                                     "mp3 ID3V2 tag TPE1 : 가수/Sigur Rós --> GaSu/Sigur Rós",
                                     "mp3 ID3V2 tag TDRC : 2007 --> 2007",
                                     "mp3 ID3V2 tag TCON : 가요 --> GaYo",
                                     "mp3 ID3V2 tag TPE2 : ÿ한 --> ÿHan"));
    const auto v24 = ReadId3v2(copy);
    ASSERT_TRUE(v24);
    EXPECT_EQ(v24->version, 4);
    ASSERT_EQ(v24->frames.size(), 6u);
    EXPECT_EQ(v24->frames[0].data, Latin1Text("BomNal"));
    EXPECT_EQ(v24->frames[1].data, Utf8Text("GaSu\0Sigur Rós\0"s));
    EXPECT_EQ(v24->frames[2].data, Utf8Text("2007"));
    EXPECT_EQ(v24->frames[3].data, Latin1Text("GaYo"));
    EXPECT_EQ(v24->frames[5].id + SyncSafe(9) + "\0\x09"s + v24->frames[5].data, compressed);
    // The unsynchronised frame: its indicator gives the new length, and it is
    // unsynchronised again.
    const std::string expected_text = Utf16LeBom(u"ÿHan");
    EXPECT_EQ(v24->frames[4].data, SyncSafe(static_cast<std::uint32_t>(expected_text.size())) +
                                       "\x01\xFF\0\xFE\xFF\0\0H\0a\0n\0"s);
    // The footer repeats the header with the new size.
    const std::size_t footer_at = v24->size;
    EXPECT_EQ(copy.substr(footer_at, 10), "3DI\x04\0\x10"s + copy.substr(6, 4));
    EXPECT_EQ(copy.substr(footer_at + 10, audio.size()), audio);
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "BomNal");
    EXPECT_EQ(v1->year, "2007");
}

// iTunes wrote 2.4 frame sizes as plain numbers for years; such a tag is converted with every
// frame and written back with sync-safe sizes.
TEST_F(UnicodeTagsTest, ItunesStyle24TagsAreConverted) {
    auto plain_frame = [](const std::string& id, const std::string& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        return id +
               std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                           static_cast<char>(size >> 8), static_cast<char>(size)} +
               "\0\0"s + data;
    };
    const std::string picture = Picture("image/png", "", std::string(300, '\x89'));
    const std::string body = plain_frame("TIT2", Utf16LeBom(u"봄날 노래")) +
                             plain_frame("APIC", picture) + plain_frame("TPE1", Utf8Text("가수")) +
                             plain_frame("TCON", Latin1Text("Ballad")) + std::string(20, '\0');
    const std::string tag =
        "ID3\x04\0\0"s + SyncSafe(static_cast<std::uint32_t>(body.size())) + body;
    const std::string copy = Convert(tag + MpegAudio(), true);
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 노래 --> BomNal NoRae",
                                     "mp3 ID3V2 tag TPE1 : 가수 --> GaSu",
                                     "mp3 ID3V2 tag TCON : Ballad --> Ballad"));
    const auto v24 = ReadId3v2(copy);
    ASSERT_TRUE(v24);
    ASSERT_EQ(v24->frames.size(), 4u);
    EXPECT_EQ(v24->frames[0].data, Latin1Text("BomNal NoRae"));
    EXPECT_EQ(v24->frames[1].data, picture);
    EXPECT_EQ(v24->frames[2].data, Latin1Text("GaSu"));
    EXPECT_EQ(v24->frames[3].data, Latin1Text("Ballad"));
    const auto v1 = ReadId3v1(copy);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "BomNal NoRae");
    EXPECT_EQ(v1->genre, 116);
}

TEST_F(UnicodeTagsTest, Id3v24TagWithAnExtendedHeaderIsConverted) {
    const std::string frames = "TIT2"s + SyncSafe(7) + "\0\0"s + Utf8Text("봄날");
    const std::string extended = SyncSafe(6) + "\x01\x00"s;
    const std::string tag = "ID3\x04\0\x40"s +
                            SyncSafe(static_cast<std::uint32_t>(extended.size() + frames.size())) +
                            extended + frames;
    const std::string copy = Convert(tag + MpegAudio(), true);
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal"));
    EXPECT_EQ(copy.substr(10, extended.size()), extended);
    EXPECT_EQ(copy.substr(10 + extended.size(), 10 + 7),
              "TIT2"s + SyncSafe(7) + "\0\0"s + Latin1Text("BomNal"));
}

// Every value of a multi-value text comes back, an empty last one too, as readers see it:
// written in 8-bit text a terminator would hide it, so the text keeps its encoding.
TEST_F(UnicodeTagsTest, EmptyLastValueComesBack) {
    const std::string values[] = {
        "\x01\xFF\xFE"s + Utf16Units(u"노래", true) + "\0\0\xFF\xFE"s,      // each value marked
        "\x01\xFF\xFE"s + Utf16Units(u"노래", true) + "\0\0\xFF\xFE\0\0"s,  // and terminated
        "\x01\xFF\xFE"s + Utf16Units(u"노래 ñ", true) + "\0\0\xFF\xFE"s,    // stays UTF-16 anyway
    };
    for (const std::string& data : values) {
        const std::string copy = Convert(Id3v2Tag(3, {{"TIT2", data}}) + MpegAudio(), true);
        const std::string written = ReadId3v2(copy)->Find("TIT2")->data;
        ASSERT_EQ(written.substr(0, 3), "\x01\xFF\xFE");
        std::vector<std::u16string> read = Utf16Strings(written.substr(1));
        if (written.ends_with("\0\0"s)) read.pop_back();  // the terminator
        ASSERT_EQ(read.size(), 2u);
        EXPECT_TRUE(read.front().starts_with(u"NoRae"));
        EXPECT_EQ(read.back(), u"");
        EXPECT_THAT(TagLibValues(dir_ / "out" / "song.mp3", "TIT2"), testing::SizeIs(2));
    }
}

// Without the switch a 2.3 tag has only its 8-bit texts converted, as before.
TEST_F(UnicodeTagsTest, WithoutTheSwitchOnly8BitTextsChange) {
    const std::string utf16 = Utf16LeBom(u"가수");
    const std::string copy = Convert(
        Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날"))}, {"TPE1", utf16}}) + MpegAudio(), false);
    EXPECT_THAT(lines(), ElementsAre("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal"));
    const auto tag = ReadId3v2(copy);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Find("TPE1")->data, utf16);
    EXPECT_EQ(ReadId3v1(copy)->artist, "GaSu");  // the ID3v1 tag gets it romanized, as before
}

// Some encoders write ID3v1 fields in UTF-8; as CP949 their bytes would read as Hanja.
TEST_F(UnicodeTagsTest, Utf8Id3v1FieldIsReadAsUtf8) {
    Id3v1Fields fields;
    fields.title = "한글";  // UTF-8 bytes
    fields.artist = Cp949("가수");
    const std::string source = MpegAudio() + Id3v1Tag(fields);
    EXPECT_EQ(ReadId3v1(Convert(source, true))->title, "HanGeul");
    EXPECT_EQ(lines().front(), "mp3 ID3V1 tag TIT2 : 한글 --> HanGeul");
    EXPECT_EQ(ReadId3v1(Convert(source, true))->artist, "GaSu");
    // Korean in UTF-8 is read so without the switch too: read as CP949 it would be destroyed.
    EXPECT_EQ(ReadId3v1(Convert(source, false))->title, "HanGeul");
}

}  // namespace
}  // namespace tavelin
