// The tags of FLAC, Ogg Vorbis, Opus and M4A copies romanized, and nothing else changed: files
// made by the real encoders, tagged in Korean, converted, and read back with TagLib and byte
// by byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/convert_file.h"
#include "tests/support/encoded_files_test.h"
#include "tests/support/source_files.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// With both flags set a capital stands at each word and at each syllable within it: 한국 노래 comes
// out as HanGuk NoRae, not Hanguk Norae. The expected texts below depend on this pair.
constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

// Keeps the order of the list, so that ElementsAre() also checks the order of repeated fields. The
// true asks TagLib for UTF-8; without it the text would come out as Latin-1, which has no room for
// Korean.
std::vector<std::string> Values(const TagLib::StringList& list) {
    std::vector<std::string> values;
    for (const TagLib::String& value : list) values.push_back(value.to8Bit(true));
    return values;
}

// A test has an encoder write a file at Made(), lists its bytes under a Korean name with
// AddSource(), converts that into dir_ / "out" and compares the copy with the file at Made(). The
// log of the conversion stays in captured_, where TagLines() reads it, so the order is Convert()
// first and then the checks of its lines.
class AudioTagsTest : public EncodedFilesTest {
  protected:
    // Lists a file that an encoder made as a source, with its Korean name.
    std::string AddSource(const std::string& made, const std::string& name) {
        // The source gets its content from the encoder's file, which stays in place as the
        // reference for the byte and audio comparisons.
        return sources_.Add(name, ReadFile(Made(made)));
    }
    bool Convert(const std::string& source) {
        // Without this the lines of an earlier conversion would stay in front, and front(),
        // TagLines() and the line counts would mix two files.
        captured_.lines.clear();
        return ConvertFile(source, Cp949Path(dir_ / "out"), true, true, kCaps, captured_.log);
    }
    // Leaves out the first line, which pairs the source's name with the copy's ("봄날.flac -->
    // BomNal.flac"). At least one line must have been captured: begin() + 1 is not valid on an
    // empty vector, so call it only after a conversion that logged.
    std::vector<std::string> TagLines() const {
        std::vector<std::string> lines(captured_.lines.begin() + 1, captured_.lines.end());
        return lines;
    }
};

// flac writes a seek table, the comments, a picture and 8 KB of padding.
TEST_F(AudioTagsTest, FlacCommentsAreRomanizedAndEverythingElseKept) {
    std::filesystem::create_directories(dir_ / "made");
    // ARTIST is given twice, since a comment field may repeat and both values must come through in
    // order. Sigur Rós, the track number and the gain hold no Korean and must stay as they are,
    // though one has a letter outside ASCII. The picture is of type 3, the front cover; flac reads
    // the fields left empty from the image itself.
    ASSERT_TRUE(RunTool({"/usr/bin/flac",
                         "-s",
                         "-f",
                         "--picture=3|image/png|||" + CoverPath(),
                         "-T",
                         "TITLE=봄날",
                         "-T",
                         "ARTIST=가수",
                         "-T",
                         "ARTIST=Sigur Rós",
                         "-T",
                         "ALBUM=韓國 노래",
                         "-T",
                         "LYRICS=가사 한 줄",
                         "-T",
                         "TRACKNUMBER=3",
                         "-T",
                         "REPLAYGAIN_TRACK_GAIN=-6.5 dB",
                         "-o",
                         Made("a.flac").string(),
                         Wav()}));
    const std::string source = AddSource("a.flac", "봄날.flac");
    ASSERT_TRUE(Convert(source));
    EXPECT_EQ(captured_.lines.front(), "봄날.flac --> BomNal.flac");
    // The left side of ALBUM shows 한국 where the file has 韓國: Chinese characters are turned into
    // their Korean reading before the line is logged. Values that need no change get a line too,
    // with both sides equal, so the number of lines is the number of fields.
    EXPECT_THAT(TagLines(),
                ElementsAre("flac tag TITLE : 봄날 --> BomNal", "flac tag ARTIST : 가수 --> GaSu",
                            "flac tag ARTIST : Sigur Rós --> Sigur Rós",
                            "flac tag ALBUM : 한국 노래 --> HanGuk NoRae",
                            "flac tag LYRICS : 가사 한 줄 --> GaSa Han Jul",
                            "flac tag TRACKNUMBER : 3 --> 3",
                            "flac tag REPLAYGAIN_TRACK_GAIN : -6.5 dB --> -6.5 dB"));
    const auto copy = dir_ / "out" / "BomNal.flac";
    TagLib::FLAC::File file(copy.c_str());
    ASSERT_TRUE(file.isValid());
    const auto& fields = file.xiphComment()->fieldListMap();
    EXPECT_THAT(Values(fields["ARTIST"]), ElementsAre("GaSu", "Sigur Rós"));
    EXPECT_THAT(Values(fields["LYRICS"]), ElementsAre("GaSa Han Jul"));
    // The vendor string stands ahead of the fields in the same comment block and is not one of
    // them. It has no log line, so only this comparison shows that rewriting the block kept it.
    EXPECT_EQ(file.xiphComment()->vendorID(),
              TagLib::FLAC::File(Made("a.flac").c_str()).xiphComment()->vendorID());
    ASSERT_EQ(file.pictureList().size(), 1u);
    const std::string cover = ReadFile(CoverPath());
    EXPECT_EQ(file.pictureList().front()->data(),
              TagLib::ByteVector(cover.data(), static_cast<unsigned>(cover.size())));
    // The padding took up the change: the audio frames stand where they stood.
    const std::string source_bytes = ReadFile(Made("a.flac"));
    const std::string copy_bytes = ReadFile(copy);
    // The new texts are 5 bytes shorter in sum: GaSu saves 2, HanGuk NoRae 1 and GaSa Han Jul 2,
    // while BomNal is as long as 봄날 in UTF-8 (6 bytes). Equal file sizes therefore need padding
    // that grew by those 5.
    EXPECT_EQ(copy_bytes.size(), source_bytes.size());
    // An offset, used for both files, so the last 1000 bytes must match in place as well as in
    // content. A source under 1000 bytes would wrap it round, and substr() would throw.
    const std::size_t audio = source_bytes.size() - 1000;
    EXPECT_EQ(copy_bytes.substr(audio), source_bytes.substr(audio));
    // flac -t decodes the whole copy and checks it against the checksums stored in the stream,
    // which finds a broken frame that reading the tags would miss.
    EXPECT_TRUE(RunTool({"/usr/bin/flac", "-s", "-t", copy.string()}));
    EXPECT_EQ(DecodedAudioDigest(copy), DecodedAudioDigest(Made("a.flac")));
}

TEST_F(AudioTagsTest, OggVorbisAndOpusCommentsAreRomanizedAndTheAudioPagesKept) {
    std::filesystem::create_directories(dir_ / "made");
    ASSERT_TRUE(RunTool({"/usr/bin/oggenc", "-Q", "-t", "봄날", "-a", "가수", "-l", "앨범", "-c",
                         "ARTIST=둘째 가수", "-o", Made("a.ogg").string(), Wav()}));
    ASSERT_TRUE(
        RunTool({"/usr/bin/opusenc", "--quiet", "--title", "봄날", "--artist", "가수", "--comment",
                 "GENRE=발라드", "--picture", CoverPath(), Wav(), Made("a.opus").string()}));
    const std::string vorbis = AddSource("a.ogg", "노래.ogg");
    const std::string opus = AddSource("a.opus", "노래.opus");

    ASSERT_TRUE(Convert(vorbis));
    // The log shows a field's name as the file spells it: oggenc writes title in lower case for
    // -t.
    EXPECT_THAT(TagLines(), Contains("ogg tag title : 봄날 --> BomNal"));
    TagLib::Ogg::Vorbis::File ogg((dir_ / "out" / "NoRae.ogg").c_str());
    ASSERT_TRUE(ogg.isValid());
    // TagLib files field names in upper case, so the artist of -a and the ARTIST of -c meet under
    // one key. The one from -c comes first because oggenc writes those comments ahead of its own
    // options, and the copy keeps that order.
    EXPECT_THAT(Values(ogg.tag()->fieldListMap()["ARTIST"]), ElementsAre("DulJjae GaSu", "GaSu"));
    EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / "NoRae.ogg"), DecodedAudioDigest(Made("a.ogg")));

    ASSERT_TRUE(Convert(opus));
    EXPECT_THAT(TagLines(), Contains("opus tag GENRE : 발라드 --> BalRaDeu"));
    const auto copy = dir_ / "out" / "NoRae.opus";
    TagLib::Ogg::Opus::File file(copy.c_str());
    ASSERT_TRUE(file.isValid());
    EXPECT_THAT(Values(file.tag()->fieldListMap()["TITLE"]), ElementsAre("BomNal"));
    // Opus keeps a cover as base64 text in a comment field, among the fields being romanized. A
    // picture that still parses shows that this text was not treated as words.
    ASSERT_EQ(file.tag()->pictureList().size(), 1u);
    // Every page after the headers comes through byte for byte, numbers and checksums too.
    const std::string source_bytes = ReadFile(Made("a.opus"));
    const std::string copy_bytes = ReadFile(copy);
    // A length here, not an offset as in the FLAC test: the comment header may change its size, so
    // the two files are lined up from their ends. Of a source of 50000 bytes the last 30000 would
    // be compared.
    const std::size_t audio = source_bytes.size() - 20000;  // the headers are far shorter
    EXPECT_EQ(copy_bytes.substr(copy_bytes.size() - audio),
              source_bytes.substr(source_bytes.size() - audio));
    EXPECT_EQ(DecodedAudioDigest(copy), DecodedAudioDigest(Made("a.opus")));
}

// An M4A as a store sells them: iTunes' purchase items, cover art, numbers, a free-form text
// item and a binary one, the movie atom after the media or before it (with or without room).
TEST_F(AudioTagsTest, Mp4TextItemsAreRomanizedAndEveryOtherItemKept) {
    std::filesystem::create_directories(dir_ / "made");
    const std::string m4a = Made("a.m4a").string();
    // ffmpeg puts the movie atom after the media unless told otherwise, which makes a.m4a the case
    // where a change of tag size moves no media.
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg",
                         "-loglevel",
                         "error",
                         "-i",
                         Wav(),
                         "-c:a",
                         "aac",
                         "-metadata",
                         "title=봄날",
                         "-metadata",
                         "artist=가수",
                         "-metadata",
                         "album_artist=모음",
                         "-metadata",
                         "lyrics=가사 한 줄",
                         "-metadata",
                         "track=3/12",
                         "-metadata",
                         "disc=1/2",
                         m4a}));
    // Takes the file, the cover and "room" or another word. With "room" mutagen leaves 1000 bytes
    // of padding beside the tags; otherwise it leaves none, and the extra group item (20
    // syllables, 60 bytes of UTF-8) uses up the small free atom. The iTunNORM item is marked as
    // having no text type, so its three bytes must not be read as text.
    constexpr const char* kPurchase = R"(
import sys
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm, AtomDataType
f = MP4(sys.argv[1])
f["stik"] = [1]; f["rtng"] = [2]; f["cnID"] = [123456789]; f["plID"] = [9876543210123]
f["purd"] = ["2012-05-01 10:20:30"]; f["apID"] = ["someone@example.com"]
f["soar"] = ["가수"]; f["tmpo"] = [120]; f["cpil"] = True
f["covr"] = [MP4Cover(open(sys.argv[2], "rb").read(), MP4Cover.FORMAT_PNG)]
f["----:com.apple.iTunes:MOOD"] = [MP4FreeForm("밝음".encode())]
f["----:com.apple.iTunes:iTunNORM"] = [MP4FreeForm(b"\x00\x01\xff", AtomDataType.IMPLICIT)]
if sys.argv[3] != "room":  # items that grow more than the 8 bytes of ffmpeg's free atom
    f["\xa9grp"] = ["닭" * 20]
f.save(padding=lambda info: 1000 if sys.argv[3] == "room" else 0)
)";
    // Copies the streams without encoding them again; +faststart then moves the movie atom before
    // the media, so a change in the length of the tags can shift the audio.
    ASSERT_TRUE(
        RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", m4a, "-c", "copy", "-map_metadata",
                 "0", "-movflags", "+faststart", Made("first.m4a").string()}));
    // Has to come before the script runs: a copy taken afterwards would already have the padding
    // that the tight case must lack.
    std::filesystem::copy_file(Made("first.m4a"), Made("tight.m4a"));
    for (const auto& [made, room] : {std::pair{"a.m4a", "room"}, std::pair{"first.m4a", "room"},
                                     std::pair{"tight.m4a", "none"}}) {
        ASSERT_TRUE(
            RunTool({"/usr/bin/python3", "-c", kPurchase, Made(made).string(), CoverPath(), room}));
    }
    // The movie atom after the media; before it with a free atom; before it with none.
    for (const char* made : {"a.m4a", "first.m4a", "tight.m4a"}) {
        // The Latin part of the name passes through unchanged, so the three copies get names of
        // their own in the one output folder.
        const std::string source = AddSource(made, std::string("노래 ") + made);
        ASSERT_TRUE(Convert(source)) << made;
        EXPECT_THAT(TagLines(), Contains("m4a tag ©nam : 봄날 --> BomNal")) << made;
        EXPECT_THAT(TagLines(), Contains("m4a tag ----:com.apple.iTunes:MOOD : 밝음 --> BalkEum"));
        const auto copy = dir_ / "out" / (std::string("NoRae ") + made);
        TagLib::MP4::File file(copy.c_str());
        TagLib::MP4::File original(Made(made).c_str());
        ASSERT_TRUE(file.isValid()) << made;
        TagLib::MP4::Tag& tag = *file.tag();
        // Catches an item dropped or added that the checks by name below would not notice.
        EXPECT_EQ(tag.itemMap().size(), original.tag()->itemMap().size());
        // \251 is the byte A9, the © of Latin-1: item names in MP4 are four single bytes. The log
        // line above shows the same name with © in UTF-8.
        EXPECT_THAT(Values(tag.item("\251nam").toStringList()), ElementsAre("BomNal"));
        EXPECT_THAT(Values(tag.item("aART").toStringList()), ElementsAre("MoEum"));
        EXPECT_THAT(Values(tag.item("\251lyr").toStringList()), ElementsAre("GaSa Han Jul"));
        EXPECT_THAT(Values(tag.item("soar").toStringList()), ElementsAre("GaSu"));
        EXPECT_EQ(tag.item("trkn").toIntPair().first, 3);
        EXPECT_EQ(tag.item("trkn").toIntPair().second, 12);
        EXPECT_EQ(tag.item("stik").toByte(), 1);
        EXPECT_EQ(tag.item("rtng").toByte(), 2);
        EXPECT_EQ(tag.item("cnID").toUInt(), 123456789u);
        // This number does not fit in 32 bits, so it fails if the item's 64-bit value is
        // shortened.
        EXPECT_EQ(tag.item("plID").toLongLong(), 9876543210123LL);
        EXPECT_THAT(Values(tag.item("purd").toStringList()), ElementsAre("2012-05-01 10:20:30"));
        EXPECT_THAT(Values(tag.item("apID").toStringList()), ElementsAre("someone@example.com"));
        EXPECT_EQ(tag.item("tmpo").toInt(), 120);
        EXPECT_TRUE(tag.item("cpil").toBool());
        ASSERT_EQ(tag.item("covr").toCoverArtList().size(), 1u);
        EXPECT_EQ(tag.item("covr").toCoverArtList().front().data(),
                  original.tag()->item("covr").toCoverArtList().front().data());
        EXPECT_EQ(tag.item("----:com.apple.iTunes:iTunNORM").toByteVectorList(),
                  original.tag()->item("----:com.apple.iTunes:iTunNORM").toByteVectorList());
        // The movie atom holds the positions of the media chunks. In the tight case the media
        // moves, so the audio decodes the same only if those positions were moved with it.
        EXPECT_EQ(DecodedAudioDigest(copy), DecodedAudioDigest(Made(made))) << made;
    }
    // With a free atom to take up the change, the media data stays where it was.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "out" / "NoRae first.m4a"),
              std::filesystem::file_size(Made("first.m4a")));
    EXPECT_NE(std::filesystem::file_size(dir_ / "out" / "NoRae tight.m4a"),
              std::filesystem::file_size(Made("tight.m4a")));
}

// A file cut short or of wrong box sizes gives a clear line and no copy.
TEST_F(AudioTagsTest, DamagedFilesGiveAClearLineAndNoCopy) {
    std::filesystem::create_directories(dir_ / "made");
    ASSERT_TRUE(RunTool(
        {"/usr/bin/flac", "-s", "-f", "-T", "TITLE=봄날", "-o", Made("a.flac").string(), Wav()}));
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", Wav(), "-c:a", "aac",
                         "-metadata", "title=봄날", Made("a.m4a").string()}));
    std::string m4a = ReadFile(Made("a.m4a"));
    // An atom starts with its size in four bytes, highest first, and then its type, hence 4 before
    // "moov". The size written is 2147483647, far more than the file holds.
    m4a.replace(m4a.find("moov") - 4, 4, "\x7F\xFF\xFF\xFF");  // a movie atom past the end
    const std::pair<std::string, std::string> damaged[] = {
        {"잘린.flac", ReadFile(Made("a.flac")).substr(0, 60)},
        {"틀린.m4a", m4a},
    };
    for (const auto& [name, content] : damaged) {
        EXPECT_FALSE(Convert(sources_.Add(name, content))) << name;
        // The name line and the reason, nothing more. An ASSERT, since the next line reads the
        // second entry.
        ASSERT_EQ(captured_.lines.size(), 2u) << name;
        EXPECT_TRUE(captured_.lines[1].starts_with("CopyFile() not done: ")) << captured_.lines[1];
    }
    // Convert() clears the lines each time, so these belong to the last entry of damaged. The M4A
    // must stay last there.
    EXPECT_THAT(captured_.lines[1],
                testing::HasSubstr("m4a tags not read (an atom runs past the end"));
    // Counts hidden entries as well, so a temporary file left behind fails too. The folder itself
    // has to exist, or the iterator throws.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "out"), {}), 0);
}

// Tags that cannot be changed without loss stay as they are, and a line says so: here an Ogg
// stream of a codec whose comments this program does not know.
TEST_F(AudioTagsTest, TagsOfUnknownKindAreKeptAndSaidSo) {
    // One Ogg page built by hand: marker, version 0, the flag for a stream's first page, position,
    // serial number 1, page number and checksum as zeros, then one segment of 7 bytes, the length
    // of "\x80theora". The s suffix is needed where a literal holds NUL bytes, which would
    // otherwise end it early.
    std::string page = "OggS"s + '\0' + '\x02' + std::string(8, '\0') + "\x01\0\0\0"s +
                       std::string(8, '\0') + '\x01' + '\x07' + "\x80theora";
    const std::string content = page + std::string(100, 'x');
    // Tags left alone are no failure: the conversion reports success, and the file still gets its
    // romanized name.
    ASSERT_TRUE(Convert(sources_.Add("영상.ogg", content)));
    EXPECT_THAT(TagLines(), ElementsAre("ogg tags kept as they were: an Ogg stream of a kind other "
                                        "than Vorbis or Opus"));
    EXPECT_EQ(ReadFile(dir_ / "out" / "YeongSang.ogg"), content);
}

// Values that are no UTF-8 (ISO-8859-1 or CP949, as some taggers wrote them) come back byte
// for byte, Korean UTF-8 beside them romanized; a value's line breaks show as ⏎, so that each
// step stays one line; the dry run says what the run does.
TEST_F(AudioTagsTest, ValuesThatAreNoUtf8KeepTheirBytes) {
    std::filesystem::create_directories(dir_ / "made");
    // LATINONE and CP9 hold places for bytes patched in below. Each must be exactly as long as its
    // replacement (8 and 3 bytes), because a FLAC comment stores its length ahead of its text.
    ASSERT_TRUE(RunTool({"/usr/bin/flac", "-s", "-f", "-T", "ALBUM=LATINONE", "-T",
                         "ARTIST=CP9", "-T", "TITLE=봄날", "-T", "LYRICS=첫 줄\n둘째 줄", "-o",
                         Made("a.flac").string(), Wav()}));
    std::string flac = ReadFile(Made("a.flac"));
    flac.replace(flac.find("LATINONE"), 8, "\xC5ngstr\xF6m");  // ISO-8859-1, as long
    flac.replace(flac.find("CP9"), 3, "\xB0\xA1\xC0");         // CP949 "가" and a lead byte
    const std::string source = sources_.Add("값.flac", flac);
    // Bytes that are not UTF-8 are shown as ISO-8859-1, one character each, so B0 A1 C0 reads °¡À.
    // Both sides are equal since such a value is not romanized. The dry run and the real run are
    // held to this same text.
    const std::string lines = "flac tag ALBUM : Ångström --> Ångström\n"
                              "flac tag ARTIST : °¡À --> °¡À\n"
                              "flac tag TITLE : 봄날 --> BomNal\n"
                              "flac tag LYRICS : 첫 줄⏎둘째 줄 --> Cheos Jul⏎DulJjae Jul\n";
    const CliResult dry = RunCli({"convert", "--dry-run", "--out", (dir_ / "out").string(), Utf8(source)});
    EXPECT_EQ(dry.out, "값.flac --> Gaps.flac\n" + lines + "    " + (dir_ / "out" / "Gaps.flac").string() + "\n");
    const CliResult run = RunCli({"convert", "--out", (dir_ / "out").string(), Utf8(source)});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "값.flac --> Gaps.flac\n" + lines + "1 copied, 0 failed\n");
    // Searched as raw bytes, since TagLib would decode the values as UTF-8 and hide what is
    // stored. The last search also shows that ⏎ is for the log only: the copy keeps the real line
    // break.
    const std::string copy = ReadFile(dir_ / "out" / "Gaps.flac");
    EXPECT_NE(copy.find("ALBUM=\xC5ngstr\xF6m"), std::string::npos);
    EXPECT_NE(copy.find("ARTIST=\xB0\xA1\xC0"), std::string::npos);
    EXPECT_NE(copy.find("TITLE=BomNal"), std::string::npos);
    EXPECT_NE(copy.find("LYRICS=Cheos Jul\nDulJjae Jul"), std::string::npos);
}

// The dry run shows the lines of these files as of MP3s, and writes nothing.
TEST_F(AudioTagsTest, DryRunShowsTheTagLines) {
    std::filesystem::create_directories(dir_ / "made");
    ASSERT_TRUE(RunTool(
        {"/usr/bin/flac", "-s", "-f", "-T", "TITLE=봄날", "-o", Made("a.flac").string(), Wav()}));
    const std::string source = AddSource("a.flac", "봄.flac");
    const CliResult result = RunCli({"convert", "--dry-run", "--out", (dir_ / "dry").string(),
                                     (sources_.folder() / "봄.flac").string()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The whole output is compared, so a summary line or a warning would fail the test as well.
    EXPECT_EQ(result.out, "봄.flac --> Bom.flac\nflac tag TITLE : 봄날 --> BomNal\n    " +
                              (dir_ / "dry" / "Bom.flac").string() + "\n");
    // Not even the folder named by --out is made.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dry"));
}

}  // namespace
}  // namespace tavelin
