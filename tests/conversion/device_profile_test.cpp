// Copies for a device: names it can show and hold, and the order it plays a folder in, down to
// the order of a FAT stick's directory entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/device_names.h"
#include "conversion/run_plan.h"
#include "romanize/romanizer.h"
#include "settings/options.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fat_mount.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
namespace fs = std::filesystem;

const DeviceProfile& Car() { return *DeviceProfileNamed("car"); }

TEST(DeviceNames, PlainCharactersAndTheLongestName) {
    struct Case {
        std::string name;
        std::string device_name;
        bool shortened;
    };
    const std::string long_title(70, 'a');
    const Case cases[] = {
        {"BomNal (Live) & Co - 1.mp3", "BomNal (Live) & Co - 1.mp3", false},
        {"a?b*c:d!e#f,g.mp3", "a_b_c_d_e_f_g.mp3", false},
        // A character left after romanizing is one _, whatever its bytes.
        {Cp949("노래 \u0E01.mp3"), "__ _.mp3", false},
        // Too long: its hyphens and spaces out first, from the end, then cut before the
        // extension, never leaving a space at the cut.
        {"Kim Gwangseok - Seoreun Jeueume - Live at the Arts Center 1994 remaster.mp3",
         "Kim Gwangseok -SeoreunJeueumeLiveattheArtsCenter1994remaster.mp3", true},
        {long_title + ".flac", std::string(59, 'a') + ".flac", true},
        {std::string(80, 'b'), std::string(64, 'b'), true},
    };
    for (const Case& c : cases) {
        bool shortened = false;
        EXPECT_EQ(DeviceName(c.name, Car(), false, shortened), c.device_name) << c.name;
        EXPECT_EQ(shortened, c.shortened) << c.name;
        EXPECT_LE(DeviceName(c.name, Car(), false, shortened).size(), 64u);
    }
    // The default takes every name as it is.
    bool shortened = true;
    EXPECT_EQ(DeviceName("a?" + long_title, DefaultDeviceProfile(), false, shortened),
              "a?" + long_title);
    EXPECT_FALSE(shortened);
    // A number for a name taken stays within the longest name.
    const std::string full = std::string(60, 'c') + ".mp3";
    EXPECT_EQ(WithSuffix(full, " (2)", 64, false), std::string(56, 'c') + " (2).mp3");
    EXPECT_EQ(WithSuffix("Album.1", " (2)", 64, true), "Album.1 (2)");
}

TEST(DeviceNames, ShortNamesForOldPlayers) {
    const DeviceProfile& basic = *DeviceProfileNamed("basic");
    const std::pair<const char*, const char*> cases[] = {
        {"03 Bomnal - Live.mp3", "03BOMNAL.MP3"},
        {"Bom.flac", "BOM.FLAC"},  // an extension players know kept whole
        {"?.mp3", "_.MP3"},
        {"Noextension", "NOEXTENS"},
    };
    for (const auto& [name, short_name] : cases) {
        bool shortened = false;
        EXPECT_EQ(DeviceName(name, basic, false, shortened), short_name) << name;
    }
    EXPECT_EQ(Numbered("BOMNALBB.MP3", 2, 12, true, false), "BOMNAL~2.MP3");
    EXPECT_EQ(Numbered("ALBUM", 12, 12, true, true), "ALBUM~12");
    EXPECT_EQ(Numbered("ALBUMNAM", 3, 12, true, true), "ALBUMN~3");
}

TEST(DeviceNames, PlayingOrderReadsNumbersAsNumbers) {
    std::vector<std::string> names = {"10 b.mp3", "2 a.mp3", "Track 10.mp3", "track 9.mp3",
                                      "1.mp3",    "01.mp3",  "b.mp3",        "A.mp3"};
    std::ranges::sort(names, PlayingOrderLess);
    EXPECT_THAT(names, ElementsAre("01.mp3", "1.mp3", "2 a.mp3", "10 b.mp3", "A.mp3", "b.mp3",
                                   "track 9.mp3", "Track 10.mp3"));
}

// A tree in the order of its copies' names, files before folders; the listed entries too.
TEST(DeviceNames, TreeAndListedEntriesInPlayingOrder) {
    TempDir dir;
    const fs::path tree = dir / "앨범";
    fs::create_directories(tree / "가 폴더");
    for (const char* name : {"노래 10.txt", "노래 2.txt", "노래 1.txt", "가 폴더/끝.txt"}) {
        WriteFile(tree / Utf8Path(name), "x");
    }
    WriteFile(dir / "b.txt", "x");
    WriteFile(dir / "a.txt", "x");
    const auto names = [&](const DeviceProfile& device) {
        std::vector<std::string> targets;
        for (const RunStep& step :
             PlanRun({Cp949Path(dir / "b.txt"), Cp949Path(tree), Cp949Path(dir / "a.txt")},
                     Cp949Path(dir / "out"), true, Styled(STYLE_WORD_CAP), {}, device)) {
            targets.push_back(Utf8(step.target.target_name));
        }
        return targets;
    };
    EXPECT_THAT(names(Car()), ElementsAre("a.txt", "b.txt", "Aelbeom", "Norae 1.txt", "Norae 2.txt",
                                          "Norae 10.txt", "Ga Poldeo", "Kkeut.txt"));
    EXPECT_THAT(names(DefaultDeviceProfile()),
                ElementsAre("b.txt", "Aelbeom", "Ga Poldeo", "Kkeut.txt", "Norae 1.txt",
                            "Norae 10.txt", "Norae 2.txt", "a.txt"));
}

// The long names of a FAT16 image's root folder in the order of their directory entries.
std::vector<std::string> RootFolderEntries(const fs::path& image) {
    std::ifstream file(image, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const std::size_t root = (u16(14) + static_cast<unsigned char>(bytes[16]) * u16(22)) * u16(11);
    std::vector<std::string> names;
    std::u16string long_name;
    for (std::size_t i = 0; i < u16(17); ++i) {
        const std::size_t entry = root + 32 * i;
        const auto first = static_cast<unsigned char>(bytes[entry]);
        const auto attributes = static_cast<unsigned char>(bytes[entry + 11]);
        if (first == 0) break;
        if (first == 0xE5 || (attributes != 0x0F && (attributes & 0x08))) {
            long_name.clear();
            continue;
        }
        if (attributes == 0x0F) {  // a part of a long name, the last part first
            std::u16string part;
            constexpr std::size_t kUnits[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
            for (const std::size_t at : kUnits) {
                const char16_t c = static_cast<char16_t>(u16(entry + at));
                if (c == 0 || c == 0xFFFF) break;
                part += c;
            }
            long_name = part + long_name;
            continue;
        }
        names.push_back(Utf16ToUtf8(long_name));
        long_name.clear();
    }
    return names;
}

TEST(DeviceNames, AStickListsTheCopiesInPlayingOrder) {
    if (const auto reason = FatMount::Unavailable()) GTEST_SKIP() << *reason;
    TempDir dir;
    FatMount fat(dir);
    if (!fat.mounted()) GTEST_SKIP() << "a FAT image cannot be mounted through FUSE here";
    std::vector<std::string> sources;
    for (const char* name : {"10.txt", "2.txt", "1.txt", "20.txt", "3.txt"}) {
        WriteFile(dir / name, "x");
        sources.push_back((dir / name).string());
    }
    std::vector<std::string> args = {"convert", "--device", "car", "--out", fat.path().string()};
    args.insert(args.end(), sources.begin(), sources.end());
    const CliResult run = RunCli(args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    fat.Unmount();
    // The record of copies lies between them, after the first: no player plays it.
    EXPECT_THAT(RootFolderEntries(fat.image()),
                ElementsAre("1.txt", ".tavelin-copies", "2.txt", "3.txt", "10.txt", "20.txt"));
}

// An old player's copies go in the order of their names with the track numbers in front.
TEST(DeviceNames, TrackNumbersLeadTheOrder) {
    TempDir dir;
    std::vector<std::string> sources;
    for (const auto& [name, track] :
         {std::pair{"가을.mp3", "3"}, std::pair{"나무.mp3", "1"}, std::pair{"다리.mp3", "2/12"}}) {
        const fs::path source = dir.path() / Utf8Path(name);
        WriteFile(source, Id3v2Tag(3, {{"TRCK", Latin1Text(track)}}) + MpegAudio(1));
        sources.push_back(Cp949Path(source));
    }
    std::vector<std::string> targets;
    for (const RunStep& step : PlanRun(sources, Cp949Path(dir / "out"), true,
                                       Styled(STYLE_WORD_CAP), {}, *DeviceProfileNamed("basic"))) {
        targets.push_back(step.target.target_name);
    }
    EXPECT_THAT(targets, ElementsAre("01NAMU.MP3", "02DARI.MP3", "03GAEUL.MP3"));
}

// Folders that a device's names made alike are two folders, numbered.
TEST(DeviceNames, FoldersMadeAlikeStayApart) {
    TempDir dir;
    for (const char* folder : {"봄날은 간다 폴더", "봄날은 간다 폴더2"}) {
        fs::create_directories(dir / "src" / Utf8Path(folder));
        WriteFile(dir / "src" / Utf8Path(folder) / "a.txt", folder);
    }
    const CliResult run =
        RunCli({"convert", "--device", "basic", "--style", "1", "--out", (dir / "out").string(),
                (dir / "src" / Utf8Path("봄날은 간다 폴더")).string(),
                (dir / "src" / Utf8Path("봄날은 간다 폴더2")).string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(dir / "out" / "BOMNALEU" / "A.TXT"), "봄날은 간다 폴더");
    EXPECT_EQ(ReadFile(dir / "out" / "BOMNAL~2" / "A.TXT"), "봄날은 간다 폴더2");
}

TEST(DeviceNames, TheOptionsKeepADeviceOnlyWhenItIsNotTheDefault) {
    TempDir dir;
    const std::string path = Cp949Path(dir / "options.xml");
    COptions options;
    options.device = "car";
    ASSERT_TRUE(options.Save(path));
    EXPECT_NE(ReadFile(dir / "options.xml").find("device=\"car\""), std::string::npos);
    COptions loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.device, "car");
    EXPECT_EQ(&DeviceOf(loaded), &Car());
    options.device = "modern";
    ASSERT_TRUE(options.Save(path));
    EXPECT_EQ(ReadFile(dir / "options.xml").find("device"), std::string::npos);
    // A device this program does not know is the default one.
    loaded.device = "truck";
    EXPECT_EQ(&DeviceOf(loaded), &DefaultDeviceProfile());
}

}  // namespace
}  // namespace tavelin
