// The second reading of a copy refuses one that differs from its source by a single byte of a
// picture or of a romanized text, in every tag format: copies made by the program from files
// of the real encoders, then spoiled byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "conversion/file_conversion.h"
#include "formats/tag_format.h"
#include "os/files.h"
#include "os/unique_fd.h"
#include "romanize/romanizer.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/convert_file.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/ogg_pages.h"
#include "tests/support/read_back.h"
#include "tests/support/source_files.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr unsigned kStyle = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

class ReadBackTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        fs::create_directories(dir_ / "made");
        fs::create_directories(dir_ / "out");
        WriteFile(dir_ / "tone.wav", WavFile());
    }

    std::string Made(const std::string& name) const { return (dir_ / "made" / name).string(); }
    std::string Wav() const { return (dir_ / "tone.wav").string(); }

    // The program's copy of the made file; its source listed as 봄날 with the extension.
    std::string CopyOf(const std::string& made) {
        const std::string extension = fs::path(made).extension().string();
        source_ = sources_.Add("봄날" + extension, ReadFile(Made(made)));
        CapturedLog captured;
        EXPECT_TRUE(
            ConvertFile(source_, Cp949Path(dir_ / "out"), false, true, kStyle, captured.log));
        return ReadFile(dir_ / "out" / ("봄날" + extension));
    }

    // What the second reading finds a copy of these bytes to differ in.
    std::string DifferenceOf(const std::string& copy_bytes) {
        const std::string extension = fs::path(Utf8(source_)).extension().string();
        const fs::path copy = dir_ / ("copy" + extension);
        WriteFile(copy, copy_bytes);
        const Result<Difference> found =
            ReadBackFiles(*TagFormatFor(copy.filename().string()), Utf8Path(Utf8(source_)), copy,
                          {test::Styled(kStyle), false, {}});
        EXPECT_TRUE(found.ok());
        return found ? found->what : "(unread)";
    }

    TempDir dir_;
    SourceFiles sources_{dir_};
    std::string source_;
};

// The copy with the byte at `at` made another.
std::string Spoiled(std::string bytes, std::size_t at) {
    bytes.at(at) = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

// The same, for a byte of base64 text, which stays a base64 character.
std::string SpoiledBase64(std::string bytes, std::size_t at) {
    bytes.at(at) = bytes[at] == 'A' ? 'B' : 'A';
    return bytes;
}

// A byte in the middle of the cover picture as the copy holds it.
std::size_t InPicture(const std::string& copy) {
    const std::string cover = ReadFile(CoverPath());
    const std::size_t at = copy.find(cover);
    EXPECT_NE(at, std::string::npos) << "the copy holds the picture as it was";
    return at + cover.size() / 2;
}

// A byte of the romanized title.
std::size_t InTitle(const std::string& copy) {
    const std::size_t at = copy.find("BomNal");
    EXPECT_NE(at, std::string::npos);
    return at + 3;
}

TEST_F(ReadBackTest, Mp3) {
    const std::string cover = ReadFile(CoverPath());
    WriteFile(Made("a.mp3"), Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날"))},
                                          {"APIC", Picture("image/png", "", cover)}}) +
                                 MpegAudio(8));
    const std::string copy = CopyOf("a.mp3");
    EXPECT_EQ(DifferenceOf(copy), "");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InPicture(copy))), "the ID3v2 frame APIC");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InTitle(copy))), "the ID3v2 frame TIT2");
}

TEST_F(ReadBackTest, Flac) {
    ASSERT_TRUE(RunTool({"/usr/bin/flac", "-s", "-T", "TITLE=봄날",
                         "--picture=3|image/png|||" + CoverPath(), "-o", Made("a.flac"), Wav()}));
    const std::string copy = CopyOf("a.flac");
    EXPECT_EQ(DifferenceOf(copy), "");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InPicture(copy))), "the pictures");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InTitle(copy))), "the field TITLE");
}

TEST_F(ReadBackTest, Opus) {
    ASSERT_TRUE(RunTool({"/usr/bin/opusenc", "--quiet", "--title", "봄날", "--picture", CoverPath(),
                         Wav(), Made("a.opus")}));
    const std::string copy = CopyOf("a.opus");
    EXPECT_EQ(DifferenceOf(copy), "");
    // The picture travels as base64 in a comment: a character in the middle of its data.
    const std::string field = "METADATA_BLOCK_PICTURE=";
    const std::size_t picture = copy.find(field);
    ASSERT_NE(picture, std::string::npos);
    const std::size_t base64_size = (ReadFile(CoverPath()).size() + 100) * 4 / 3;
    const std::size_t in_picture = picture + field.size() + base64_size / 2;
    EXPECT_EQ(DifferenceOf(WithChecksumRight(SpoiledBase64(copy, in_picture), in_picture)),
              "the field METADATA_BLOCK_PICTURE");
    EXPECT_EQ(DifferenceOf(WithChecksumRight(Spoiled(copy, InTitle(copy)), InTitle(copy))),
              "the field title");  // opusenc's name
    // A page whose checksum is wrong, which players drop, takes its packets with it.
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InTitle(copy))), "the audio");
}

TEST_F(ReadBackTest, M4a) {
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", Wav(), "-c:a", "aac",
                         "-metadata", "title=봄날", Made("a.m4a")}));
    ASSERT_TRUE(
        RunTool({"/usr/bin/python3", "-c",
                 "import sys\n"
                 "from mutagen.mp4 import MP4, MP4Cover\n"
                 "f = MP4(sys.argv[1])\n"
                 "f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), MP4Cover.FORMAT_PNG)]\n"
                 "f.save()\n",
                 Made("a.m4a"), CoverPath()}));
    const std::string copy = CopyOf("a.m4a");
    EXPECT_EQ(DifferenceOf(copy), "");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InPicture(copy))), "the item covr");
    EXPECT_EQ(DifferenceOf(Spoiled(copy, InTitle(copy))), "the item \xC2\xA9nam");
}

}  // namespace
}  // namespace tavelin
