// Every read a conversion makes can fail: files larger than the tag steps' read-ahead, as the
// taggers and encoders lay them out, converted once for each of their reads with that read
// made to fail (strace). A run either makes the clean run's copy or fails the file with a
// line; it never ends by a signal, and never publishes a copy that is not the clean one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "tests/support/audio_files.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;
namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";
const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"};

// Adds a cover of 90 KB as mutagen lays it out (see the script).
const std::string kAddCover = std::string(TAVELIN_FIXTURES) + "/../robustness/add_cover.py";

class ReadFaultsTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is missing";
        WriteFile(dir_ / "tone.wav", WavFile(1));
        WriteFile(dir_ / "cover.png", LargePng(90'000));
        fs::create_directory(dir_ / "src");
    }

    // The file an encoder makes of the tone, with the cover and a Korean title.
    fs::path Made(const std::string& name, const std::vector<std::string>& encode) {
        const fs::path made = dir_ / "src" / name;
        std::vector<std::string> args = encode;
        for (std::string& arg : args) {
            if (arg == "IN") arg = (dir_ / "tone.wav").string();
            if (arg == "OUT") arg = made.string();
        }
        EXPECT_TRUE(RunTool(args)) << name;
        EXPECT_TRUE(
            RunTool({"/usr/bin/python3", kAddCover, made.string(), (dir_ / "cover.png").string()}))
            << name;
        return made;
    }

    // A run into out, its reads traced into trace or made to fail at the read numbered when.
    CliResult Convert(const fs::path& source, const fs::path& out,
                      const std::vector<std::string>& trace) {
        fs::remove_all(out);
        std::vector<std::string> args = {"-f", "-qq"};
        args.insert(args.end(), trace.begin(), trace.end());
        args.insert(args.end(),
                    {TAVELIN_CLI_PATH, "convert", "--out", out.string(), source.string()});
        return RunCliAt(kStrace, args, "", kEnvironment);
    }

    // The numbers, among the reads by offset a clean run makes, of those the program makes
    // itself: the loader's reads of libraries (iconv's among them, loaded at their first use)
    // are left out.
    std::vector<int> OwnReads(const fs::path& source) {
        const fs::path trace = dir_ / "trace";
        Convert(source, dir_ / "counted", {"-y", "-o", trace.string(), "-e", "trace=pread64"});
        std::ifstream file(trace);
        std::vector<int> own;
        int number = 0;
        for (std::string line; std::getline(file, line);) {
            if (line.find("pread64(") == std::string::npos) continue;
            ++number;
            if (!std::regex_search(line, std::regex(R"(pread64\(\d+<[^>]*\.so[.>0-9])"))) {
                own.push_back(number);
            }
        }
        return own;
    }

    TempDir dir_;
};

TEST_F(ReadFaultsTest, EveryReadThatFailsFailsTheFileOrLeavesTheCopyWhole) {
    const std::vector<fs::path> sources = {
        Made("봄날.ogg", {"/usr/bin/oggenc", "-Q", "-o", "OUT", "IN"}),
        Made("봄날.m4a",
             {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "aac", "OUT"}),
        Made("봄날.flac", {"/usr/bin/flac", "-s", "-o", "OUT", "IN"}),
        Made("봄날.mp3", {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "libmp3lame",
                          "-id3v2_version", "0", "OUT"}),
    };
    for (const fs::path& source : sources) {
        const std::string name = source.filename().string();
        SCOPED_TRACE(name);
        const std::string copy_name = "BomNal" + source.extension().string();
        const CliResult clean = Convert(source, dir_ / "clean", {"-o", "/dev/null"});
        ASSERT_EQ(clean.exit_code, 0) << clean.out;
        ASSERT_THAT(clean.out, testing::Not(HasSubstr("kept as they were"))) << clean.out;
        const std::string expected = ReadFile(dir_ / "clean" / copy_name);
        const std::vector<int> reads = OwnReads(source);
        EXPECT_GE(reads.size(), 3u);
        for (const int when : reads) {
            SCOPED_TRACE("read number " + std::to_string(when));
            const fs::path out = dir_ / "out";
            const CliResult run =
                Convert(source, out,
                        {"-o", "/dev/null", "-e", "trace=pread64", "-e",
                         "inject=pread64:error=EIO:when=" + std::to_string(when)});
            ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << run.out;
            if (fs::exists(out / copy_name)) {
                EXPECT_TRUE(ReadFile(out / copy_name) == expected) << run.out;
                EXPECT_THAT(run.out, HasSubstr("1 copied, 0 failed"));
            } else {
                EXPECT_EQ(run.exit_code, 1) << run.out;
                EXPECT_THAT(run.out, HasSubstr("0 copied, 1 failed"));
                EXPECT_THAT(run.out, HasSubstr("Failed: " + source.string() + " — "));
            }
            EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were"))) << run.out;
        }
    }
}

}  // namespace
}  // namespace tavelin
