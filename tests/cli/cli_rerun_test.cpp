// A second run over a library that changed, into a folder of copies made before: on an ordinary
// folder and on a FAT stick through FUSE, as users keep one for a car.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "conversion/copy_record.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

std::string Song(const char* title) {
    return Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949(title))}}) + MpegAudio(2);
}

class RerunTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
            fat_.emplace(dir_);
            if (!fat_->mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE";
        }
        fs::create_directories(library() / Utf8Path("가수"));
    }

    fs::path library() const { return dir_ / "library"; }
    fs::path stick() const { return fat_ ? fat_->path() : dir_ / "stick"; }
    fs::path Source(const std::string& name) const { return library() / Utf8Path(name); }

    // Writes a source with a time of its own: each version a minute after the last.
    void Write(const std::string& name, const std::string& content) {
        WriteFile(Source(name), content);
        fs::last_write_time(Source(name), base_ + std::chrono::minutes(++versions_));
    }

    CliResult Convert(std::vector<std::string> options = {}) {
        std::vector<std::string> args = {"convert", "--out", stick().string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(library().string());
        return RunCli(args);
    }

    std::optional<std::string> TitleOf(const fs::path& copy) const {
        const auto tag = ReadId3v2(ReadFile(copy));
        if (!tag || tag->Find("TIT2") == nullptr) return std::nullopt;
        return tag->Find("TIT2")->data;
    }

    TempDir dir_;
    std::optional<FatMount> fat_;
    fs::file_time_type base_ = fs::file_time_type::clock::now() - std::chrono::hours(1000);
    int versions_ = 0;
};

TEST_P(RerunTest, AFixedTagUpdatesItsCopyAndNothingElse) {
    Write("가수/봄.mp3", Song("봄"));
    Write("가수/가을.mp3", Song("가을"));
    ASSERT_THAT(Convert().out, HasSubstr("2 copied, 0 failed"));
    const fs::path spring = stick() / "library" / "GaSu" / "Bom.mp3";
    const auto autumn_time = fs::last_write_time(stick() / "library" / "GaSu" / "GaEul.mp3");

    const CliResult same = Convert();
    EXPECT_THAT(same.out, HasSubstr("0 copied, 2 already there, 0 failed"));
    EXPECT_EQ(same.exit_code, 0);

    Write("가수/봄.mp3", Song("봄날"));  // fixed in a tagger
    const CliResult fixed = Convert();
    EXPECT_THAT(fixed.out, HasSubstr("0 copied, 1 updated, 1 already there, 0 failed"));
    EXPECT_THAT(fixed.out, HasSubstr("The copy was made again"));
    EXPECT_EQ(TitleOf(spring), Latin1Text("BomNal"));
    EXPECT_EQ(fs::last_write_time(stick() / "library" / "GaSu" / "GaEul.mp3"), autumn_time);
    EXPECT_THAT(CopiesIn(stick() / "library" / "GaSu"), ElementsAre("Bom.mp3", "GaEul.mp3"));
}

// Another rip of the same name and size: only its time tells it from the first.
TEST_P(RerunTest, ASourceReplacedByAFileOfTheSameSizeUpdates) {
    Write("노래.txt", "first rip");
    ASSERT_THAT(Convert().out, HasSubstr("1 copied, 0 failed"));
    Write("노래.txt", "other rip");
    EXPECT_THAT(Convert().out, HasSubstr("0 copied, 1 updated, 0 failed"));
    EXPECT_EQ(ReadFile(stick() / "library" / "NoRae.txt"), "other rip");
}

// A copy that someone changed on the stick since it was made is never replaced or deleted.
TEST_P(RerunTest, ACopyChangedOnTheStickIsLeftWithALine) {
    Write("노래.txt", "song");
    ASSERT_THAT(Convert().out, HasSubstr("1 copied, 0 failed"));
    const fs::path copy = stick() / "library" / "NoRae.txt";
    WriteFile(copy, "the user's own words");
    Write("노래.txt", "a new version");
    const CliResult rerun = Convert({"--prune"});
    EXPECT_THAT(rerun.out, HasSubstr("0 copied, 1 already there, 0 failed"));
    EXPECT_THAT(rerun.out,
                HasSubstr("a copy to be made again was changed since it was made: left as it is"));
    EXPECT_EQ(ReadFile(copy), "the user's own words");
}

// A style change gives new names: the copies are made under them, the old ones are listed,
// and --prune deletes those alone (not a file of the user's, not a copy edited on the stick).
TEST_P(RerunTest, NewNamesListTheOldCopiesAndPruneDeletesOnlyThose) {
    Write("가수/봄.mp3", Song("봄"));
    Write("가수/여름.txt", "summer");
    Write("겨울.txt", "winter");
    ASSERT_THAT(Convert().out, HasSubstr("3 copied, 0 failed"));
    const fs::path old_folder = stick() / "library" / "GaSu";
    WriteFile(stick() / "library" / "mine.txt", "my own file");
    WriteFile(old_folder / "YeoReum.txt", "edited on the stick");

    const CliResult renamed = Convert({"--style", "4"});
    EXPECT_THAT(renamed.out, HasSubstr("3 copied, 0 failed"));
    EXPECT_THAT(renamed.out, HasSubstr("Copies that no longer match a source (3):"));
    EXPECT_THAT(
        renamed.out,
        HasSubstr(
            "3 copies no longer match a source (listed above); \"Tidy\" (tavelin-cli: --prune)"));
    EXPECT_TRUE(fs::exists(old_folder / "Bom.mp3"));  // listed only

    const CliResult dry = Convert({"--style", "4", "--dry-run"});
    EXPECT_THAT(dry.out, HasSubstr("Copies that no longer match a source (3):"));
    EXPECT_THAT(dry.out, HasSubstr("(exists, not copied)"));

    const CliResult pruned = Convert({"--style", "4", "--prune"});
    EXPECT_THAT(pruned.out, HasSubstr("0 copied, 3 already there, 0 failed"));
    EXPECT_THAT(pruned.out, HasSubstr("Tidied: 2 deleted, 1 changed since they were copied"));
    EXPECT_THAT(pruned.out, HasSubstr("YeoReum.txt changed since it was copied: not deleted"));
    EXPECT_FALSE(fs::exists(old_folder / "Bom.mp3"));
    EXPECT_FALSE(fs::exists(stick() / "library" / "GyeoUl.txt"));
    EXPECT_EQ(ReadFile(old_folder / "YeoReum.txt"), "edited on the stick");
    EXPECT_EQ(ReadFile(stick() / "library" / "mine.txt"), "my own file");
    EXPECT_EQ(ReadFile(stick() / "library" / "gyeo-ul.txt"), "winter");
    EXPECT_EQ(TitleOf(stick() / "library" / "ga-su" / "bom.mp3"), Latin1Text("bom"));

    // Once the user deletes the edited copy, the record forgets it.
    fs::remove(old_folder / "YeoReum.txt");
    EXPECT_THAT(Convert({"--style", "4"}).out, Not(HasSubstr("no longer match")));
}

TEST_P(RerunTest, AGoneSourceIsListedAndPrunedWithItsEmptyFolder) {
    Write("가수/봄.mp3", Song("봄"));
    Write("노래.txt", "song");
    ASSERT_THAT(Convert().out, HasSubstr("2 copied, 0 failed"));
    fs::remove_all(library() / Utf8Path("가수"));
    const CliResult pruned = Convert({"--prune"});
    EXPECT_THAT(pruned.out,
                HasSubstr("Deleted " + (stick() / "library" / "GaSu" / "Bom.mp3").string()));
    EXPECT_THAT(pruned.out,
                HasSubstr("Deleted the empty folder " + (stick() / "library" / "GaSu").string()));
    EXPECT_THAT(CopiesIn(stick() / "library"), ElementsAre("NoRae.txt"));
}

// A library that is not there (another computer, a disk not plugged in) has no gone sources.
TEST_P(RerunTest, CopiesOfAnUnpluggedLibraryAreNotGone) {
    Write("노래.txt", "song");
    ASSERT_THAT(Convert().out, HasSubstr("1 copied, 0 failed"));
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    WriteFile(elsewhere / Utf8Path("다른.txt"), "other");
    fs::rename(library(), dir_ / "unplugged");
    const CliResult other =
        RunCli({"convert", "--prune", "--out", stick().string(), elsewhere.string()});
    EXPECT_THAT(other.out, HasSubstr("1 copied, 0 failed"));
    EXPECT_THAT(other.out, Not(HasSubstr("Deleted")));
    EXPECT_TRUE(fs::exists(stick() / "library" / "NoRae.txt"));
}

// The output folder given another way ("stick/", "stick/./") is the same folder: its copies
// are the same copies, never taken for others to be tidied away.
TEST_P(RerunTest, TheFolderGivenAnotherWayHoldsTheSameCopies) {
    Write("가수/봄.txt", "spring");
    ASSERT_THAT(Convert().out, HasSubstr("1 copied, 0 failed"));
    for (const std::string& out : {stick().string() + "/", stick().string() + "//./"}) {
        const CliResult again = RunCli({"convert", "--prune", "--out", out, library().string()});
        EXPECT_THAT(again.out, HasSubstr("0 copied, 1 already there, 0 failed")) << out;
        EXPECT_THAT(again.out, Not(HasSubstr("no longer match"))) << out;
    }
    EXPECT_EQ(ReadFile(stick() / "library" / "GaSu" / "Bom.txt"), "spring");
}

INSTANTIATE_TEST_SUITE_P(Sticks, RerunTest, testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "Fat" : "Folder";
                         });

// The Unicode-tags switch, turned on after the window's hint, redoes the copies that kept
// Korean.
TEST(Rerun, TheUnicodeTagsSwitchMakesTheCopiesAgain) {
    TempDir dir;
    const fs::path source = dir.path() / Utf8Path("봄.mp3");
    WriteFile(source, Id3v2Tag(3, {{"TIT2", Utf16Text(u"봄날")}}) + MpegAudio(2));
    const std::string out = (dir.path() / "out").string();
    EXPECT_THAT(RunCli({"convert", "--out", out, source.string()}).out,
                HasSubstr("1 copy keeps Korean"));
    const CliResult again = RunCli({"convert", "--unicode-tags", "--out", out, source.string()});
    EXPECT_THAT(again.out, HasSubstr("0 copied, 1 updated, 0 failed"));
    EXPECT_EQ(ReadId3v2(ReadFile(dir.path() / "out" / "Bom.mp3"))->Find("TIT2")->data,
              Latin1Text("BomNal"));
}

// Copies made before the record existed (an older version, by hand) stay "already there"; one
// that is what the run would make gets a record, and is then kept in step.
TEST(Rerun, AnOldFolderWithoutARecordKeepsWorking) {
    TempDir dir;
    const fs::path source = dir.path() / Utf8Path("봄.mp3");
    WriteFile(source, Song("봄"));
    const fs::path out = dir.path() / "out";
    ASSERT_EQ(RunCli({"convert", "--out", out.string(), source.string()}).exit_code, 0);
    WriteFile(out / "HandMade.txt", "by hand");
    fs::remove(out / kRecordName);

    const CliResult old = RunCli({"convert", "--out", out.string(), source.string()});
    EXPECT_THAT(old.out, HasSubstr("0 copied, 1 already there, 0 failed"));
    EXPECT_THAT(ReadFile(out / kRecordName), HasSubstr("Bom.mp3\t"));

    WriteFile(source, Song("봄날"));
    EXPECT_THAT(RunCli({"convert", "--out", out.string(), source.string()}).out,
                HasSubstr("0 copied, 1 updated, 0 failed"));
    EXPECT_EQ(ReadFile(out / "HandMade.txt"), "by hand");
}

// A copy made otherwise than this run would make it is not taken for one of its own.
TEST(Rerun, ACopyUnlikeWhatTheRunMakesGetsNoRecord) {
    TempDir dir;
    const fs::path source = dir.path() / Utf8Path("봄.mp3");
    WriteFile(source, Song("봄"));
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    fs::copy_file(source, out / "Bom.mp3");  // the Korean title kept
    fs::last_write_time(out / "Bom.mp3", fs::last_write_time(source));
    EXPECT_THAT(RunCli({"convert", "--out", out.string(), source.string()}).out,
                HasSubstr("0 copied, 1 already there, 0 failed"));
    EXPECT_FALSE(fs::exists(out / kRecordName));
}

}  // namespace
}  // namespace tavelin
