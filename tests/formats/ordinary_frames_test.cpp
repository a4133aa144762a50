// ID3v2 frames as taggers write them every day (mutagen's UTF-16 2.3 and UTF-8 2.4 tags, TXXX
// frames without a description as id3v2 writes them, USER, comments in any language, UTF-16
// without a byte-order mark) come through romanized, and read back as such by TagLib and by
// mutagen; a frame that still cannot be read back equal alone keeps its bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

#include "tests/support/cli_runner.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kPython = "/usr/bin/python3";
const std::vector<std::string> kPythonEnvironment = {"LC_ALL=C.UTF-8", "PYTHONIOENCODING=utf-8"};

// Writes a tag of the frames given as mutagen expressions (sys.argv[2]) to an MP3.
constexpr const char* kWriteTag = R"(
import sys
import mutagen.id3
frames, version = eval(sys.argv[2], vars(mutagen.id3)), int(sys.argv[3])
tag = mutagen.id3.ID3()
for frame in frames: tag.add(frame)
tag.save(sys.argv[1], v2_version=version)
)";

// Each frame as mutagen reads it: "ID desc=... text=..." with the values joined by "|".
constexpr const char* kReadTag = R"(
import sys
from mutagen.id3 import ID3
for frame in ID3(sys.argv[1]).values():
    desc = getattr(frame, "desc", None)
    text = getattr(frame, "text", None)
    if isinstance(text, str): text = [text]
    print(frame.FrameID + (" desc=" + desc if desc is not None else "") +
          (" text=" + "|".join(str(t) for t in text) if text is not None else ""))
)";

class OrdinaryFramesTest : public testing::Test {
  protected:
    void SetUp() override {
        if (access(kPython, X_OK) != 0) GTEST_SKIP() << "python3 is missing";
        std::filesystem::create_directory(dir_ / "src");
    }

    // An MP3 whose tag mutagen writes.
    std::filesystem::path Tagged(const std::string& name, const std::string& frames, int version) {
        const std::filesystem::path path = dir_ / "src" / name;
        WriteFile(path, MpegAudio(8));
        const CliResult written =
            RunCliAt(kPython, {"-c", kWriteTag, path.string(), frames, std::to_string(version)}, "",
                     kPythonEnvironment);
        EXPECT_EQ(written.exit_code, 0) << written.err;
        return path;
    }

    // Converts with the Unicode-tags switch; the log.
    CliResult Convert(const std::filesystem::path& source, const std::string& style = "3") {
        return RunCli({"convert", "--unicode-tags", "--style", style, "--out",
                       (dir_ / "out").string(), source.string()});
    }

    std::vector<std::string> MutagenFrames(const std::filesystem::path& file) {
        const CliResult read =
            RunCliAt(kPython, {"-c", kReadTag, file.string()}, "", kPythonEnvironment);
        EXPECT_EQ(read.exit_code, 0) << read.err;
        return OutputLines(read.out);
    }

    TempDir dir_;
};

TEST_F(OrdinaryFramesTest, FramesAsTaggersWriteThemAreRomanizedAndReadBack) {
    struct Case {
        const char* name;
        std::string frames;  // mutagen's, after a TIT2 of 봄날 in the same encoding
        int version;
        std::string line;     // the frame's tag line
        std::string mutagen;  // how mutagen reads the copy's frame
    };
    const Case cases[] = {
        {"TXXX without a description, 8-bit Korean as id3v2 writes it",
         "[TIT2(encoding=0, text='봄날'.encode('cp949').decode('latin1')), "
         "TXXX(encoding=0, desc='', text='가을'.encode('cp949').decode('latin1'))]",
         3, "TXXX : 가을 --> GaEul", "TXXX desc= text=GaEul"},
        {"TXXX without a description, UTF-16",
         "[TIT2(encoding=1, text='봄날'), TXXX(encoding=1, desc='', text='가을')]", 3,
         "TXXX : 가을 --> GaEul", "TXXX desc= text=GaEul"},
        {"TXXX without a description, UTF-8 in 2.4",
         "[TIT2(encoding=3, text='봄날'), TXXX(encoding=3, desc='', text='가을')]", 4,
         "TXXX : 가을 --> GaEul", "TXXX desc= text=GaEul"},
        {"TXXX described, UTF-16",
         "[TIT2(encoding=1, text='봄날'), TXXX(encoding=1, desc='mood', text='밝음')]", 3,
         "TXXX : 밝음 --> BalkEum", "TXXX desc=mood text=BalkEum"},
        {"USER in UTF-16",
         "[TIT2(encoding=1, text='봄날'), USER(encoding=1, lang='kor', text='약관')]", 3,
         "USER : 약관 --> YakGwan", "USER text=YakGwan"},
        {"COMM without a description, Korean language",
         "[TIT2(encoding=1, text='봄날'), COMM(encoding=1, lang='kor', desc='', text='노래')]", 3,
         "COMM : 노래 --> NoRae", "COMM desc= text=NoRae"},
        {"COMM in the unknown language xxx",
         "[TIT2(encoding=1, text='봄날'), COMM(encoding=1, lang='xxx', desc='', text='노래')]", 3,
         "COMM : 노래 --> NoRae", "COMM desc= text=NoRae"},
        {"USLT without a description",
         "[TIT2(encoding=1, text='봄날'), USLT(encoding=1, lang='kor', desc='', text='가사')]", 3,
         "USLT : 가사 --> GaSa", "USLT desc= text=GaSa"},
        {"UTF-16BE in 2.4", "[TIT2(encoding=2, text='봄날'), TPE1(encoding=2, text='가수 ☆')]", 4,
         "TPE1 : 가수 ☆ --> GaSu ☆", "TPE1 text=GaSu ☆"},
        {"several values, UTF-8 in 2.4",
         "[TIT2(encoding=3, text='봄날'), TPE1(encoding=3, text=['가수', '둘'])]", 4,
         "TPE1 : 가수/둘 --> GaSu/Dul", "TPE1 text=GaSu|Dul"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "out");
        const auto source = Tagged("봄날.mp3", c.frames, c.version);
        const CliResult result = Convert(source);
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_THAT(result.out, Not(HasSubstr("kept"))) << result.out;
        const std::vector<std::string> log = OutputLines(result.out);
        EXPECT_THAT(log, Contains("mp3 ID3V2 tag TIT2 : 봄날 --> BomNal"));
        EXPECT_THAT(log, Contains("mp3 ID3V2 tag " + c.line)) << result.out;
        const std::vector<std::string> frames = MutagenFrames(dir_ / "out" / "BomNal.mp3");
        EXPECT_THAT(frames, Contains("TIT2 text=BomNal"));
        EXPECT_THAT(frames, Contains(c.mutagen));
    }
}

// UTF-16 without a byte-order mark, in either byte order, is read as the order its letters
// make likelier, and written back with a mark, without which TagLib reads nothing.
TEST_F(OrdinaryFramesTest, Utf16WithoutAByteOrderMarkInEitherOrder) {
    for (const bool little_endian : {true, false}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        std::filesystem::remove_all(dir_ / "out");
        const auto source = dir_ / "src" / "노래.mp3";
        WriteFile(source, Id3v2Tag(3, {{"TIT2", "\x01"s + Utf16Units(u"봄날 ★", little_endian)},
                                       {"TPE1", "\x01"s + Utf16Units(u"가수", little_endian)}}) +
                              MpegAudio(8));
        const CliResult result = Convert(source);
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_THAT(result.out, Not(HasSubstr("kept"))) << result.out;
        EXPECT_THAT(OutputLines(result.out), Contains("mp3 ID3V2 tag TIT2 : 봄날 ★ --> BomNal ★"));
        EXPECT_THAT(OutputLines(result.out), Contains("mp3 ID3V2 tag TPE1 : 가수 --> GaSu"));
        TagLib::MPEG::File copy((dir_ / "out" / "NoRae.mp3").c_str());
        ASSERT_TRUE(copy.hasID3v2Tag());
        EXPECT_EQ(copy.ID3v2Tag()->title().to8Bit(true), "BomNal ★");
        EXPECT_EQ(copy.ID3v2Tag()->artist().to8Bit(true), "GaSu");
    }
}

// TagLib reads the genre "(9)" followed by the name of genre 9 as that genre alone: romanized
// under style 1, 메탈 is "Metal", and the copy's TCON reads otherwise than the source's. That
// frame keeps its bytes, with a line; the rest of the tag is romanized.
TEST_F(OrdinaryFramesTest, FrameThatCannotBeReadBackEqualAloneKeepsItsBytes) {
    const auto source = dir_ / "src" / "봄날.mp3";
    const std::string genre = "(9)" + Cp949("메탈");
    const std::string tag = Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날"))},
                                         {"TCON", Latin1Text(genre)},
                                         {"TPE1", Latin1Text(Cp949("가수"))}});
    WriteFile(source, tag + MpegAudio(8));
    const CliResult result = Convert(source, "1");
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_THAT(
        result.out,
        HasSubstr(
            "mp3 tags: read back, the copy differed in the ID3v2 frame TCON, kept as stored"));
    EXPECT_THAT(result.out, Not(HasSubstr("mp3 ID3V2 tag TCON")));
    EXPECT_THAT(OutputLines(result.out), Contains("mp3 ID3V2 tag TIT2 : 봄날 --> Bomnal"));
    EXPECT_THAT(OutputLines(result.out), Contains("mp3 ID3V2 tag TPE1 : 가수 --> Gasu"));
    const std::string copy = ReadFile(dir_ / "out" / "Bomnal.mp3");
    EXPECT_NE(copy.find("TCON\0\0\0\x08\0\0\0"s + genre), std::string::npos);
    TagLib::MPEG::File read((dir_ / "out" / "Bomnal.mp3").c_str());
    ASSERT_TRUE(read.hasID3v2Tag());
    EXPECT_EQ(read.ID3v2Tag()->title().to8Bit(), "Bomnal");
    EXPECT_EQ(read.ID3v2Tag()->artist().to8Bit(), "Gasu");
}

}  // namespace
}  // namespace tavelin
