// Runs of tavelin-cli ended by a signal in the middle of a copy, into an ordinary folder and
// into a FAT file system, where copies are written under a hidden temporary name. (A pipe
// listed as a source is refused now, so the copy is held by a preloaded library.)
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;

constexpr const char* kSourceName = "큰 노래.wav";
constexpr const char* kCopyName = "Keun NoRae.wav";
constexpr std::size_t kSourceSize = 1 << 20;
constexpr const char* kCopyDelay = "TAVELIN_TEST_COPY_DELAY_MS=1500";

std::vector<std::string> EntriesIn(const std::filesystem::path& folder) { return CopiesIn(folder); }

class InterruptedRunTest : public testing::TestWithParam<int> {
  protected:
    // Starts a run whose copy is held in the middle (tests/slow_copy.cpp, preloaded) and
    // returns once the copy is under way, its temporary file made.
    pid_t StartCopy(const std::filesystem::path& out, const std::string& next_file = "") {
        WriteFile(dir_ / kSourceName, std::string(kSourceSize, 'a'));
        std::vector<std::string> args = {"convert", "--out", out.string(),
                                         (dir_ / kSourceName).string()};
        if (!next_file.empty()) args.push_back(next_file);
        const auto mark = dir_ / "copying";
        const pid_t run = StartCli(args, {"LC_ALL=C.UTF-8", "LD_PRELOAD=" TAVELIN_SLOW_COPY_PATH,
                                          "TAVELIN_TEST_COPY_MARK=" + mark.string(), kCopyDelay,
                                          // A sanitizer build's runtime is not the first library then.
                                          "ASAN_OPTIONS=verify_asan_link_order=0"});
        for (int waited = 0; !std::filesystem::exists(mark) && waited < 1000; ++waited) {
            usleep(10'000);
        }
        EXPECT_TRUE(std::filesystem::exists(mark));
        return run;
    }

    static int Finish(pid_t run) {
        int status = 0;
        waitpid(run, &status, 0);
        return status;
    }

    void InterruptCopy(const std::filesystem::path& out, int signal_number) {
        const pid_t run = StartCopy(out);
        kill(run, signal_number);
        const int status = Finish(run);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    }

    // The run after, without a hold, copies whole.
    void RunAgain(const std::filesystem::path& out) {
        const std::string content(3 * kSourceSize, 'b');
        WriteFile(dir_ / kSourceName, content);
        const CliResult result =
            RunCli({"convert", "--out", out.string(), (dir_ / kSourceName).string()});
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        EXPECT_EQ(ReadFile(out / kCopyName), content);
        EXPECT_EQ(EntriesIn(out), std::vector<std::string>{kCopyName});
    }

    TempDir dir_;
};

TEST_P(InterruptedRunTest, LeavesNothingInAnOrdinaryFolder) {
    const auto out = dir_ / "out";
    std::filesystem::create_directory(out);
    InterruptCopy(out, GetParam());
    EXPECT_TRUE(EntriesIn(out).empty());
    RunAgain(out);
}

// A copy made again for a source that changed takes its place in one step: a run ended in the
// middle leaves the old copy whole, and the next one makes the new.
TEST_P(InterruptedRunTest, AnUpdateEndedMidCopyLeavesTheOldCopyWhole) {
    const auto out = dir_ / "out";
    const std::string old_content(kSourceSize, 'z');
    WriteFile(dir_ / kSourceName, old_content);
    std::filesystem::last_write_time(
        dir_ / kSourceName,
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(100));
    ASSERT_EQ(RunCli({"convert", "--out", out.string(), (dir_ / kSourceName).string()}).exit_code,
              0);
    InterruptCopy(out, GetParam());  // the source rewritten: the same size, now
    EXPECT_EQ(ReadFile(out / kCopyName), old_content);
    EXPECT_EQ(EntriesIn(out), std::vector<std::string>{kCopyName});
    const CliResult again =
        RunCli({"convert", "--out", out.string(), (dir_ / kSourceName).string()});
    EXPECT_THAT(again.out, testing::HasSubstr("0 copied, 1 updated, 0 failed"));
    EXPECT_EQ(ReadFile(out / kCopyName), std::string(kSourceSize, 'a'));
    EXPECT_EQ(EntriesIn(out), std::vector<std::string>{kCopyName});
}

TEST_P(InterruptedRunTest, OnFatLeavesNothingButAfterSigkillWhatTheNextRunRemoves) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    FatMount fat(dir_);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    InterruptCopy(fat.path(), GetParam());
    const std::vector<std::string> left = EntriesIn(fat.path());
    if (GetParam() == SIGKILL) {
        // Nothing can run at SIGKILL: the hidden temporary file stays, never the copy's name.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with(".tavelin-") && left[0].ends_with(".part")) << left[0];
    } else {
        EXPECT_TRUE(left.empty()) << left[0];
    }
    RunAgain(fat.path());
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRunTest, testing::Values(SIGKILL, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal_info) {
                             return std::string(sigabbrev_np(signal_info.param));
                         });

using CtrlCTest = InterruptedRunTest;

// The first Ctrl+C lets the file in hand end whole, then the run ends with its summary.
TEST_F(CtrlCTest, FirstEndsTheRunAfterTheFileInHand) {
    const auto out = dir_ / "out";
    WriteFile(dir_ / "다음.txt", "next");
    const pid_t run = StartCopy(out, (dir_ / "다음.txt").string());
    kill(run, SIGINT);
    const int status = Finish(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadFile(out / kCopyName), std::string(kSourceSize, 'a'));
    EXPECT_EQ(EntriesIn(out), std::vector<std::string>{kCopyName});
}

// A second one ends it at once, and nothing is left.
TEST_F(CtrlCTest, SecondEndsTheRunAtOnce) {
    const auto out = dir_ / "out";
    const pid_t run = StartCopy(out);
    // Signals sent together may arrive as one: send until the run ends.
    int status = 0;
    while (waitpid(run, &status, WNOHANG) == 0) {
        kill(run, SIGINT);
        usleep(10'000);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(EntriesIn(out).empty());
}

}  // namespace
}  // namespace tavelin
