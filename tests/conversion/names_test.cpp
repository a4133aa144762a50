// Names as they really are on disk: UTF-8, CP949 (an archive unpacked from Korean Windows, a
// FAT stick mounted without a character set) and ISO-8859-1. Every file is copied or listed as
// a failure with its path and reason; none is skipped without a line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "conversion/conversion_run.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"
#include "tests/support/unprivileged.h"
#include "tests/support/run_entries.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::HasSubstr;
namespace fs = std::filesystem;

// A path of the folder given with a last part of raw bytes.
fs::path Raw(const fs::path& folder, const std::string& bytes) { return folder / fs::path(bytes); }

const std::string kCp949Autumn = Cp949("가을") + ".txt";  // CP949 bytes
const std::string kLatin1Angstrom = "\xC5ngstr\xF6m.txt";  // ISO-8859-1 bytes

class NamesTest : public testing::Test {
  protected:
    NamesTest() {
        fs::create_directories(folder());
        WriteFile(folder() / "봄날.txt", "utf8");
        WriteFile(Raw(folder(), kCp949Autumn), "cp949");
        WriteFile(Raw(folder(), kLatin1Angstrom), "latin1");
    }

    fs::path folder() const { return dir_ / "모음"; }
    fs::path out() const { return dir_ / "out"; }

    TempDir dir_;
};

TEST_F(NamesTest, TreeWithNamesInThreeEncodings) {
    const CliResult result = RunCli({"convert", "--out", out().string(), folder().string()});
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("가을.txt --> GaEul.txt\n"));
    EXPECT_THAT(result.out, HasSubstr("Ångström.txt --> Ångström.txt\n"));
    EXPECT_THAT(result.out, HasSubstr("봄날.txt --> BomNal.txt\n"));
    EXPECT_THAT(result.out, HasSubstr("3 copied, 0 failed"));
    EXPECT_EQ(ReadFile(out() / "MoEum" / "BomNal.txt"), "utf8");
    EXPECT_EQ(ReadFile(out() / "MoEum" / "GaEul.txt"), "cp949");
    EXPECT_EQ(ReadFile(Raw(out() / "MoEum", kLatin1Angstrom)), "latin1");  // the same bytes
}

TEST_F(NamesTest, ListedOneByOne) {
    const CliResult result = RunCli({"convert", "--out", out().string(),
                                     (folder() / "봄날.txt").string(),
                                     Raw(folder(), kCp949Autumn).string(),
                                     Raw(folder(), kLatin1Angstrom).string()});
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("3 copied, 0 failed"));
    EXPECT_EQ(ReadFile(out() / "GaEul.txt"), "cp949");
    EXPECT_EQ(ReadFile(Raw(out(), kLatin1Angstrom)), "latin1");
    // Without name conversion each copy has its source's bytes for a name.
    COptions names_off;
    names_off.file_name = false;
    ASSERT_TRUE(names_off.Save(Cp949Path(dir_ / "options.xml")));
    const CliResult same =
        RunCli({"convert", "--options", (dir_ / "options.xml").string(), "--out",
                (dir_ / "same").string(), Raw(folder(), kCp949Autumn).string()});
    EXPECT_EQ(same.exit_code, 0) << same.out << same.err;
    EXPECT_EQ(ReadFile(Raw(dir_ / "same", kCp949Autumn)), "cp949");
}

// A failure names its file readably: the CP949 part of its path as the Korean it is.
TEST_F(NamesTest, FailureShowsTheNameReadably) {
    const std::string missing = Cp949("없는") + ".txt";
    const CliResult result =
        RunCli({"convert", "--out", out().string(), Raw(folder(), missing).string()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.out, HasSubstr("Failed: " + (folder() / "없는.txt").string() +
                                      " — the file is gone (error 2)"));
}

// A folder that can be listed but not searched (read permission without execute): its entries
// cannot be looked at, and each is a failure with its reason, not a file left out in silence.
TEST_F(NamesTest, EntriesThatCannotBeLookedAtAreFailures) {
    fs::permissions(dir_.path(), fs::perms::all);
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::group_read |
                                  fs::perms::others_read);
    fs::create_directories(out());
    fs::permissions(out(), fs::perms::all);
    const fs::path log_file = dir_ / "log.txt";
    ASSERT_TRUE(RunUnprivileged([&] {
        COptions options;
        options.OutDir = Utf8ToUtf16(out().string());
        GatheredLines lines;
        ConversionLog log;
        log.SetSink(&lines);
        const RunSummary summary = RunEntries({Cp949Path(folder())}, options, log);
        std::ofstream file(log_file);
        for (const LogEntry& entry :
             SummaryLines(summary, Language::kEnglish, FrontEnd::kCommandLine)) {
            file << Utf8(entry.line) << '\n';
        }
        return true;
    }));
    fs::permissions(folder(), fs::perms::owner_all);
    std::vector<std::string> lines;
    std::ifstream file(log_file);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "0 copied, 3 failed");
    EXPECT_THAT(lines, Contains("Failed: " + (folder() / "가을.txt").string() +
                                " — no permission to read it (error 13)"));
}

}  // namespace
}  // namespace tavelin
