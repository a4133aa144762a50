// Output folders changed under a run by another program: a run is held in the middle of a
// copy (tests/slow_copy.cpp, preloaded) while the test puts a link where a folder was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;
namespace fs = std::filesystem;

constexpr std::size_t kHeldSize = 100'000;  // the copy of a source this large is held
constexpr const char* kFolderReplaced = "its output folder was replaced during the run";

std::vector<std::string> EntriesIn(const fs::path& folder) { return CopiesIn(folder); }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class HeldFoldersTest : public testing::Test {
  protected:
    HeldFoldersTest() { fs::create_directory(elsewhere()); }

    // Runs tavelin-cli; once it is in the middle of the copy of a source of kHeldSize bytes,
    // change() runs.
    CliResult RunChangedMidway(const std::vector<std::string>& args,
                               const std::function<void()>& change) {
        const fs::path mark = dir_ / "copying";
        const CliResult result = RunCliHeldMidCopy(args, kHeldSize, mark, change);
        EXPECT_TRUE(fs::exists(mark));
        return result;
    }

    // Puts a link to elsewhere() where folder was, the folder itself moved to moved_to.
    void ReplaceByLink(const fs::path& folder, const fs::path& moved_to) {
        fs::rename(folder, moved_to);
        fs::create_directory_symlink(elsewhere(), folder);
    }

    fs::path elsewhere() const { return dir_ / "elsewhere"; }

    TempDir dir_;
};

// 노래/ 가.txt (small), 나.txt (held), 다.txt, 라/ 마.txt; NoRae is replaced while 나.txt
// is copied.
TEST_F(HeldFoldersTest, OutputSubFolderReplacedByALinkTakesNoCopy) {
    const fs::path tree = dir_ / "노래";
    fs::create_directories(tree / "라");
    WriteFile(tree / "가.txt", "first");
    WriteFile(tree / "나.txt", std::string(kHeldSize, 'b'));
    WriteFile(tree / "다.txt", "third");
    WriteFile(tree / "라" / "마.txt", "fifth");
    const fs::path out = dir_ / "out";
    const CliResult result = RunChangedMidway({"convert", "--out", out.string(), tree.string()},
                                              [&] { ReplaceByLink(out / "NoRae", out / "Old"); });
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("1 copied, 4 failed"));
    // 나.txt, 다.txt, the folder 라 and 마.txt.
    EXPECT_EQ(Count(result.out, kFolderReplaced), 4u) << result.out;
    EXPECT_THAT(result.out,
                HasSubstr("CopyFile() not done: the output folder was replaced during the run"));
    EXPECT_TRUE(EntriesIn(elsewhere()).empty());
    EXPECT_THAT(EntriesIn(out / "Old"), testing::ElementsAre("Ga.txt"));
    EXPECT_EQ(ReadFile(out / "Old" / "Ga.txt"), "first");
}

TEST_F(HeldFoldersTest, OutputFolderReplacedByALinkTakesNoCopy) {
    WriteFile(dir_ / "가.txt", "first");
    WriteFile(dir_ / "나.txt", std::string(kHeldSize, 'b'));
    WriteFile(dir_ / "다.txt", "third");
    const fs::path out = dir_ / "out";
    const CliResult result =
        RunChangedMidway({"convert", "--out", out.string(), (dir_ / "가.txt").string(),
                          (dir_ / "나.txt").string(), (dir_ / "다.txt").string()},
                         [&] { ReplaceByLink(out, dir_ / "old out"); });
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("1 copied, 2 failed"));
    EXPECT_EQ(Count(result.out, kFolderReplaced), 2u) << result.out;
    EXPECT_TRUE(EntriesIn(elsewhere()).empty());
    EXPECT_THAT(EntriesIn(dir_ / "old out"), testing::ElementsAre("Ga.txt"));
}

// A file of a tree is read as the file the tree held: a link put in its place (to a file the
// user would never copy) fails.
TEST_F(HeldFoldersTest, FileOfATreeReplacedByALinkIsNotFollowed) {
    const fs::path tree = dir_ / "노래";
    fs::create_directories(tree);
    WriteFile(tree / "가.txt", std::string(kHeldSize, 'a'));
    WriteFile(tree / "나.txt", "second");
    WriteFile(dir_ / "secret.txt", "secret");
    const fs::path out = dir_ / "out";
    const CliResult result =
        RunChangedMidway({"convert", "--out", out.string(), tree.string()}, [&] {
            fs::remove(tree / "나.txt");
            fs::create_symlink(dir_ / "secret.txt", tree / "나.txt");
        });
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("1 copied, 1 failed"));
    EXPECT_THAT(result.out, HasSubstr("나.txt — a link took its place after its folder was read"));
    EXPECT_THAT(EntriesIn(out / "NoRae"), testing::ElementsAre("Ga.txt"));
}

// A link standing at an output sub-folder's name before the run is not followed either; the
// output folder the user chose may be a link.
TEST_F(HeldFoldersTest, LinkWhereAnOutputSubFolderGoesIsRefused) {
    const fs::path tree = dir_ / "노래";
    fs::create_directories(tree);
    WriteFile(tree / "가.txt", "first");
    fs::create_directory(dir_ / "out");
    fs::create_directory_symlink(dir_ / "out", dir_ / "chosen");
    fs::create_directory_symlink(elsewhere(), dir_ / "out" / "NoRae");
    const CliResult result =
        RunCli({"convert", "--out", (dir_ / "chosen").string(), tree.string()});
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("0 copied, 2 failed"));
    EXPECT_EQ(Count(result.out, "a link stands where its output folder goes"), 2u) << result.out;
    EXPECT_TRUE(EntriesIn(elsewhere()).empty());

    fs::remove(dir_ / "out" / "NoRae");
    EXPECT_EQ(RunCli({"convert", "--out", (dir_ / "chosen").string(), tree.string()}).exit_code, 0);
    EXPECT_EQ(ReadFile(dir_ / "out" / "NoRae" / "Ga.txt"), "first");
}

}  // namespace
}  // namespace tavelin
