// M4A files as other programs lay them out, and as they are damaged: bytes after the last
// atom, QuickTime's zero word after a user-data list, an empty meta atom, atoms of size 0
// (to the end) and atoms whose sizes hide a track's tables. Made by ffmpeg, changed byte by
// byte, converted: the copy decodes to the same samples, or there is no copy and a line says
// why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "tests/support/convert_file.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/source_files.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::Contains;
using testing::HasSubstr;

constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void PutBe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Where the atom at the end of a path of types starts (its size field), found with 32-bit
// sizes; the path's atoms before it are the ones that hold it.
std::optional<std::size_t> AtomAt(const std::string& file, const std::vector<std::string>& path) {
    std::size_t begin = 0, end = file.size();
    std::optional<std::size_t> found;
    for (const std::string& type : path) {
        found.reset();
        for (std::size_t at = begin; at + 8 <= end; at += Be32(file, at)) {
            if (Be32(file, at) < 8) return std::nullopt;
            if (file.compare(at + 4, 4, type) == 0) {
                found = at;
                break;
            }
        }
        if (!found) return std::nullopt;
        begin = *found + 8 + (type == "meta" ? 4 : 0);
        end = *found + Be32(file, *found);
    }
    return found;
}

// Puts bytes at the end of the atom at the path's end, each atom on the path growing by them.
void AppendInside(std::string& file, const std::vector<std::string>& path, const std::string& bytes) {
    const std::size_t end = *AtomAt(file, path) + Be32(file, *AtomAt(file, path));
    for (std::size_t depth = 1; depth <= path.size(); ++depth) {
        const std::vector<std::string> upper(path.begin(),
                                             path.begin() + static_cast<std::ptrdiff_t>(depth));
        const std::size_t at = *AtomAt(file, upper);
        PutBe32(file, at, Be32(file, at) + static_cast<std::uint32_t>(bytes.size()));
    }
    file.insert(end, bytes);
}

class Mp4LayoutsTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        WriteFile(dir_ / "tone.wav", WavFile());
        std::filesystem::create_directory(dir_ / "out");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            EXPECT_TRUE(sources_.Untouched());
        }
    }

    // An M4A by ffmpeg, its movie atom after the media or, faststart, before it.
    std::string Made(const std::string& title, bool faststart) {
        const auto made = dir_ / (faststart ? "first.m4a" : "last.m4a");
        std::vector<std::string> args{"/usr/bin/ffmpeg", "-y", "-loglevel", "error", "-i",
                                      (dir_ / "tone.wav").string(), "-c:a", "aac", "-metadata",
                                      "title=" + title};
        if (faststart) args.insert(args.end(), {"-movflags", "+faststart"});
        args.push_back(made.string());
        EXPECT_TRUE(RunTool(args));
        return ReadFile(made);
    }

    // Converts content listed as name; true when a copy was made (then its bytes in *copy).
    bool Convert(const std::string& name, const std::string& content, std::string* copy = nullptr) {
        captured_.lines.clear();
        const std::string source = sources_.Add(name, content);
        const bool made = ConvertFile(source, Cp949Path(dir_ / "out"), false, true, kCaps,
                                      captured_.log);
        if (made && copy != nullptr) *copy = ReadFile(dir_ / "out" / name);
        return made;
    }

    // The title ffmpeg reads in a file (written first when content is given).
    std::string FfmpegTitle(const std::filesystem::path& file, const std::string& content = "") {
        const auto path = content.empty() ? file : dir_ / "probe-title.m4a";
        if (!content.empty()) WriteFile(path, content);
        return RunCliAt("/usr/bin/ffprobe", {"-loglevel", "error", "-show_entries",
                                             "format_tags=title", "-of", "default=nw=1:nk=1",
                                             path.string()})
            .out;
    }

    std::string Digest(const std::string& content) {
        WriteFile(dir_ / "probe.m4a", content);
        return DecodedAudioDigest(dir_ / "probe.m4a");
    }

    TempDir dir_;
    SourceFiles sources_{dir_};
    CapturedLog captured_;
};

// A few bytes after the last atom, as some programs leave them: readers pass over them.
TEST_F(Mp4LayoutsTest, BytesAfterTheLastAtom) {
    for (const bool faststart : {false, true}) {
        for (const std::size_t extra : {3u, 7u}) {
            const std::string content = Made("봄날", faststart) + std::string(extra, '\0');
            const std::string name = "trailing-zeros-" + std::to_string(extra) + ".m4a";
            std::string copy;
            ASSERT_TRUE(Convert(name, content, &copy)) << name;
            EXPECT_THAT(captured_.lines, Contains("m4a tag ©nam : 봄날 --> BomNal")) << name;
            EXPECT_TRUE(copy.ends_with(std::string(extra, '\0')));
            EXPECT_EQ(Digest(copy), Digest(content));
            std::filesystem::remove(dir_ / "out" / name);
        }
    }
}

// QuickTime allows a 32-bit zero after the atoms of a user-data list; ffmpeg reads it (TagLib
// 1.13 and mutagen do not).
TEST_F(Mp4LayoutsTest, UserDataListEndingInAZeroWord) {
    std::string content = Made("봄날", false);
    AppendInside(content, {"moov", "udta"}, "\0\0\0\0"s);
    ASSERT_EQ(FfmpegTitle(dir_ / "sources" / "udta-terminator.m4a", content), "봄날\n");
    std::string copy;
    ASSERT_TRUE(Convert("udta-terminator.m4a", content, &copy));
    EXPECT_THAT(captured_.lines, Contains("m4a tag ©nam : 봄날 --> BomNal"));
    EXPECT_EQ(FfmpegTitle(dir_ / "out" / "udta-terminator.m4a"), "BomNal\n");
    EXPECT_EQ(Digest(copy), Digest(content));
}

// An empty meta atom (no version, no children) ends the movie atom: nothing to read past it.
TEST_F(Mp4LayoutsTest, EmptyMetaAtomAtTheEndOfTheMovie) {
    std::string content = Made("봄날", false);
    content.replace(*AtomAt(content, {"moov", "udta"}) + 4, 4, "free");
    AppendInside(content, {"moov"}, "\0\0\0\x10udta\0\0\0\x08meta"s);
    std::string copy;
    ASSERT_TRUE(Convert("empty-meta.m4a", content, &copy));
    EXPECT_EQ(copy, content);
}

// A free atom after the movie atom of size 0 runs to the end of the file, over the media: it
// gives no room, or the media would move under its chunk offsets.
TEST_F(Mp4LayoutsTest, FreeAtomOfSizeZeroOverTheMedia) {
    std::string content = Made("닭", true);
    const auto free = AtomAt(content, {"free"});
    ASSERT_TRUE(free && *free > *AtomAt(content, {"moov"}));
    PutBe32(content, *free, 0);
    ASSERT_FALSE(Digest(content).empty());
    std::string copy;
    if (Convert("free-to-the-end.m4a", content, &copy)) {
        EXPECT_EQ(Digest(copy), Digest(content));
    } else {
        EXPECT_THAT(captured_.lines, Contains(HasSubstr("CopyFile() not done")));
    }
}

// A movie atom of size 0 runs to the end of the file, before the media too, holding it then.
TEST_F(Mp4LayoutsTest, MovieAtomOfSizeZero) {
    for (const bool faststart : {false, true}) {
        std::string content = Made("닭", faststart);
        PutBe32(content, *AtomAt(content, {"moov"}), 0);
        const std::string name = faststart ? "moov-first-to-the-end.m4a" : "moov-to-the-end.m4a";
        ASSERT_FALSE(Digest(content).empty()) << name;
        std::string copy;
        if (Convert(name, content, &copy)) {
            EXPECT_EQ(Digest(copy), Digest(content)) << name;
        } else {
            EXPECT_THAT(captured_.lines, Contains(HasSubstr("CopyFile() not done"))) << name;
        }
        if (!faststart) {
            EXPECT_THAT(captured_.lines, Contains("m4a tag ©nam : 닭 --> Dalk"));
        }
    }
}

// Sizes that hide a track's sample tables from a walk down mdia > minf > stbl, while ffmpeg,
// which takes a known atom wherever it stands, still finds them: the chunk offsets cannot all
// be found, so the media must not move.
TEST_F(Mp4LayoutsTest, SizesThatHideTheSampleTables) {
    const std::vector<std::vector<std::string>> grown = {
        {"moov", "trak", "edts"},                  // swallows mdia
        {"moov", "trak", "mdia", "minf", "dinf"},  // swallows stbl
    };
    for (const auto& path : grown) {
        std::string content = Made("닭", true);
        const std::size_t at = *AtomAt(content, path);
        const std::vector<std::string> parent(path.begin(), path.end() - 1);
        const std::size_t parent_end = *AtomAt(content, parent) + Be32(content, *AtomAt(content, parent));
        PutBe32(content, at, static_cast<std::uint32_t>(parent_end - at));
        const std::string name = path.back() + "-hides-the-tables.m4a";
        ASSERT_FALSE(Digest(content).empty()) << name;
        std::string copy;
        if (Convert(name, content, &copy)) {
            EXPECT_EQ(Digest(copy), Digest(content)) << name;
        } else {
            EXPECT_THAT(captured_.lines, Contains(HasSubstr("CopyFile() not done"))) << name;
        }
    }
}

}  // namespace
}  // namespace tavelin
