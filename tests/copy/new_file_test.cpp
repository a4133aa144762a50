#include "copy/new_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "conversion/file_conversion.h"
#include "copy/temp_names.h"
#include "os/file_systems.h"
#include "os/process.h"
#include "tests/support/results.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::shared_ptr<const HeldFolder> Held(const std::filesystem::path& folder, bool make = false) {
    auto held = HeldFolder::Open(Cp949Path(folder), make);
    EXPECT_TRUE(held) << folder;
    return held ? *held : nullptr;
}

TEST(NewFile, AppearsOnlyWhenPublishedAndNeverReplaces) {
    TempDir dir;
    const auto folder = Held(dir.path());
    ASSERT_NE(folder, nullptr);
    {
        NewFile file;
        ASSERT_TRUE(file.Create(*folder, S_IRUSR | S_IWUSR));
        ASSERT_EQ(write(file.fd(), "new", 3), 3);
#ifdef _WIN32
        // Windows has no nameless files: until then the copy is a temporary one.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_TRUE(entry.path().filename().string().starts_with(kTempFilePrefix));
#else
        EXPECT_EQ(EntriesIn(dir.path()), 0u);
#endif
        ASSERT_TRUE(file.Publish("a.txt"));
    }
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new");

    NewFile second;
    ASSERT_TRUE(second.Create(*folder, S_IRUSR | S_IWUSR));
    ASSERT_EQ(write(second.fd(), "other", 5), 5);
    EXPECT_FALSE(second.Publish("a.txt"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A held folder is in place while its path, and its parents' paths, lead to it; moved away, or
// with another folder in its place, it is not.
TEST(HeldFolder, InPlaceUntilItsPathLeadsElsewhere) {
    TempDir dir;
    const std::filesystem::path song = dir / "out" / Utf8Path("노래");
    EXPECT_EQ(CodeOf(HeldFolder::Open(Cp949Path(dir / "out"), false)), ENOENT);  // made when asked
    const auto made = Held(dir / "out", true);
    ASSERT_NE(made, nullptr);
    const auto opened = HeldFolder::OpenChild(made, Cp949("노래"));
    ASSERT_TRUE(opened);
    const std::shared_ptr<const HeldFolder> child = *opened;
    EXPECT_TRUE(std::filesystem::is_directory(song));
    EXPECT_TRUE(child->InPlace());
    WriteFile(song / "a.txt", "a");
    EXPECT_TRUE(child->Holds("a.txt"));
    EXPECT_FALSE(child->Holds("b.txt"));

    std::filesystem::rename(song, dir / "out" / "old");
    std::filesystem::create_directory(song);
    EXPECT_FALSE(child->InPlace());
    std::filesystem::remove(song);
    std::filesystem::rename(dir / "out" / "old", song);
    EXPECT_TRUE(child->InPlace());

    std::filesystem::rename(dir / "out", dir / "moved");
    EXPECT_FALSE(made->InPlace());
    EXPECT_FALSE(child->InPlace());  // its parent moved
#ifndef _WIN32
    EXPECT_TRUE(child->Holds("a.txt"));  // still the folder that was opened, through its handle
#endif
}

TEST(NewFile, DiscardedWhenNeverPublished) {
    TempDir dir;
    const auto folder = Held(dir.path());
    ASSERT_NE(folder, nullptr);
    {
        NewFile file;
        ASSERT_TRUE(file.Create(*folder, S_IRUSR | S_IWUSR));
        ASSERT_EQ(write(file.fd(), "x", 1), 1);
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

#ifndef _WIN32  // fork
// A killed run's hidden temporary file goes at the next run into the folder; files of
// processes that still run, and the user's own files, stay.
TEST(NewFile, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    TempDir dir;
    const pid_t ended = [] {
        const pid_t pid = fork();
        if (pid == 0) _exit(0);
        waitpid(pid, nullptr, 0);
        return pid;
    }();
    const std::string stale = ".tavelin-" + std::to_string(ended) + "-a1B2c3.part";
    const std::string running = ".tavelin-" + std::to_string(getppid()) + "-a1B2c3.part";
    // An id that a live process has now (the system's first process always has its own), with
    // the start time of the process that had it when it wrote the file.
    const std::uint64_t start = ProcessStart(static_cast<unsigned long>(getppid()));
    ASSERT_NE(start, 0u);
    const std::string live =
        ".tavelin-" + std::to_string(getppid()) + "-" + std::to_string(start) + "-7.part";
    const std::string reused = ".tavelin-1-" + std::to_string(ProcessStart(1) + 1) + "-7.part";
    for (const std::string& name : {stale, running, live, reused,
                                    std::string(".tavelin-notes.part"), std::string("song.mp3")}) {
        WriteFile(dir / name, "x");
    }
    const auto folder = Held(dir.path());
    ASSERT_NE(folder, nullptr);
    RemoveStaleTempFiles(*folder);
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_FALSE(std::filesystem::exists(dir / reused));
    EXPECT_TRUE(std::filesystem::exists(dir / live));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    EXPECT_TRUE(std::filesystem::exists(dir / ".tavelin-notes.part"));
    EXPECT_TRUE(std::filesystem::exists(dir / "song.mp3"));
}
#endif

TEST(WindowsSafeName, ReplacesWhatFatRefusesAndDropsTrailingDotsAndSpaces) {
    const std::pair<std::string, std::string> cases[] = {
        {"NoRae: Bom?.mp3", "NoRae_ Bom_.mp3"},
        {"a\\b*c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"tab\there", "tab_here"},
        {"AnNyeong. ", "AnNyeong"},
        {"...", ""},
        {"BomNal.mp3", "BomNal.mp3"},
        {Cp949("노래") + "?", Cp949("노래") + "_"},
        {"Nul.txt", "Nul_.txt"},
        {"con", "con_"},
        {"Com1.tar.gz", "Com1_.tar.gz"},
        {"Lpt9 .mp3", "Lpt9 _.mp3"},
        {"Nulla.mp3", "Nulla.mp3"},
        {"Com10.mp3", "Com10.mp3"},
        {"GaNul.mp3", "GaNul.mp3"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(WindowsSafeName(name), safe) << name;
}

#ifndef _WIN32  // Windows takes no such names anywhere
TEST(FileSystems, OrdinaryFoldersTakeAnyName) {
    TempDir dir;
    EXPECT_FALSE(HasWindowsNameRules(Cp949Path(dir.path())));
    EXPECT_FALSE(HasWindowsNameRules(Cp949Path(dir / "missing")));
}
#endif

}  // namespace
}  // namespace tavelin
