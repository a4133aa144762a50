// A second run over a library that changed, into a folder of copies made before: on an ordinary
// folder and on a FAT stick through FUSE, as users keep one for a car.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// --prune deletes a copy only where its source's own copy stands under the new name: not
// where another source's copy has that name, nor (on a file system that tells case apart) a
// file of the user's.
TEST_P(RerunTest, PruneNeverTakesASourcesOnlyCopy) {
    Write("신라.txt", "A");
    Write("Silla.txt", "B");
    Write("겨울.txt", "winter");
    const auto convert = [&](const char* style) {
        return RunCli({"convert", "--style", style, "--prune", "--out", stick().string(),
                       Source("신라.txt").string(), Source("Silla.txt").string(),
                       Source("겨울.txt").string()});
    };
    ASSERT_THAT(convert("2").out, HasSubstr("3 copied, 0 failed"));  // SinRa, Silla, GyeoUl
    if (!GetParam()) WriteFile(stick() / "Gyeoul.txt", "my own notes");
    // 신라 is Silla as pronounced: the name is Silla.txt's copy's, and 신라 has none of its own.
    const CliResult pruned = convert("9");
    EXPECT_THAT(pruned.out, Not(HasSubstr("Deleted"))) << pruned.out;
    EXPECT_EQ(ReadFile(stick() / "SinRa.txt"), "A");
    EXPECT_EQ(ReadFile(stick() / "Silla.txt"), "B");
    EXPECT_EQ(ReadFile(stick() / "GyeoUl.txt"), "winter");
    if (!GetParam()) {
        EXPECT_EQ(ReadFile(stick() / "Gyeoul.txt"), "my own notes");
    }
}

// A source that is there but was not walked (its folder became a link), and one behind a link
// to a disk that is not plugged in, keep their copies.
TEST_P(RerunTest, SourcesNotWalkedOrUnpluggedKeepTheirCopies) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    Write("가수/봄.txt", "spring");
    WriteFile(elsewhere / Utf8Path("겨울.txt"), "winter");
    fs::create_symlink(elsewhere / Utf8Path("겨울.txt"), Source("겨울.txt"));
    ASSERT_THAT(Convert({"--style", "2"}).out, HasSubstr("2 copied, 0 failed"));
    fs::rename(Source("가수"), elsewhere / "moved");
    fs::create_directory_symlink(elsewhere / "moved", Source("가수"));
    fs::rename(elsewhere / Utf8Path("겨울.txt"), elsewhere / "unplugged.txt");
    const CliResult pruned = Convert({"--style", "1", "--prune"});
    EXPECT_THAT(pruned.out, Not(HasSubstr("Deleted")));
    EXPECT_EQ(ReadFile(stick() / "library" / "GaSu" / "Bom.txt"), "spring");
    EXPECT_EQ(ReadFile(stick() / "library" / "GyeoUl.txt"), "winter");
}

// A record that names what lies outside the output folder (edited by hand, or hostile) has no
// copies there: nothing outside is deleted.
TEST_P(RerunTest, ARecordNamingWhatLiesOutsideDeletesNothingThere) {
    Write("노래.txt", "song");
    ASSERT_THAT(Convert().out, HasSubstr("1 copied, 0 failed"));
    const fs::path precious = dir_ / "precious.txt";
    WriteFile(precious, "thesis");
    const auto stamp = [&](const fs::path& file) {
        struct stat st {};
        stat(file.c_str(), &st);
        return std::to_string(st.st_size) + "\t" +
               std::to_string(st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
    };
    std::ofstream(stick() / ".tavelin-copies", std::ios::app)
        << "../precious.txt\t" << library().string() << "\tgone.txt\t" << stamp(precious) << "\t1\t"
        << stamp(precious) << "\t.\n";
    EXPECT_THAT(Convert({"--prune"}).out, Not(HasSubstr("Deleted")));
    EXPECT_EQ(ReadFile(precious), "thesis");
}

INSTANTIATE_TEST_SUITE_P(Sticks, RerunTest, testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "Fat" : "Folder";
                         });

// On FAT a style that changes the case of names alone gives the same files: none is taken for
// one that no longer matches, none deleted.
TEST(Rerun, OnFatNamesOfAnotherCaseAreTheSameCopies) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    TempDir dir;
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    fs::create_directories(dir / "src");
    WriteFile(dir / "src" / Utf8Path("겨울.txt"), "winter");
    const std::string out = (fat.path() / "o").string(), src = (dir / "src").string();
    ASSERT_THAT(RunCli({"convert", "--style", "2", "--out", out, src}).out,
                HasSubstr("1 copied, 0 failed"));
    for (int run = 0; run < 2; ++run) {
        const CliResult pruned = RunCli({"convert", "--style", "1", "--prune", "--out", out, src});
        EXPECT_THAT(pruned.out, HasSubstr("0 copied, 1 already there, 0 failed")) << run;
        EXPECT_THAT(pruned.out, Not(HasSubstr("no longer match"))) << run;
    }
    EXPECT_EQ(ReadFile(fat.path() / "o" / "src" / "GyeoUl.txt"), "winter");
}

// An output folder inside the listed tree holds the sources themselves: none is taken for a
// copy, none deleted.
TEST(Rerun, AnOutputFolderInTheTreeNeverTakesASourceForACopy) {
    TempDir dir;
    const fs::path music = dir.path() / "lib" / "music";
    fs::create_directories(music);
    WriteFile(music / "song.txt", "precious");
    WriteFile(music / Utf8Path("봄.txt"), "spring");
    const std::string out = (dir.path() / "lib").string();
    ASSERT_EQ(RunCli({"convert", "--out", out, music.string()}).exit_code, 0);
    const CliResult pruned =
        RunCli({"convert", "--out", out, "--device", "basic", "--prune", music.string()});
    EXPECT_THAT(pruned.out, Not(HasSubstr("Deleted " + (music / "song.txt").string())));
    EXPECT_EQ(ReadFile(music / "song.txt"), "precious");
}

// A record of another version is neither used nor written into: a line says so.
TEST(Rerun, ARecordOfAnotherVersionIsLeftAsItIs) {
    TempDir dir;
    const fs::path source = dir.path() / Utf8Path("봄.txt");
    WriteFile(source, "spring");
    const fs::path out = dir.path() / "out";
    ASSERT_EQ(RunCli({"convert", "--out", out.string(), source.string()}).exit_code, 0);
    WriteFile(out / ".tavelin-copies", "# tavelin copies 2\nsomething else\n");
    const CliResult rerun = RunCli({"convert", "--out", out.string(), source.string()});
    EXPECT_THAT(rerun.out, HasSubstr("the record of copies is not one this version reads"));
    EXPECT_EQ(ReadFile(out / ".tavelin-copies"), "# tavelin copies 2\nsomething else\n");
}

// A listed folder given with separators at its end is the same folder.
TEST(Rerun, AFolderListedWithSeparatorsAtItsEndIsTheSame) {
    TempDir dir;
    fs::create_directories(dir.path() / "src");
    WriteFile(dir.path() / "src" / Utf8Path("가을.txt"), "autumn");
    const std::string out = (dir.path() / "out").string();
    ASSERT_EQ(RunCli({"convert", "--out", out, (dir.path() / "src").string() + "//"}).exit_code, 0);
    EXPECT_THAT(ReadFile(dir.path() / "out" / ".tavelin-copies"), HasSubstr("\t가을.txt\t"));
    WriteFile(dir.path() / "src" / Utf8Path("가을.txt"), "autumn, fixed");
    EXPECT_THAT(RunCli({"convert", "--out", out, (dir.path() / "src").string()}).out,
                HasSubstr("0 copied, 1 updated, 0 failed"));
}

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

// A record that says a copy was left otherwise than it is (a run killed before it wrote its
// lines, on a stick that takes none appended) is mended where the copy is what the run makes.
TEST(Rerun, ACopyAsTheRunMakesItIsItsOwnWhateverTheRecordSays) {
    TempDir dir;
    const fs::path source = dir.path() / Utf8Path("봄.mp3");
    WriteFile(source, Song("봄"));
    const fs::path out = dir.path() / "out";
    ASSERT_EQ(RunCli({"convert", "--out", out.string(), source.string()}).exit_code, 0);
    std::string record = ReadFile(out / ".tavelin-copies");
    const std::size_t line = record.find("Bom.mp3\t");
    ASSERT_NE(line, std::string::npos);
    // The copy's size, the seventh field, as another version of it had it.
    std::size_t field = line;
    for (int i = 0; i < 6; ++i) field = record.find('\t', field) + 1;
    record.replace(field, record.find('\t', field) - field, "1");
    WriteFile(out / ".tavelin-copies", record);
    const CliResult rerun = RunCli({"convert", "--out", out.string(), source.string()});
    EXPECT_THAT(rerun.out, HasSubstr("0 copied, 1 already there, 0 failed"));
    EXPECT_THAT(rerun.out, Not(HasSubstr("changed since it was made")));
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
