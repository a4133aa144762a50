// Runs of tavelin-cli ended by a signal in the middle of a copy, into an ordinary folder and
// into a FAT file system, where copies are written under a hidden temporary name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/cli_runner.h"
#include "tests/fat_mount.h"
#include "tests/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;

constexpr const char* kSourceName = "큰 노래.wav";
constexpr const char* kCopyName = "Keun NoRae.wav";
constexpr std::size_t kChunk = 1 << 16;  // a pipe's capacity
constexpr int kChunksBeforeTheSignal = 16;

std::vector<std::string> EntriesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class InterruptedRunTest : public testing::TestWithParam<int> {
  protected:
    // Starts a run whose source is a pipe and feeds it until the copy is well under way:
    // each write returns only when the run has read all but the last chunk. Then the signal.
    void InterruptCopy(const std::filesystem::path& out, int signal_number) {
        const auto source = dir_ / kSourceName;
        ASSERT_EQ(mkfifo(source.c_str(), 0644), 0);
        const pid_t run = StartCli({"convert", "--out", out.string(), source.string()});
        const int pipe = open(source.c_str(), O_WRONLY);  // waits for the run to open it
        ASSERT_GE(pipe, 0);
        const std::string chunk(kChunk, 'a');
        for (int i = 0; i < kChunksBeforeTheSignal; ++i) {
            ASSERT_EQ(write(pipe, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        }
        kill(run, signal_number);
        int status = 0;
        waitpid(run, &status, 0);
        close(pipe);
        std::filesystem::remove(source);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    }

    // The run after: the same name, now a whole file, copies whole.
    void RunAgain(const std::filesystem::path& out) {
        const std::string content(3 * kChunk * kChunksBeforeTheSignal, 'b');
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

TEST_P(InterruptedRunTest, OnFatLeavesNothingButAfterSigkillWhatTheNextRunRemoves) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    FatMount fat(dir_);
    ASSERT_TRUE(fat.mounted());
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

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRunTest,
                         testing::Values(SIGKILL, SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal_info) {
                             return std::string(sigabbrev_np(signal_info.param));
                         });

}  // namespace
}  // namespace tavelin
