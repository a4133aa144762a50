// Nothing lost in silence: every fault a run meets is a failure with its reason, and the run
// goes on or ends with its summary. Faults are made real where they can be (pipes, devices,
// a full device) and injected with strace where only the system can give them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "copy/copy.h"
#include "copy/held_folder.h"
#include "formats/tag_format.h"
#include "os/address_sanitizer.h"
#include "os/files.h"
#include "tests/support/audio_files.h"
#include "tests/support/cli_runner.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::HasSubstr;
namespace fs = std::filesystem;

bool StraceMissing() { return access("/usr/bin/strace", X_OK) != 0; }

// A pipe, a device or a socket listed as a source fails at once: a pipe no program writes to
// would hold the run for ever, a device would fill the disk.
TEST(Faults, PipesAndDevicesListedFailAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "파이프").c_str(), 0600), 0);
    const CliResult result = RunCli(
        {"convert", "--out", (dir / "out").string(), (dir / "파이프").string(), "/dev/zero"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.out, HasSubstr("0 copied, 2 failed"));
    EXPECT_THAT(result.out, HasSubstr("Failed: " + (dir / "파이프").string() +
                                      " — it is no file to copy but a pipe, socket or device"));
    EXPECT_THAT(result.out, HasSubstr("Failed: /dev/zero — it is no file to copy"));
    // An options file that is a pipe is read as none, without waiting.
    const CliResult options = RunCli({"romanize", "--options", (dir / "파이프").string(), "한"});
    EXPECT_EQ(options.out, "Han\n");
    EXPECT_THAT(options.err, HasSubstr("was not read (it is not a file)"));
}

// A log that cannot be written whole (standard output on a full device) fails the run.
TEST(Faults, LogThatCannotBeWrittenFailsTheRun) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    WriteFile(dir / "가.txt", "a");
    const CliResult result = RunCliAt(
        "/bin/sh", {"-c", std::string(TAVELIN_CLI_PATH) + " convert --out '" +
                              (dir / "out").string() + "' '" + (dir / "가.txt").string() +
                              "' >/dev/full; echo exit $?"});
    EXPECT_EQ(result.out, "exit 1\n");
    EXPECT_THAT(result.err, HasSubstr("the log could not be written: "));
    EXPECT_EQ(ReadFile(dir / "out" / "Ga.txt"), "a");  // the copy itself was made
}

// A log read by a program that stops reading (`| head -1`): the run ends after the file in
// hand, says why on standard error and exits with 1, rather than dying of SIGPIPE in silence.
TEST(Faults, ClosedLogPipeEndsTheRunWithAMessage) {
    TempDir dir;
    fs::create_directory(dir / "src");
    for (int i = 0; i < 3000; ++i) WriteFile(dir / "src" / (std::to_string(i) + ".txt"), "x");
    const CliResult result =
        RunCliAt("/bin/bash", {"-c", std::string(TAVELIN_CLI_PATH) + " convert --out '" +
                                         (dir / "out").string() + "' '" + (dir / "src").string() +
                                         "' | head -1 >/dev/null; echo \"exit ${PIPESTATUS[0]}\""});
    EXPECT_EQ(result.out, "exit 1\n");
    EXPECT_EQ(result.err, "tavelin-cli: the log could not be written: Broken pipe\n");
    const auto copies = std::distance(fs::directory_iterator(dir / "out" / "src"), {});
    EXPECT_GT(copies, 0);
    EXPECT_LT(copies, 3000);
}

// A listed folder the system cannot look at (EIO from stat) fails with what the system said,
// not as a folder given where a file was meant.
TEST(Faults, FolderThatCannotBeLookedAtFailsWithTheSystemsError) {
    if (StraceMissing()) GTEST_SKIP() << "strace is missing";
    TempDir dir;
    fs::create_directory(dir / "songs");  // strace shows other names' bytes escaped
    WriteFile(dir / "songs" / "봄.txt", "x");
    const std::string folder = (dir / "songs").string();
    const std::vector<std::string> env = {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"};
    const auto traced = [&](const std::vector<std::string>& strace) {
        std::vector<std::string> args = {"-f", "-qq"};
        args.insert(args.end(), strace.begin(), strace.end());
        args.insert(args.end(),
                    {TAVELIN_CLI_PATH, "convert", "--out", (dir / "out").string(), folder});
        return RunCliAt("/usr/bin/strace", args, "", env);
    };
    // Which of the run's stat calls looks at the folder.
    const CliResult counted = traced({"-e", "trace=newfstatat"});
    int call = 0, of_folder = 0;
    for (std::size_t at = 0; (at = counted.err.find("newfstatat(", at)) != std::string::npos;
         ++at) {
        ++call;
        const std::string of_it = "newfstatat(AT_FDCWD, \"" + folder + "\", ";
        if (counted.err.compare(at, of_it.size(), of_it) == 0) {
            of_folder = call;
            break;
        }
    }
    ASSERT_GT(of_folder, 0) << counted.err;
    fs::remove_all(dir / "out");
    const CliResult result =
        traced({"-o", "/dev/null", "-e", "trace=newfstatat", "-e",
                "inject=newfstatat:error=EIO:when=" + std::to_string(of_folder)});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_THAT(result.out, HasSubstr("CopyFile() failed with error 5: Input/output error"));
    EXPECT_THAT(result.out, HasSubstr("Failed: " + folder +
                                      " — it cannot be read (input/output error) (error 5)"));
}

// The last flush of the folders a run wrote into fails with EIO: the entries may not be on the
// device, so the run fails, with a line, and exits with 1.
TEST(Faults, FailedFlushOfTheFoldersFailsTheRun) {
    if (StraceMissing()) GTEST_SKIP() << "strace is missing";
    TempDir dir;
    WriteFile(dir / "가.txt", "a");
    const CliResult result =
        RunCliAt("/usr/bin/strace",
                 {"-f", "-qq", "-o", "/dev/null", "-e", "trace=syncfs", "-e",
                  "inject=syncfs:error=EIO", TAVELIN_CLI_PATH, "convert", "--sync", "--out",
                  (dir / "out").string(), (dir / "가.txt").string()},
                 "", {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("FlushFolder() failed with error 5"));
    EXPECT_THAT(result.out, HasSubstr("1 copied, 1 failed"));
    EXPECT_THAT(result.out, HasSubstr("Failed: " + (dir / "out").string() +
                                      " — input/output error (was the device removed?) (error 5)"));
}

// A copy that cannot be read back is not taken for one that differs (and published with the
// source's tags): the second reading fails, and so does the copy.
TEST(Faults, CopyThatCannotBeReadBackFails) {
    TempDir dir;
    WriteFile(dir / "봄.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(2));
    SourceFile source;
    ASSERT_TRUE(source.Open(Cp949Path(dir / "봄.mp3")));
    const TagFormat* mp3 = TagFormatFor("a.mp3");
    fs::create_directory(dir / "folder");
    const Result<Difference> unread =
        ReadBackFiles(*mp3, dir / "봄.mp3", dir / "folder", {test::Styled(3), false, {}});
    ASSERT_FALSE(unread);
    EXPECT_EQ(unread.error().code, EISDIR);  // a read of a folder
    EXPECT_EQ(unread.error().stage, Error::Stage::kCopy);
    // WriteCopy turns the check's failure into the copy's, and publishes nothing.
    const auto out = HeldFolder::Open(Cp949Path(dir.path()), false);
    ASSERT_TRUE(out);
    const Status written = WriteCopy(source, **out, "copy.mp3", CopyLayout::WholeSource(), {},
                                     [](int, std::uint64_t) -> Status {
                                         return Error{EIO, Error::Stage::kSource, {}};
                                     });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EIO);
    EXPECT_EQ(written.error().stage, Error::Stage::kCopy);
    EXPECT_FALSE(fs::exists(dir / "copy.mp3"));
}

// Memory stays bounded whatever a file holds: a tag of 200 MB (a picture) is kept as it is, an
// atom of 3 GB beside the movie atom is copied as a range, never read; under a limit of 1 GB
// of memory the run ends with its summary.
TEST(Faults, MemoryStaysBoundedWhateverAFileHolds) {
#ifdef TAVELIN_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
    TempDir dir;
    // An ID3v2 tag of 200 MB: a picture frame of noise.
    std::string picture = "\0image/png\0\x03\0"s + std::string(200'000'000, '\x7F');
    WriteFile(dir / "큰 표지.mp3",
              Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}, {"APIC", picture}}) + MpegAudio(2));
    std::string().swap(picture);
    // An M4A whose movie atom is followed by a free atom of 3 GB (sparse: no disk taken).
    WriteFile(dir / "tone.wav", WavFile());
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", (dir / "tone.wav").string(),
                         "-c:a", "aac", "-metadata", "title=봄날", (dir / "큰 빈칸.m4a").string()}));
    const std::uint64_t big = 3'000'000'000;
    {
        std::ofstream m4a(dir / "큰 빈칸.m4a", std::ios::app | std::ios::binary);
        m4a << "\0\0\0\x01free"s;
        for (int i = 7; i >= 0; --i) m4a << static_cast<char>(big >> (8 * i));
    }
    fs::resize_file(dir / "큰 빈칸.m4a", fs::file_size(dir / "큰 빈칸.m4a") - 16 + big);
    const auto limited = [&](const std::string& command) {
        return RunCliAt("/bin/sh", {"-c", "ulimit -v 1000000; " + std::string(TAVELIN_CLI_PATH) +
                                              " convert --out '" + (dir / "out").string() +
                                              "' " + command});
    };
    const CliResult mp3 = limited("'" + (dir / "큰 표지.mp3").string() + "'");
    EXPECT_EQ(mp3.exit_code, 0) << mp3.out << mp3.err;
    EXPECT_THAT(mp3.out, HasSubstr("mp3 tags kept as they were: its tags take more than 64 MiB"));
    EXPECT_THAT(mp3.out, HasSubstr("1 copied, 0 failed"));
    const CliResult m4a = limited("--dry-run '" + (dir / "큰 빈칸.m4a").string() + "'");
    EXPECT_EQ(m4a.exit_code, 0) << m4a.out << m4a.err;
    EXPECT_THAT(m4a.out, HasSubstr("m4a tag ©nam : 봄날 --> BomNal"));
}

}  // namespace
}  // namespace tavelin
