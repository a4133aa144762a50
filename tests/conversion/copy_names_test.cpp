// Two sources of one run whose copies would have one name each get a copy: the first keeps the
// name, each later one gets " (2)", " (3)", ... before its extension, with a line saying who
// took the name. A rerun over the same entries finds every copy already there; the same source
// listed twice is copied once.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion/target_names.h"
#include "settings/options.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/source_files.h"
#include "tests/support/test_text.h"
#include "text/paths.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

std::vector<std::string> Listed(const std::vector<std::string>& cp949) {
    std::vector<std::string> utf8;
    for (const std::string& path : cp949) utf8.push_back(Utf8(path));
    return utf8;
}

CliResult Convert(const fs::path& out, const std::vector<std::string>& entries,
                  const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"convert", "--out", out.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), entries.begin(), entries.end());
    return RunCli(args);
}

TEST(CopyNames, SourcesWhoseCopiesWouldShareANameEachGetOne) {
    TempDir dir;
    SourceFiles sources(dir);
    for (const char* folder : {"한국", "HanGuk", "더"})
        fs::create_directory(sources.folder() / folder);
    // The finals ㄱ and ㅋ are both "k"; 한 is "Han"; the folders 한국 and HanGuk merge.
    const std::vector<std::string> entries = Listed({
        sources.Add("부엌.txt", "kitchen"),
        sources.Add("부억.txt", "misspelt"),
        sources.Add("한.txt", "hangul"),
        sources.Add("Han.txt", "latin"),
        sources.Add("한국/노래.txt", "song"),
        sources.Add("HanGuk/NoRae.txt", "latin song"),
        sources.Add("더/한국", "a file named as the folders"),
    });
    std::vector<std::string> listed(entries.begin(), entries.begin() + 4);
    listed.push_back((sources.folder() / "한국").string());
    listed.push_back((sources.folder() / "HanGuk").string());
    listed.push_back(entries[6]);
    const fs::path out = dir / "out";
    const CliResult first = Convert(out, listed);
    EXPECT_EQ(first.exit_code, 0) << first.out;
    EXPECT_THAT(first.out, HasSubstr("7 copied, 0 failed"));
    const std::pair<const char*, const char*> copies[] = {
        {"BuEok.txt", "kitchen"},
        {"BuEok (2).txt", "misspelt"},
        {"Han.txt", "hangul"},
        {"Han (2).txt", "latin"},
        {"HanGuk/NoRae.txt", "song"},
        {"HanGuk/NoRae (2).txt", "latin song"},
        {"HanGuk (2)", "a file named as the folders"},
    };
    for (const auto& [name, content] : copies) EXPECT_EQ(ReadFile(out / name), content) << name;
    const std::vector<std::string> log = OutputLines(first.out);
    EXPECT_THAT(log, Contains("부억.txt --> BuEok (2).txt"));
    EXPECT_THAT(log,
                Contains("the name BuEok.txt is taken in this run by the copy of " + entries[0]));
    EXPECT_THAT(log, Contains("NoRae.txt --> NoRae (2).txt"));
    EXPECT_THAT(log,
                Contains("the name NoRae.txt is taken in this run by the copy of " + entries[4]));

    // The same entries in the same order: the same names, each there already.
    const CliResult rerun = Convert(out, listed);
    EXPECT_EQ(rerun.exit_code, 0) << rerun.out;
    EXPECT_THAT(rerun.out, HasSubstr("0 copied, 7 already there, 0 failed"));
    for (const auto& [name, content] : copies) EXPECT_EQ(ReadFile(out / name), content) << name;

    // The preview names the copies as the run does.
    const CliResult dry = Convert(dir / "dry", listed, {"--dry-run"});
    EXPECT_EQ(dry.exit_code, 0) << dry.out;
    EXPECT_THAT(OutputLines(dry.out), Contains("    " + (dir / "dry" / "BuEok (2).txt").string()));
    EXPECT_THAT(OutputLines(dry.out),
                Contains("    " + (dir / "dry" / "HanGuk" / "NoRae (2).txt").string()));
    EXPECT_TRUE(sources.Untouched());
}

// The same file listed twice, alone or as a folder, has one copy: the second entry is a line
// of the log, not a count of the summary.
TEST(CopyNames, TheSameSourceListedTwiceIsCopiedOnce) {
    TempDir dir;
    SourceFiles sources(dir);
    fs::create_directory(sources.folder() / "가요");
    const std::string song = Utf8(sources.Add("노래.txt", "song"));
    sources.Add("가요/봄.txt", "spring");
    const std::string folder = (sources.folder() / "가요").string();
    const fs::path out = dir / "out";
    const CliResult result = Convert(out, {song, folder, song, folder + "/"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_THAT(result.out, HasSubstr("2 copied, 0 failed"));
    EXPECT_THAT(OutputLines(result.out), Contains(song + " is listed more than once: it is copied once"));
    EXPECT_THAT(OutputLines(result.out),
                Contains(folder + " is listed more than once: it is copied once"));
    EXPECT_THAT(result.out, Not(HasSubstr("NoRae (2)")));
    EXPECT_EQ(ReadFile(out / "NoRae.txt"), "song");
    EXPECT_EQ(ReadFile(out / "GaYo" / "Bom.txt"), "spring");
    EXPECT_EQ(CopiesIn(out).size(), 2u);
}

// Tables that spell a folder's name as ".." or with a "/" (the options window refuses them;
// an options file may hold them): the folder fails, and so does every file and folder under
// it, each counted; nothing is written outside the output folder.
TEST(CopyNames, FolderWhoseNameCannotBeMadeFailsWithEverythingUnderIt) {
    TempDir dir;
    SourceFiles sources(dir);
    for (const char* folder : {"아아", "아아/둘", "가"})
        fs::create_directory(sources.folder() / folder);
    const std::string files[] = {Utf8(sources.Add("아아/하나.txt", "1")),
                                 Utf8(sources.Add("아아/둘/셋.txt", "3")),
                                 Utf8(sources.Add("가/넷.txt", "4"))};
    COptions options;
    options.sound_2[0] = u".";   // ㅏ: 아아 is ".."
    options.sound_1[0] = u"g/";  // ㄱ: 가 holds a "/"
    ASSERT_TRUE(options.Save(Cp949Path(dir / "options.xml")));
    const CliResult result = RunCli(
        {"convert", "--options", (dir / "options.xml").string(), "--out", (dir / "out").string(),
         (sources.folder() / "아아").string(), (sources.folder() / "가").string()});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_THAT(result.out, HasSubstr("0 copied, 6 failed"));
    EXPECT_THAT(OutputLines(result.out),
                Contains("CreateDirectory() not tried: \"..\" is not a usable folder name"));
    EXPECT_THAT(OutputLines(result.out),
                Contains("CopyFile() not tried: the folder it goes into has no usable name"));
    for (const std::string& file : files) {
        EXPECT_THAT(result.out,
                    HasSubstr("Failed: " + file +
                              " — the folder it goes into has no usable romanized name"));
    }
    EXPECT_THAT(result.out, HasSubstr("Failed: " + (sources.folder() / "가").string() +
                                      " — its romanized name cannot be a file name"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    EXPECT_TRUE(sources.Untouched());
}

// A FAT stick compares names without their case and drops trailing dots and spaces: names that
// differ only so are one name there.
TEST(CopyNames, OnFatNamesThatDifferInCaseOrTrailingDotsAreOne) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    TempDir dir;
    SourceFiles sources(dir);
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    const std::vector<std::string> listed = Listed({
        sources.Add("Hello.txt", "capital"),
        sources.Add("hello.TXT", "small"),
        sources.Add("노래.", "dot"),
        sources.Add("노래 ", "space"),
    });
    const CliResult result = Convert(fat.path(), listed);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_THAT(result.out, HasSubstr("4 copied, 0 failed"));
    const std::pair<const char*, const char*> copies[] = {
        {"Hello.txt", "capital"},
        {"hello (2).TXT", "small"},
        {"NoRae", "dot"},
        {"NoRae (2)", "space"},
    };
    for (const auto& [name, content] : copies)
        EXPECT_EQ(ReadFile(fat.path() / name), content) << name;
    const CliResult rerun = Convert(fat.path(), listed);
    EXPECT_THAT(rerun.out, HasSubstr("0 copied, 4 already there, 0 failed"));
}

// An output folder Explorer could neither open nor delete: a name Windows keeps for a device,
// whatever its case and extension, or one ending in a dot or a space, anywhere in the path;
// a drive, a share, "." and ".." are no such names.
TEST(WindowsReservedPart, NamesWindowsKeepsAnywhereInThePath) {
    const struct {
        const char* path;
        std::optional<std::string> part;
    } cases[] = {
        {"C:\\music\\con", "con"},
        {"C:\\music\\Con.txt\\out", "Con.txt"},
        {"C:\\x\\LPT9", "LPT9"},
        {"D:\\out.", "out."},
        {"D:\\out \\music", "out "},
        {"C:\\music\\console", std::nullopt},
        {"C:\\music\\COM10", std::nullopt},
        {"C:\\music\\.\\..\\out", std::nullopt},
        {"\\\\server\\share\\stick", std::nullopt},
        {"C:\\", std::nullopt},
        {"/media/stick/TAVELIN.FILES", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        std::ranges::replace(path, '\\', kPathSeparator);  // the test runs on either system
        EXPECT_EQ(WindowsReservedPart(path), c.part) << path;
    }
}

}  // namespace
}  // namespace tavelin
