// Copies into a FAT file system mounted through FUSE, as USB sticks are on many systems: no
// permission bits, no nameless files, no links, and names without \ : * ? " < > |.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <thread>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;

constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

TEST(FatOutput, EveryCopyArrivesWithNamesTheFileSystemTakes) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    TempDir dir;
    SourceFiles sources(dir);
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    const std::string song = sources.Add(
        "노래: 봄?.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(2));
    const std::string lyrics = sources.Add("가사.txt", "lyrics");
    const std::string hello = sources.Add("안녕.", "hello");
    chmod((sources.folder() / "가사.txt").c_str(), 0444);

    CapturedLog captured;
    const std::string out = Cp949Path(fat.path());
    for (const std::string& source : {song, lyrics, hello}) {
        EXPECT_TRUE(ConvertFile(source, out, true, true, kCaps, captured.log)) << Utf8(source);
    }
    EXPECT_THAT(captured.lines,
                ElementsAre("노래: 봄?.mp3 --> NoRae_ Bom_.mp3", "mp3 ID3V2 tag TIT2 : 봄 --> Bom",
                            "가사.txt --> GaSa.txt", "안녕. --> AnNyeong"));
    const std::string copy = ReadFile(fat.path() / "NoRae_ Bom_.mp3");
    EXPECT_EQ(ReadId3v2(copy)->Find("TIT2")->data, Latin1Text("Bom"));
    EXPECT_EQ(ReadFile(fat.path() / "GaSa.txt"), "lyrics");
    EXPECT_EQ(ReadFile(fat.path() / "AnNyeong"), "hello");
    struct stat st {};
    ASSERT_EQ(stat((fat.path() / "GaSa.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);  // the time FAT can hold is kept

    // A second run finds the copies under the names it would give them.
    captured.lines.clear();
    EXPECT_FALSE(ConvertFile(lyrics, out, true, true, kCaps, captured.log));
    EXPECT_THAT(captured.lines, ElementsAre("가사.txt --> GaSa.txt",
                                            "CopyFile() failed with error 17: File exists"));
    EXPECT_TRUE(sources.Untouched());
}

// Two runs at once into one folder of a file system that can neither rename without replacing
// nor link: each name gets one run's copy, and each run counts exactly the copies that are its.
TEST(FatOutput, TwoRunsAtOnceNeverReplaceEachOthersCopies) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    TempDir dir;
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    constexpr int kFiles = 40;
    std::vector<std::vector<std::string>> args(2);
    for (std::size_t run = 0; run < 2; ++run) {
        const auto folder = dir / ("run" + std::to_string(run));
        std::filesystem::create_directories(folder);
        args[run] = {"convert", "--out", fat.path().string()};
        for (int i = 0; i < kFiles; ++i) {
            const auto file = folder / ("노래 " + std::to_string(i) + ".txt");
            WriteFile(file, std::string(20'000, static_cast<char>('A' + run)));
            args[run].push_back(file.string());
        }
    }
    std::string outputs[2];
    std::thread other([&] { outputs[1] = RunCli(args[1]).out; });
    outputs[0] = RunCli(args[0]).out;
    other.join();
    int contents[2] = {0, 0};
    for (int i = 0; i < kFiles; ++i) {
        const std::string copy = ReadFile(fat.path() / ("NoRae " + std::to_string(i) + ".txt"));
        ASSERT_EQ(copy.size(), 20'000u) << i;
        ++contents[copy[0] - 'A'];
    }
    EXPECT_EQ(contents[0] + contents[1], kFiles);
    for (int run = 0; run < 2; ++run) {
        const int there = kFiles - contents[run];
        const std::string already = there > 0 ? std::to_string(there) + " already there, " : "";
        EXPECT_THAT(outputs[run], testing::HasSubstr(std::to_string(contents[run]) + " copied, " +
                                                     already + "0 failed"));
    }
    // The record has every copy, of the run that made it, whichever run's lines could be
    // appended (fusefat refuses a second writer's).
    const std::string record = ReadFile(fat.path() / ".tavelin-copies");
    std::set<std::string> recorded;
    for (std::size_t start = record.find('\n') + 1; start < record.size();) {
        const std::size_t end = record.find('\n', start);
        const std::string line = record.substr(start, end - start);
        recorded.insert(line.substr(0, line.find('\t')));
        const std::size_t run = line.find("run1") != std::string::npos ? 1 : 0;
        const std::string name = line.substr(0, line.find('\t'));
        EXPECT_EQ(ReadFile(fat.path() / name)[0], static_cast<char>('A' + run)) << line;
        start = end + 1;
    }
    EXPECT_EQ(recorded.size(), static_cast<std::size_t>(kFiles));
}

}  // namespace
}  // namespace tavelin
