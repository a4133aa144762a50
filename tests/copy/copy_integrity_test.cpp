// Copies that can be trusted: every planned byte or no copy, on the device before a stick can
// be pulled, and modes as cp gives them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "conversion/file_conversion.h"
#include "copy/copy.h"
#include "copy/held_folder.h"
#include "os/files.h"
#include "romanize/romanizer.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/results.h"
#include "tests/support/source_files.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class ShrinkingSourceTest : public testing::Test {
  protected:
    ShrinkingSourceTest() { std::filesystem::create_directory(dir_ / "out"); }

    // The code of the copy's failure, or 0.
    int CopyToOut(const std::string& name) {
        const auto out = HeldFolder::Open(Cp949Path(dir_ / "out"), false);
        return out ? CodeOf(WriteCopy(source_, **out, name)) : CodeOf(out);
    }

    // Opens the source as a run does, then cuts it as another program syncing it might.
    void OpenThenShrink(const std::filesystem::path& path, std::size_t size) {
        ASSERT_TRUE(source_.Open(Cp949Path(path)));
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    }

    TempDir dir_;
    SourceFile source_;
};

TEST_F(ShrinkingSourceTest, PlainCopyOfAShrunkSourceIsNotPublished) {
    WriteFile(dir_ / "a.txt", std::string(100'000, 'a'));
    OpenThenShrink(dir_ / "a.txt", 166);
    EXPECT_EQ(CopyToOut("a.txt"), kErrorSourceChanged);
    EXPECT_EQ(EntriesIn(dir_ / "out"), 0u);
}

// The bytes between an MP3's tags are planned exactly: the new ID3v1 tag follows them.
TEST_F(ShrinkingSourceTest, Mp3WhoseAudioShrankGivesAFailureLineAndNoCopy) {
    const std::string song = Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(40);
    WriteFile(dir_ / "봄.mp3", song);
    OpenThenShrink(dir_ / "봄.mp3", song.size() / 2);
    CapturedLog captured;
    FileConverter converter({true, true, test::Styled(STYLE_WORD_CAP), false, false}, captured.log);
    const TargetPlan plan = converter.Plan(Cp949Path(dir_ / "봄.mp3"), Cp949Path(dir_ / "out"));
    const FileOutcome outcome = converter.Convert(source_, plan);
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::kFailed);
    EXPECT_EQ(outcome.failure.error.code, kErrorSourceChanged);
    EXPECT_THAT(captured.lines,
                ElementsAre("CopyFile() failed: the source changed while it was copied"));
    EXPECT_EQ(Utf8(FailureLine(outcome.failure, Language::kEnglish)),
              "Failed: " + (dir_ / "봄.mp3").string() + " — the file changed while it was copied");
    EXPECT_EQ(EntriesIn(dir_ / "out"), 0u);
}

// A copy holds the source as it was opened or not at all: one that grew, or was written
// over at its own size, has its times changed.
TEST_F(ShrinkingSourceTest, SourceWrittenAfterItWasOpenedIsNotPublished) {
    WriteFile(dir_ / "log.txt", "first");
    ASSERT_TRUE(source_.Open(Cp949Path(dir_ / "log.txt")));
    std::ofstream(dir_ / "log.txt", std::ios::app) << " and more";
    EXPECT_EQ(CopyToOut("log.txt"), kErrorSourceChanged);
    EXPECT_EQ(EntriesIn(dir_ / "out"), 0u);

    WriteFile(dir_ / "same.txt", "first");
    SourceFile same_size;
    ASSERT_TRUE(same_size.Open(Cp949Path(dir_ / "same.txt")));
    const timespec later[2] = {{0, UTIME_OMIT}, {same_size.status().st_mtim.tv_sec + 10, 0}};
    WriteFile(dir_ / "same.txt", "FIRST");
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "same.txt").c_str(), later, 0), 0);
    const auto out = HeldFolder::Open(Cp949Path(dir_ / "out"), true);
    ASSERT_TRUE(out);
    EXPECT_EQ(CodeOf(WriteCopy(same_size, **out, "same.txt")), kErrorSourceChanged);
    EXPECT_EQ(EntriesIn(dir_ / "out"), 0u);
}

// A layout that leaves most of the source where it lay is written as the whole source with the
// rest over it; any other piece by piece. Either way the copy is what the layout says, and a
// source that shrank or grew gives no copy.
TEST_F(ShrinkingSourceTest, LayoutsThatKeepOrMoveTheSourcesOffsetsGiveTheirBytes) {
    std::string bytes(300'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    struct Case {
        const char* name;
        std::function<void(CopyLayout&)> plan;
        std::string expected;
        std::ptrdiff_t size_change = 0;  // made to the source after it was opened
        int error = 0;                   // of the copy
    };
    const auto head_and_middle = [](CopyLayout& layout) {
        layout.Add("0123456789");
        layout.AddSource(10, 100'000);
        layout.Add("abcde");
        layout.AddSource(100'005, kToTheEnd);
    };
    const std::string head_and_middle_bytes =
        "0123456789" + bytes.substr(10, 99'990) + "abcde" + bytes.substr(100'005);
    const Case cases[] = {
        {"in place, to the end", head_and_middle, head_and_middle_bytes},
        {"in place, own bytes last",
         [](CopyLayout& layout) {
             layout.AddSource(0, 299'993);
             layout.Add("1234567");
         },
         bytes.substr(0, 299'993) + "1234567"},
        {"a shorter head, a range moved, padding, the rest in place",
         [](CopyLayout& layout) {
             layout.Add("012345");
             layout.AddSource(10, 1000);
             layout.Add("pppp");
             layout.AddSource(1000, kToTheEnd);
         },
         "012345" + bytes.substr(10, 990) + "pppp" + bytes.substr(1000)},
        {"moved by a longer head",
         [](CopyLayout& layout) {
             layout.Add("0123456789A");
             layout.AddSource(10, kToTheEnd);
         },
         "0123456789A" + bytes.substr(10)},
        {"in place, grown", head_and_middle, "", 4, kErrorSourceChanged},
        {"in place, shrunk", head_and_middle, "", -1000, kErrorSourceChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directory(dir_ / "out");
        WriteFile(dir_ / "source.bin", bytes);
        SourceFile source;
        ASSERT_TRUE(source.Open(Cp949Path(dir_ / "source.bin")));
        if (c.size_change > 0) std::ofstream(dir_ / "source.bin", std::ios::app) << "more";
        if (c.size_change < 0) {
            ASSERT_EQ(truncate((dir_ / "source.bin").c_str(),
                               static_cast<off_t>(bytes.size()) + c.size_change),
                      0);
        }
        CopyLayout layout;
        c.plan(layout);
        const auto out = HeldFolder::Open(Cp949Path(dir_ / "out"), false);
        ASSERT_TRUE(out);
        EXPECT_EQ(CodeOf(WriteCopy(source, **out, "copy.bin", layout)), c.error);
        if (c.error == 0) {
            EXPECT_TRUE(ReadFile(dir_ / "out" / "copy.bin") == c.expected);
        } else {
            EXPECT_EQ(EntriesIn(dir_ / "out"), 0u);
        }
    }
}

// Another program rewrites the source in place while its copy is under way, at the same size:
// the copy would hold some of the old bytes and some of the new, and gets no name.
TEST(SourceChangedMidCopy, SourceRewrittenInPlaceDuringItsCopyFails) {
    TempDir dir;
    SourceFiles sources(dir);
    const std::string big = Utf8(sources.Add("큰.bin", std::string(300'000, 'a')));
    const std::string small = Utf8(sources.Add("작은.txt", "b"));
    const CliResult result = RunCliHeldMidCopy(
        {"convert", "--out", (dir / "out").string(), big, small}, 300'000, dir / "copying", [&] {
            std::fstream file(big, std::ios::in | std::ios::out | std::ios::binary);
            file.write(std::string(300'000, 'z').data(), 300'000);
        });
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("CopyFile() failed: the source changed while it was copied"));
    EXPECT_THAT(result.out, HasSubstr("1 copied, 1 failed"));
    EXPECT_THAT(result.out,
                HasSubstr("Failed: " + big + " — the file changed while it was copied"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "Keun.bin"));
    EXPECT_EQ(ReadFile(dir / "out" / "JakEun.txt"), "b");
}

// As cp does: the source's permission bits less the umask, and the owner may write.
TEST(CopyMode, FollowsTheUmask) {
    TempDir dir;
    SourceFiles sources(dir);
    const std::string open_to_all = sources.Add("모두.txt", "x");
    chmod((sources.folder() / "모두.txt").c_str(), 0666);
    const std::string read_only = sources.Add("읽기.txt", "x");
    chmod((sources.folder() / "읽기.txt").c_str(), 0444);
    const mode_t saved = umask(027);
    const CliResult result =
        RunCli({"convert", "--out", (dir / "out").string(), Utf8(open_to_all), Utf8(read_only)});
    umask(saved);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    struct stat st {};
    ASSERT_EQ(stat((dir / "out" / "MoDu.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat((dir / "out" / "IlkGi.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The calls tavelin-cli makes, as strace saw them.
std::vector<std::string> TracedCalls(const std::vector<std::string>& args) {
    TempDir trace_dir;
    const std::string trace = (trace_dir / "trace").string();
    std::vector<std::string> strace_args = {"-f",
                                            "-qq",
                                            "-o",
                                            trace,
                                            "-e",
                                            "trace=fsync,syncfs,linkat,renameat,renameat2",
                                            TAVELIN_CLI_PATH};
    strace_args.insert(strace_args.end(), args.begin(), args.end());
    // LeakSanitizer, in a sanitizer build, cannot work under strace's ptrace.
    const CliResult result =
        RunCliAt("/usr/bin/strace", strace_args, "", {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    std::vector<std::string> calls;
    std::ifstream file(trace);
    for (std::string line; std::getline(file, line);) {
        std::smatch call;
        // "fsync(3) = 0", "linkat(AT_FDCWD, \"/proc/self/fd/3\", ..., \"/x/Ga.txt\", ...) = 0"
        if (!std::regex_search(line, call, std::regex(R"re((\w+)\((.*)\) += (-?\d+))re"))) continue;
        std::string text = call[1].str();
        std::smatch name;
        const std::string arguments = call[2].str();
        if (std::regex_search(arguments, name, std::regex(R"re("([^"]*)"[^"]*$)re"))) {
            text += " " + std::filesystem::path(name[1].str()).filename().string();
        }
        calls.push_back(text + (call[3].str() == "0" ? "" : " failed"));
    }
    return calls;
}

// A stick pulled when the run says it is done holds every copy: each copy is flushed before
// it gets its name, and the folder's entries at the end.
TEST(FlushedCopies, OnAFatStickEachCopyIsOnTheDeviceBeforeItHasItsName) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
    TempDir dir;
    SourceFiles sources(dir);
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    const std::string song =
        sources.Add("봄.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(2));
    const std::vector<std::string> calls =
        TracedCalls({"convert", "--out", fat.path().string(), Utf8(song)});
    // fusefat has neither nameless files nor links: the hidden file is renamed. The record of
    // copies gets the copy's line appended, flushed with the device.
    EXPECT_THAT(calls, ElementsAre("fsync", "renameat2 Bom.mp3 failed", "linkat Bom.mp3 failed",
                                   "renameat Bom.mp3", "fsync", "syncfs"));
    EXPECT_TRUE(std::filesystem::exists(fat.path() / "Bom.mp3"));
}

TEST(FlushedCopies, ElsewhereOnlyWhenAsked) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
    TempDir dir;
    SourceFiles sources(dir);
    const std::string text = Utf8(sources.Add("가.txt", "x"));
    const std::string out = (dir / "out").string();
    EXPECT_THAT(TracedCalls({"convert", "--out", out, text}), ElementsAre("linkat Ga.txt"));
    std::filesystem::remove(dir / "out" / "Ga.txt");
    EXPECT_THAT(TracedCalls({"convert", "--sync", "--out", out, text}),
                // The copy the record listed is made anew: the record is written whole.
                ElementsAre("fsync", "linkat Ga.txt", "fsync", "fsync", "syncfs"));
}

}  // namespace
}  // namespace tavelin
