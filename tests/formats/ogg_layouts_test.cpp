// Ogg Vorbis and Opus files as other programs lay them out: covers larger than any read-ahead,
// comment headers that outgrow their pages, chained streams, thousands of comments. Made by
// the real encoders and taggers, converted, and read back page by page with the test's own
// reader, by TagLib and by the codecs' own checkers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "conversion/file_conversion.h"
#include "formats/tag_format.h"
#include "formats/tag_text.h"
#include "formats/xiph/ogg_tags.h"
#include "romanize/romanizer.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/convert_file.h"
#include "tests/support/encoded_files_test.h"
#include "tests/support/ogg_pages.h"
#include "tests/support/read_back.h"
#include "tests/support/source_files.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

std::string Repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// What a copy must be: every page whole with a right checksum, each stream's pages numbered
// from 0 without a gap, and every packet of every stream the source's, but for the comment
// header (each stream's second packet).
testing::AssertionResult SamePacketsButComments(const std::string& source, const std::string& copy) {
    const std::vector<OggPage> source_pages = ReadOggPages(source);
    const std::vector<OggPage> copy_pages = ReadOggPages(copy);
    std::vector<std::uint32_t> serials;
    std::map<std::uint32_t, std::uint32_t> next;
    std::size_t whole = 0;
    for (const OggPage& page : copy_pages) {
        whole += 27 + page.lacing.size() + page.data.size();
        if (!page.checksum_right) return testing::AssertionFailure() << "a page's checksum";
        if (!next.contains(page.serial)) serials.push_back(page.serial);
        if (page.sequence != next[page.serial]++) {
            return testing::AssertionFailure() << "page " << page.sequence << " out of order";
        }
    }
    if (whole != copy.size()) return testing::AssertionFailure() << "bytes after the pages";
    for (const std::uint32_t serial : serials) {
        const auto before = OggPackets(source_pages, serial);
        const auto after = OggPackets(copy_pages, serial);
        if (before.size() != after.size()) return testing::AssertionFailure() << "packet count";
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (i != 1 && before[i] != after[i]) {
                return testing::AssertionFailure() << "packet " << i << " of " << serial;
            }
        }
    }
    return testing::AssertionSuccess();
}

class OggLayoutsTest : public EncodedFilesTest {
  protected:
    std::string Cover() {
        WriteFile(dir_ / "cover.png", LargePng(300'000));
        return (dir_ / "cover.png").string();
    }

    // Converts a file an encoder made, listed under its own name; the copy's bytes.
    std::string Convert(const std::string& made) {
        captured_.lines.clear();
        const std::string source = sources_.Add(made, ReadFile(Made(made)));
        EXPECT_TRUE(ConvertFile(source, Cp949Path(dir_ / "out"), false, true, kCaps, captured_.log));
        EXPECT_THAT(captured_.lines, testing::Not(Contains(HasSubstr("kept as they were"))));
        return ReadFile(dir_ / "out" / made);
    }
    std::string Source(const std::string& made) const { return ReadFile(Made(made)); }

    // An Opus file with a 300 KB cover and the title 봄날 as opusenc writes it, and a Vorbis
    // file as oggenc writes it with the same cover added by mutagen.
    bool MadeWithCovers(const std::string& opus, const std::string& vorbis) {
        constexpr const char* kAddPicture = R"(
import base64, sys
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
f = OggVorbis(sys.argv[1])
p = Picture(); p.type = 3; p.mime = "image/png"; p.data = open(sys.argv[2], "rb").read()
f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode()]
f.save()
)";
        const std::string cover = Cover();
        return RunTool({"/usr/bin/opusenc", "--quiet", "--picture", cover, "--title", "봄날", Wav(),
                        Made(opus).string()}) &&
               RunTool(
                   {"/usr/bin/oggenc", "-Q", "-t", "봄날", "-o", Made(vorbis).string(), Wav()}) &&
               RunTool({"/usr/bin/python3", "-c", kAddPicture, Made(vorbis).string(), cover});
    }
};

// A picture larger than the 64 KiB the tag step reads ahead: its views into what it read must
// outlive no read (this crashed, with --dry-run too).
TEST_F(OggLayoutsTest, CoverLargerThanTheReadAheadInOpusAndVorbis) {
    ASSERT_TRUE(MadeWithCovers("cover-300k.opus", "picture-300k.ogg"));
    for (const char* made : {"cover-300k.opus", "picture-300k.ogg"}) {
        const CliResult dry = RunCli({"convert", "--dry-run", "--out", (dir_ / "dry").string(),
                                      Made(made).string()});
        EXPECT_EQ(dry.exit_code, 0) << made << dry.err;
        EXPECT_THAT(dry.out, HasSubstr("tag title : 봄날 --> BomNal")) << made;

        const std::string copy = Convert(made);
        EXPECT_THAT(captured_.lines, Contains(HasSubstr("tag title : 봄날 --> BomNal"))) << made;
        EXPECT_TRUE(SamePacketsButComments(Source(made), copy)) << made;
        EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / made), DecodedAudioDigest(Made(made)));
    }
    TagLib::Ogg::Opus::File opus((dir_ / "out" / "cover-300k.opus").c_str());
    TagLib::Ogg::Opus::File opus_source(Made("cover-300k.opus").c_str());
    ASSERT_EQ(opus.tag()->pictureList().size(), 1u);
    EXPECT_EQ(opus.tag()->pictureList().front()->data(),
              opus_source.tag()->pictureList().front()->data());
    TagLib::Ogg::Vorbis::File vorbis((dir_ / "out" / "picture-300k.ogg").c_str());
    ASSERT_EQ(vorbis.tag()->pictureList().size(), 1u);
    EXPECT_EQ(vorbis.tag()->pictureList().front()->data().size(), 300'000u + 57);
    EXPECT_TRUE(RunTool({"/usr/bin/opusinfo", (dir_ / "out" / "cover-300k.opus").string()}));
    EXPECT_TRUE(RunTool({"/usr/bin/ogginfo", "-q", (dir_ / "out" / "picture-300k.ogg").string()}));
}

// opusenc fills each header page to its 255 lacing values: a comment header that grows needs
// another page, and every page after it a new number and checksum.
TEST_F(OggLayoutsTest, CommentHeaderThatOutgrowsItsPagesGetsMorePages) {
    ASSERT_TRUE(RunTool({"/usr/bin/opusenc", "--quiet", "--picture", Cover(), "--title",
                         Repeated("뷁", 40'000), "--artist", "가수", Wav(),
                         Made("outgrown.opus").string()}));
    const std::string copy = Convert("outgrown.opus");
    EXPECT_THAT(captured_.lines, Contains("opus tag artist : 가수 --> GaSu"));
    const std::string source = Source("outgrown.opus");
    EXPECT_GT(ReadOggPages(copy).size(), ReadOggPages(source).size());
    EXPECT_TRUE(SamePacketsButComments(source, copy));
    EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / "outgrown.opus"),
              DecodedAudioDigest(Made("outgrown.opus")));
    EXPECT_TRUE(RunTool({"/usr/bin/opusinfo", (dir_ / "out" / "outgrown.opus").string()}));
    TagLib::Ogg::Opus::File file((dir_ / "out" / "outgrown.opus").c_str());
    EXPECT_TRUE(file.tag()->title().to8Bit(true) == Repeated("Bwelk", 40'000));
}

// opusenc leaves padding after the comments: romanized comments, longer or shorter, that fit
// in it keep the comment header's length, so the header pages keep theirs and every audio page
// stays at its offset, byte for byte; the padding stays zeros.
TEST_F(OggLayoutsTest, OpusPaddingTakesUpTheRomanizedComments) {
    ASSERT_TRUE(RunTool({"/usr/bin/opusenc", "--quiet", "--picture", Cover(), "--title",
                         Repeated("뷁", 10), "--artist", "가수", Wav(),
                         Made("padded.opus").string()}));
    const std::string copy = Convert("padded.opus");
    EXPECT_THAT(captured_.lines, Contains("opus tag artist : 가수 --> GaSu"));
    const std::string source = Source("padded.opus");
    ASSERT_EQ(copy.size(), source.size());
    EXPECT_TRUE(SamePacketsButComments(source, copy));
    const std::vector<OggPage> source_pages = ReadOggPages(source);
    const std::vector<OggPage> copy_pages = ReadOggPages(copy);
    ASSERT_EQ(copy_pages.size(), source_pages.size());
    const std::vector<std::string> comments = OggPackets(copy_pages, copy_pages[0].serial);
    ASSERT_GE(comments.size(), 2u);
    EXPECT_EQ(comments[1].size(), OggPackets(source_pages, source_pages[0].serial)[1].size());
    EXPECT_TRUE(comments[1].ends_with(std::string(100, '\0')));
    // Where the two header packets end: every byte after that is the source's, in place.
    std::size_t headers_end = 0;
    for (std::size_t i = 0, ended = 0; i < source_pages.size() && ended < 2; ++i) {
        const OggPage& page = source_pages[i];
        headers_end += 27 + page.lacing.size() + page.data.size();
        for (const char value : page.lacing) ended += static_cast<unsigned char>(value) < 255;
    }
    ASSERT_LT(headers_end, source.size());
    EXPECT_EQ(copy.substr(headers_end), source.substr(headers_end));
    EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / "padded.opus"),
              DecodedAudioDigest(Made("padded.opus")));
    TagLib::Ogg::Opus::File file((dir_ / "out" / "padded.opus").c_str());
    EXPECT_EQ(file.tag()->title().to8Bit(true), Repeated("Bwelk", 10));  // 20 bytes longer
}

// Zeros after a Vorbis comment header's framing bit are padding (taggers such as mutagen leave
// it): a shorter romanized header leaves the rest as padding and a longer one takes from it,
// so the header keeps its length and the audio its place; without padding a longer header
// grows, and the framing bit always ends the comments.
TEST_F(OggLayoutsTest, VorbisPaddingAfterTheFramingBitTakesUpTheChange) {
    constexpr const char* kSaveWithPadding = R"(
import sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
f.save(padding=lambda info: 100)
)";
    struct Case {
        const char* name;
        std::string title;
        bool padded;
        std::ptrdiff_t growth;  // of the file
        std::size_t zeros;      // after the framing bit
    };
    const Case cases[] = {
        {"shorter.ogg", "노래노래", false, 0, 2},  // 12 bytes, romanized 10
        {"longer.ogg", Repeated("뷁", 10), false, 20, 0},
        {"longer-padded.ogg", Repeated("뷁", 10), true, 0, 80},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            RunTool({"/usr/bin/oggenc", "-Q", "-t", c.title, "-o", Made(c.name).string(), Wav()}));
        if (c.padded) {
            ASSERT_TRUE(
                RunTool({"/usr/bin/python3", "-c", kSaveWithPadding, Made(c.name).string()}));
        }
        const std::string source = Source(c.name);
        const std::string copy = Convert(c.name);
        EXPECT_EQ(static_cast<std::ptrdiff_t>(copy.size() - source.size()), c.growth) << c.name;
        EXPECT_TRUE(SamePacketsButComments(source, copy)) << c.name;
        const std::vector<OggPage> pages = ReadOggPages(copy);
        const std::string comments = OggPackets(pages, pages.at(0).serial).at(1);
        const std::string end = "\x01" + std::string(c.zeros, '\0');
        EXPECT_TRUE(comments.ends_with(end) && comments[comments.size() - end.size() - 1] != '\0')
            << c.name;
        if (c.growth == 0) {
            const std::size_t audio_at = source.size() - 4000;
            EXPECT_EQ(copy.substr(audio_at), source.substr(audio_at)) << c.name;
        }
        EXPECT_TRUE(RunTool({"/usr/bin/ogginfo", "-q", (dir_ / "out" / c.name).string()}));
        EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / c.name), DecodedAudioDigest(Made(c.name)));
        TagLib::Ogg::Vorbis::File file((dir_ / "out" / c.name).c_str());
        EXPECT_EQ(file.tag()->title().to8Bit(true), test::Styled(kCaps).Utf8(c.title)) << c.name;
    }
}

// A comment header that keeps its length keeps the source's pages: those that hold only the
// cover's base64 come through byte for byte, checksums and all; only the page with the texts is
// new.
TEST_F(OggLayoutsTest, HeaderPagesBeyondTheTextsAreTheSources) {
    ASSERT_TRUE(MadeWithCovers("cover.opus", "cover.ogg"));
    for (const char* made : {"cover.opus", "cover.ogg"}) {
        const std::string source = Source(made);
        const std::string copy = Convert(made);
        ASSERT_EQ(copy.size(), source.size()) << made;
        const std::vector<OggPage> source_pages = ReadOggPages(source);
        const std::vector<OggPage> copy_pages = ReadOggPages(copy);
        ASSERT_EQ(copy_pages.size(), source_pages.size()) << made;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < source_pages.size(); ++i) {
            const OggPage& a = source_pages[i];
            const OggPage& b = copy_pages[i];
            EXPECT_TRUE(b.checksum_right) << made << " page " << i;
            EXPECT_EQ(b.lacing, a.lacing) << made << " page " << i;
            differ += a.data != b.data;
        }
        EXPECT_EQ(differ, 1u) << made << ": pages other than the one with the title differ";
        // More than two of the largest pages hold: the cover fills pages of its own.
        EXPECT_GT(OggPackets(source_pages, source_pages[0].serial).at(1).size(), 2u * 255 * 255)
            << made;
        EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / made), DecodedAudioDigest(Made(made)));
    }
    TagLib::Ogg::Vorbis::File vorbis((dir_ / "out" / "cover.ogg").c_str());
    EXPECT_EQ(vorbis.tag()->title(), "BomNal");
    ASSERT_EQ(vorbis.tag()->pictureList().size(), 1u);
    EXPECT_TRUE(RunTool({"/usr/bin/opusinfo", (dir_ / "out" / "cover.opus").string()}));
    EXPECT_TRUE(RunTool({"/usr/bin/ogginfo", "-q", (dir_ / "out" / "cover.ogg").string()}));
}

// Two Vorbis files one after the other, as streams are chained: each link's comments.
TEST_F(OggLayoutsTest, EveryLinkOfAChainedStream) {
    ASSERT_TRUE(RunTool({"/usr/bin/oggenc", "-Q", "-t", "첫째 곡", "-o", Made("1.ogg").string(),
                         Wav()}));
    ASSERT_TRUE(RunTool({"/usr/bin/oggenc", "-Q", "-t", "둘째 곡", "-o", Made("2.ogg").string(),
                         Wav()}));
    WriteFile(Made("chained.ogg"), Source("1.ogg") + Source("2.ogg"));
    const std::string copy = Convert("chained.ogg");
    EXPECT_THAT(captured_.lines, Contains("ogg tag title : 첫째 곡 --> CheosJjae Gok"));
    EXPECT_THAT(captured_.lines, Contains("ogg tag title : 둘째 곡 --> DulJjae Gok"));
    EXPECT_TRUE(SamePacketsButComments(Source("chained.ogg"), copy));
    const std::vector<OggPage> pages = ReadOggPages(copy);
    const std::uint32_t second = pages.back().serial;
    ASSERT_NE(second, pages.front().serial);
    EXPECT_THAT(OggPackets(pages, second).at(1), HasSubstr("title=DulJjae Gok"));
    EXPECT_TRUE(RunTool({"/usr/bin/ogginfo", "-q", (dir_ / "out" / "chained.ogg").string()}));
}

// A header page whose checksum or number is wrong, which readers drop: written anew with a
// right one, the copy would give readers what the source does not. The file is copied as it
// is, and decodes as its source does; so does a chained file whose second link starts with a
// damaged page.
TEST_F(OggLayoutsTest, DamagedHeaderPagesKeepTheFileAsItIs) {
    ASSERT_TRUE(
        RunTool({"/usr/bin/oggenc", "-Q", "-t", "봄날", "-o", Made("good.ogg").string(), Wav()}));
    ASSERT_TRUE(
        RunTool({"/usr/bin/oggenc", "-Q", "-t", "가을", "-o", Made("second.ogg").string(), Wav()}));
    const std::string good = Source("good.ogg");
    const std::vector<OggPage> pages = ReadOggPages(good);
    const std::size_t comment_page = 27 + pages[0].lacing.size() + pages[0].data.size();
    std::string bad_checksum = good;
    bad_checksum[comment_page + 22] ^= 0x01;
    std::string bad_number = good;
    bad_number[comment_page + 18] = 7;  // the page after the first is numbered 1
    std::string bad_second_link = good + Source("second.ogg");
    bad_second_link[good.size() + 22] ^= 0x01;
    const std::pair<const char*, std::string> cases[] = {
        {"checksum.ogg", bad_checksum},
        {"number.ogg", bad_number},
        {"second-link.ogg", bad_second_link},
    };
    for (const auto& [name, bytes] : cases) {
        WriteFile(Made(name), bytes);
        captured_.lines.clear();
        const std::string source = sources_.Add(name, bytes);
        EXPECT_TRUE(
            ConvertFile(source, Cp949Path(dir_ / "out"), false, true, kCaps, captured_.log));
        EXPECT_THAT(captured_.lines, ElementsAre("ogg tags kept as they were: a header page's "
                                                 "checksum or number is wrong"))
            << name;
        EXPECT_TRUE(ReadFile(dir_ / "out" / name) == bytes) << name;
        EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / name), DecodedAudioDigest(Made(name))) << name;
    }
}

// Two Vorbis streams in one file, as ffmpeg writes them: both first pages, then the header
// pages of each. Each stream's comments are romanized, every other packet is the source's, and
// the second reading, which TagLib cannot make of such a file, tells a spoiled comment.
TEST_F(OggLayoutsTest, EveryStreamOfAMultiplexedFile) {
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", Wav(), "-i", Wav(), "-map",
                         "0", "-map", "1", "-c:a", "libvorbis", "-metadata:s:a:0", "title=봄날",
                         "-metadata:s:a:1", "title=가을 노래", Made("two.ogg").string()}));
    const std::string copy = Convert("two.ogg");
    EXPECT_THAT(captured_.lines, Contains("ogg tag title : 봄날 --> BomNal"));
    EXPECT_THAT(captured_.lines, Contains("ogg tag title : 가을 노래 --> GaEul NoRae"));
    EXPECT_TRUE(SamePacketsButComments(Source("two.ogg"), copy));
    const std::vector<OggPage> pages = ReadOggPages(copy);
    ASSERT_NE(pages[0].serial, pages[1].serial);
    EXPECT_THAT(OggPackets(pages, pages[0].serial).at(1), HasSubstr("title=BomNal"));
    EXPECT_THAT(OggPackets(pages, pages[1].serial).at(1), HasSubstr("title=GaEul NoRae"));
    EXPECT_EQ(DecodedAudioDigest(dir_ / "out" / "two.ogg"), DecodedAudioDigest(Made("two.ogg")));

    // A comment spoiled on a page whose checksum is made right again.
    std::string spoiled = copy;
    const std::size_t at = spoiled.find("GaEul NoRae");
    spoiled[at + 4] = 'X';
    spoiled = WithChecksumRight(spoiled, at);
    const auto reread = [&](const std::string& bytes) {
        WriteFile(dir_ / "reread.ogg", bytes);
        const Result<Difference> found =
            ReadBackFiles(*TagFormatFor("two.ogg"), Made("two.ogg"), dir_ / "reread.ogg",
                          {test::Styled(kCaps), false, {}});
        return found ? found->what : "(unread)";
    };
    EXPECT_EQ(reread(copy), "");
    EXPECT_EQ(reread(spoiled), "the field title");  // the name as the file holds it
}

TEST_F(OggLayoutsTest, TenThousandComments) {
    ASSERT_TRUE(RunTool({"/usr/bin/oggenc", "-Q", "-o", Made("many.ogg").string(), Wav()}));
    std::string comments;
    for (int i = 0; i < 10'000; ++i) comments += "COMMENT=노래 " + std::to_string(i) + "\n";
    WriteFile(dir_ / "comments.txt", comments);
    ASSERT_TRUE(RunTool({"/usr/bin/vorbiscomment", "-w", "-c", (dir_ / "comments.txt").string(),
                         Made("many.ogg").string()}));
    const std::string copy = Convert("many.ogg");
    EXPECT_EQ(captured_.lines.size(), 10'000u);
    EXPECT_TRUE(SamePacketsButComments(Source("many.ogg"), copy));
    TagLib::Ogg::Vorbis::File file((dir_ / "out" / "many.ogg").c_str());
    const TagLib::StringList values = file.tag()->fieldListMap()["COMMENT"];
    ASSERT_EQ(values.size(), 10'000u);
    EXPECT_EQ(values[9'999].to8Bit(true), "NoRae 9999");
}

// On a short file TagLib's bitrate is the file's length over its duration: comments that grow
// by 10 KB change it, and the copy is still the source with its comments romanized.
TEST_F(OggLayoutsTest, ShortOpusWhoseCommentsGrowByTenKilobytes) {
    WriteFile(dir_ / "short.wav", WavFile(3));
    ASSERT_TRUE(RunTool({"/usr/bin/opusenc", "--quiet", "--title", Repeated("뷁", 5'000),
                         (dir_ / "short.wav").string(), Made("short.opus").string()}));
    const std::string copy = Convert("short.opus");
    EXPECT_GT(copy.size(), Source("short.opus").size() + 9'000);
    EXPECT_TRUE(SamePacketsButComments(Source("short.opus"), copy));
    TagLib::Ogg::Opus::File file((dir_ / "out" / "short.opus").c_str());
    EXPECT_TRUE(file.tag()->title().to8Bit(true) == Repeated("Bwelk", 5'000));
}

}  // namespace
}  // namespace tavelin
