// Playlists of a run name the copies: their entries are rewritten, everything else kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/playlists.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Checks the paths between copies, first by calling RelativePath and PlainPath, then through whole
// convert runs. The fixture keeps a library and an output folder side by side in one temporary
// folder; its tests write songs and playlists, convert them and compare the copied playlists byte
// for byte.
TEST(PlaylistPaths, FromOneCopyToAnother) {
    struct Case {
        const char* from;
        const char* target;
        const char* relative;
    };
    // The first path is a folder, not the playlist in it. In the fourth case only /out is shared:
    // two steps up leave b and a, then c/d.mp3 leads down.
    const Case cases[] = {
        {"/out/lib", "/out/lib/Bom.mp3", "Bom.mp3"},
        {"/out/lib", "/out/lib/GaSu/Bom.mp3", "GaSu/Bom.mp3"},
        {"/out/lib/GaSu", "/out/lib/Bom.mp3", "../Bom.mp3"},
        {"/out/a/b", "/out/c/d.mp3", "../../c/d.mp3"},
        {"/out", "/out/a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativePath(c.from, c.target), c.relative) << c.from << " " << c.target;
    }
    EXPECT_EQ(PlainPath("/a/./b/../c//d"), "/a/c/d");
}

class PlaylistTest : public testing::Test {
  protected:
    PlaylistTest() { fs::create_directories(library() / Utf8Path("가수")); }
    fs::path library() const { return dir_ / "library"; }
    fs::path out() const { return dir_ / "out"; }
    // Calls within a test share one output folder, so a second call is a rerun over the first
    // one's copies.
    CliResult Convert(std::vector<std::string> options = {}) {
        std::vector<std::string> args = {"convert", "--out", out().string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(library().string());
        return RunCli(args);
    }
    TempDir dir_;
};

// The entries point at the copies, in the encoding and with the separators the playlist had;
// comments, URLs and the line ends stay; entries outside the run stay, counted.
TEST_F(PlaylistTest, EntriesNameTheCopies) {
    WriteFile(library() / Utf8Path("가수/봄.mp3"), "spring");
    WriteFile(library() / Utf8Path("가수/가을 노래.mp3"), "autumn");
    WriteFile(library() / Utf8Path("목록.m3u8"),
              "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,봄\r\n가수/봄.mp3\r\nhttp://radio/봄.mp3\r\n"
              "../elsewhere/노래.mp3\r\n");
    // The copy keeps the backslashes and the missing last line end, but loses the leading dot and
    // its separator.
    WriteFile(library() / Utf8Path("옛날.m3u"), Cp949("가수\\가을 노래.mp3\n.\\가수\\봄.mp3"));
    // An absolute entry for a song in the playlist's own folder: in the copy it shrinks to
    // Bom.mp3.
    WriteFile(library() / Utf8Path("가수/온.m3u"),
              (library() / Utf8Path("가수/봄.mp3")).string() + "\n");
    const CliResult run = Convert();
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("5 copied, 0 failed"));
    // Only the entry under elsewhere is counted; the URL is kept without counting.
    EXPECT_THAT(run.out,
                HasSubstr("목록.m3u8: entries that name no file of the run, kept as they were: 1"));
    EXPECT_EQ(ReadFile(out() / "library" / "MokRok.m3u8"),
              "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,봄\r\nGaSu/Bom.mp3\r\nhttp://radio/봄.mp3\r\n"
              "../elsewhere/노래.mp3\r\n");
    EXPECT_EQ(ReadFile(out() / "library" / "YesNal.m3u"), "GaSu\\GaEul NoRae.mp3\nGaSu\\Bom.mp3");
    EXPECT_EQ(ReadFile(out() / "library" / "GaSu" / "On.m3u"), "Bom.mp3\n");
}

// A style change renames the copies: the playlist's copy is made again with the new names.
TEST_F(PlaylistTest, FollowsTheCopiesOnARerun) {
    WriteFile(library() / Utf8Path("가수/봄.mp3"), "spring");
    WriteFile(library() / "list.m3u", "가수/봄.mp3\n");
    ASSERT_THAT(Convert().out, HasSubstr("2 copied, 0 failed"));
    EXPECT_THAT(Convert().out, HasSubstr("0 copied, 2 already there, 0 failed"));
    // The dry run must write nothing, or the real run after it would not still find one file to
    // copy and one to update.
    const CliResult dry = Convert({"--style", "0", "--dry-run"});
    EXPECT_THAT(dry.out,
                HasSubstr((out() / "library" / "list.m3u").string() + "  (changed, made again)"));
    const CliResult renamed = Convert({"--style", "0"});
    // The song gets a new path, gasu/bom.mp3, and counts as copied; list.m3u keeps its name, so
    // its copy counts as updated.
    EXPECT_THAT(renamed.out, HasSubstr("1 copied, 1 updated, 0 failed"));
    EXPECT_EQ(ReadFile(out() / "library" / "list.m3u"), "gasu/bom.mp3\n");
}

}  // namespace
}  // namespace tavelin
