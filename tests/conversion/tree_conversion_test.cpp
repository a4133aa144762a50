// Listed folders convert as trees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "conversion/conversion_run.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/support/run_entries.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
namespace fs = std::filesystem;

// 음악/
//   가수/
//     韓國 노래/ 가사.txt, 봄.mp3
//     고리 -> ..            a loop, were links to folders followed
//     링크.txt -> 韓國 노래/가사.txt
//   비밀/ 숨은.txt         unreadable
//   하나.txt               its copy exists already
class TreeConversionTest : public testing::Test {
  protected:
    TreeConversionTest() {
        fs::permissions(dir_.path(), fs::perms::all);  // the run may be another user's
        const fs::path songs = tree() / "가수" / "韓國 노래";
        fs::create_directories(songs);
        fs::create_directories(tree() / "비밀");
        WriteFile(songs / "가사.txt", "lyrics");
        WriteFile(songs / "봄.mp3",
                  Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(1));
        WriteFile(tree() / "비밀" / "숨은.txt", "hidden");
        WriteFile(tree() / "하나.txt", "one");
        // The target is relative to 가수, so it leads back to 음악 and would make the walk endless.
        fs::create_directory_symlink("..", tree() / "가수" / "고리");
        fs::create_symlink("韓國 노래/가사.txt", tree() / "가수" / "링크.txt");
        // Comes after the file inside is written, since without permissions an ordinary user could
        // no longer create it.
        fs::permissions(tree() / "비밀", fs::perms::none);
        fs::create_directories(out() / "EumAk");
        // Its text differs from that of the source 하나.txt, so a test can tell an overwritten copy
        // from one left alone.
        WriteFile(out() / "EumAk" / "HaNa.txt", "an older copy");
        // The unprivileged run must be able to create entries in both folders that exist
        // beforehand. Deeper folders it makes itself.
        fs::permissions(out(), fs::perms::all);
        fs::permissions(out() / "EumAk", fs::perms::all);
    }

    fs::path tree() const { return dir_ / "src" / "음악"; }
    fs::path out() const { return dir_ / "out"; }

    // Runs the conversion of the tree as an unprivileged user (for whom 비밀 is unreadable
    // even where the tests run as root) and returns its log lines and summary.
    std::vector<std::string> Run() {
        // The lines come back through a file, so nothing depends on the callback sharing memory
        // with the test.
        const fs::path log_file = dir_ / "log.txt";
        const bool ran = RunUnprivileged([&] {
            COptions options;
            options.OutDir = Utf8ToUtf16(out().string());
            CapturedLog captured;
            const RunSummary summary = RunEntries({Cp949Path(tree())}, options, captured.log);
            std::ofstream file(log_file);
            for (const std::string& line : captured.lines) file << line << '\n';
            // Written after the log, so the counts and then the failures are the last lines that
            // Run returns. Tests find the counts by their distance from the end.
            for (const LogEntry& entry :
                 SummaryLines(summary, Language::kEnglish, FrontEnd::kCommandLine)) {
                file << Utf8(entry.line) << '\n';
            }
            return true;
        });
        // An EXPECT because ASSERT macros cannot be used in a function that returns a value. After
        // a failure, the lines are whatever reached the file.
        EXPECT_TRUE(ran);
        std::vector<std::string> lines;
        std::ifstream file(log_file);
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        // Keeps a later call that fails early from returning this run's lines.
        fs::remove(log_file);
        return lines;
    }

    TempDir dir_;
};

TEST_F(TreeConversionTest, MirrorsTheTreeWithRomanizedNames) {
    // ElementsAre fixes the order as well: the contents of a folder follow its own line before its
    // next sibling. The three copied are 가사.txt, 봄.mp3 and 링크.txt. 하나.txt is the one already
    // there, and 비밀 the one that failed.
    EXPECT_THAT(
        Run(),
        ElementsAre(
            "음악 --> EumAk", "가수 --> GaSu", "韓國 노래 --> HanGuk NoRae",
            "가사.txt --> GaSa.txt", "봄.mp3 --> Bom.mp3", "mp3 ID3V2 tag TIT2 : 봄 --> Bom",
            "고리: a link to a folder, not followed", "링크.txt --> RingKeu.txt", "비밀 --> BiMil",
            "ReadFolder() failed with error 13: Permission denied", "하나.txt --> HaNa.txt",
            "CopyFile() failed with error 17: File exists", "3 copied, 1 already there, 1 failed",
            "Failed: " + (tree() / "비밀").string() + " — no permission to read it (error 13)"));
    const fs::path songs = out() / "EumAk" / "GaSu" / "HanGuk NoRae";
    EXPECT_EQ(ReadFile(songs / "GaSa.txt"), "lyrics");
    EXPECT_EQ(ReadId3v2(ReadFile(songs / "Bom.mp3"))->Find("TIT2")->data, Latin1Text("Bom"));
    // A link to a file is copied as a regular file with the contents of its target, so the copy
    // does not depend on the source tree.
    EXPECT_EQ(ReadFile(out() / "EumAk" / "GaSu" / "RingKeu.txt"), "lyrics");
    EXPECT_FALSE(fs::is_symlink(out() / "EumAk" / "GaSu" / "RingKeu.txt"));
    EXPECT_EQ(ReadFile(out() / "EumAk" / "HaNa.txt"), "an older copy");
    // The unreadable folder gets its log line but leaves no empty folder behind, and the link to a
    // folder leaves nothing under its romanized name.
    EXPECT_FALSE(fs::exists(out() / "EumAk" / "BiMil"));
    EXPECT_FALSE(fs::exists(out() / "EumAk" / "GaSu" / "GoRi"));
}

TEST_F(TreeConversionTest, SecondRunUsesTheFoldersAndReportsEveryCopy) {
    Run();
    const std::vector<std::string> lines = Run();
    // Four files meet an existing copy: the three made by the first run and the older HaNa.txt.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "CopyFile() failed with error 17: File exists"), 4);
    // The unreadable folder fails again and its line comes last, so the counts are the line before
    // it.
    EXPECT_EQ(lines.at(lines.size() - 2), "0 copied, 4 already there, 1 failed");
}

// A dry run logs what the run would log, tag lines too, each step followed by its target.
TEST_F(TreeConversionTest, DryRunWritesNothingAndMarksWhatExists) {
    // The command line runs as the user of the tests, not through RunUnprivileged. Opening the
    // folder gives the same output for root and for an ordinary user, and brings 숨은.txt into the
    // plan.
    fs::permissions(tree() / "비밀", fs::perms::owner_all);
    const CliResult result =
        RunCli({"convert", "--dry-run", "--out", out().string(), tree().string()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string out_path = out().string();
    // Compared as one string, so indentation and order count too. Folder targets end in a slash,
    // and the two targets that exist say what would become of them: the folder is used, the file
    // not copied.
    EXPECT_EQ(result.out,
              "음악 --> EumAk\n"
              "    " +
                  out_path +
                  "/EumAk/  (exists, used)\n"
                  "가수 --> GaSu\n"
                  "    " +
                  out_path +
                  "/EumAk/GaSu/\n"
                  "韓國 노래 --> HanGuk NoRae\n"
                  "    " +
                  out_path +
                  "/EumAk/GaSu/HanGuk NoRae/\n"
                  "가사.txt --> GaSa.txt\n"
                  "    " +
                  out_path +
                  "/EumAk/GaSu/HanGuk NoRae/GaSa.txt\n"
                  "봄.mp3 --> Bom.mp3\n"
                  "mp3 ID3V2 tag TIT2 : 봄 --> Bom\n"
                  "    " +
                  out_path +
                  "/EumAk/GaSu/HanGuk NoRae/Bom.mp3\n"
                  "고리: a link to a folder, not followed\n"
                  "링크.txt --> RingKeu.txt\n"
                  "    " +
                  out_path +
                  "/EumAk/GaSu/RingKeu.txt\n"
                  "비밀 --> BiMil\n"
                  "    " +
                  out_path +
                  "/EumAk/BiMil/\n"
                  "숨은.txt --> SumEun.txt\n"
                  "    " +
                  out_path +
                  "/EumAk/BiMil/SumEun.txt\n"
                  "하나.txt --> HaNa.txt\n"
                  "CopyFile() failed with error 17: File exists\n"
                  "    " +
                  out_path + "/EumAk/HaNa.txt  (exists, not copied)\n");
    // Walks all of the output folder: only the two entries made by the constructor may be there.
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(out())) {
        entries.push_back(entry.path().lexically_relative(out()).string());
    }
    EXPECT_THAT(entries, testing::UnorderedElementsAre("EumAk", "EumAk/HaNa.txt"));
}

// An output folder inside a listed folder is not walked: its copies are made once, whether
// the folder is new or there from an earlier run, and no copy is made of a copy.
TEST(TreeConversion, OutputFolderInsideTheTreeIsNotCopiedIntoItself) {
    TempDir dir;
    const fs::path music = dir.path() / Utf8Path("음악");
    fs::create_directory(music);
    WriteFile(music / Utf8Path("가.txt"), "a");
    // Not created here, so the first pass meets a new output folder and the second one left by an
    // earlier run.
    const fs::path out = music / "out";
    COptions options;
    options.OutDir = Cp949ToUtf16(Cp949Path(out));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        CapturedLog captured;
        const RunSummary summary = RunEntries({Cp949Path(music)}, options, captured.log);
        EXPECT_THAT(captured.lines,
                    testing::Contains("out: the output folder itself, not copied into it"));
        // The first pass copies 가.txt and the second finds it there, so the sum is 1 both times. A
        // copy taken of a copy would raise it.
        EXPECT_EQ(summary.copied + summary.already_there, 1u);
        EXPECT_EQ(summary.failed, 0u);
    }
    std::size_t files = 0;
    // Counts regular files at any depth, except .tavelin-copies, which is not a copy of anything
    // in the tree.
    for (const auto& entry : fs::recursive_directory_iterator(out))
        files += entry.is_regular_file() && entry.path().filename() != ".tavelin-copies";
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(fs::exists(out / "EumAk" / "Ga.txt"));
}

// Planning and previewing a tree end early once the work is no longer wanted (the options
// window's OK, a new list): a large tree never holds them up.
TEST(TreePlanning, EndsOnceCancelled) {
    TempDir dir;
    fs::create_directories(dir / "tree");
    for (int i = 0; i < 50; ++i) WriteFile(dir / "tree" / (std::to_string(i) + ".txt"), "x");
    const std::string tree = Cp949Path(dir / "tree");
    const std::string out = Cp949Path(dir / "out");
    // One step for the folder itself and one for each of the 50 files. This is the full size that
    // the cancelled plan is measured against.
    EXPECT_EQ(PlanRun({tree}, out, true, Romanizer()).size(), 51u);

    int asked = 0;
    // Answers no ten times and yes from the eleventh call on. It holds the counter by reference,
    // so setting asked back to 0 makes it ready for another use.
    const Cancelled after_ten = [&] { return ++asked > 10; };
    const std::vector<RunStep> plan = PlanRun({tree}, out, true, Romanizer(), after_ten);
    // Allows the folder and ten files at most, which holds only while planning asks about once for
    // each step. Asking once per folder would let all 51 through.
    EXPECT_LT(plan.size(), 12u);
    // Cancelling ends the plan early but keeps the steps already made.
    EXPECT_FALSE(plan.empty());

    COptions options;
    options.OutDir = Cp949ToUtf16(out);
    // Here only files are counted, not the folder, hence 50 and not 51.
    EXPECT_EQ(PreviewEntries({tree}, options).at(0).files, 50u);
    asked = 0;
    // Ten refusals allow ten files at most. Even a cancelled preview must return an item for the
    // entry, or at(0) would throw.
    EXPECT_LT(PreviewEntries({tree}, options, after_ten).at(0).files, 11u);
}

}  // namespace
}  // namespace tavelin
