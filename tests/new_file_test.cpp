/*
 * Covers how a finished copy gets its name in a folder. A NewFile is created in the folder,
 * written through its descriptor and then published under a name; if that never happens, its
 * destructor must leave nothing behind. The other tests cover clearing temporary files of ended
 * processes and fitting names to file systems with Windows rules.
 */
#include "platform/new_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "conversion/file_conversion.h"
#include "platform/file_systems.h"
#include "platform/temp_names.h"
#include "tests/temp_dir.h"
#include "tests/test_text.h"

namespace tavelin {
namespace {

using namespace test;

// The empty braces become an end iterator. Names starting with a dot are counted too, so a
// leftover temporary file shows up.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(NewFile, AppearsOnlyWhenPublishedAndNeverReplaces) {
    TempDir dir;
    {
        NewFile file;
        ASSERT_TRUE(file.Create(Cp949Path(dir.path())));
        ASSERT_EQ(write(file.fd(), "new", 3), 3);
#ifdef _WIN32
        // Windows has no nameless files: until then the copy is a temporary one.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_TRUE(entry.path().filename().string().starts_with(kTempFilePrefix));
#else
        EXPECT_EQ(EntriesIn(dir.path()), 0u);
#endif
        ASSERT_TRUE(file.Publish(Cp949Path(dir / "a.txt")));
    }
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new");

    NewFile second;
    ASSERT_TRUE(second.Create(Cp949Path(dir.path())));
    ASSERT_EQ(write(second.fd(), "other", 5), 5);
    // The name is taken, so publishing must fail and leave the first file's content alone. errno
    // is checked straight away, before another call can change it.
    EXPECT_FALSE(second.Publish(Cp949Path(dir / "a.txt")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new");
    // Counted while second still exists: the refused file must not show in the folder even before
    // its destructor runs.
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(NewFile, DiscardedWhenNeverPublished) {
    TempDir dir;
    {
        NewFile file;
        ASSERT_TRUE(file.Create(Cp949Path(dir.path())));
        ASSERT_EQ(write(file.fd(), "x", 1), 1);
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

#ifndef _WIN32  // fork
// A killed run's hidden temporary file goes at the next run into the folder; files of
// processes that still run, and the user's own files, stay.
TEST(NewFile, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    TempDir dir;
    // Gives the number of a process that has surely ended. waitpid matters: until it is reaped, a
    // child still holds its number and could pass for running. _exit keeps the child from running
    // the test program's own exit handlers.
    const pid_t ended = [] {
        const pid_t pid = fork();
        if (pid == 0) _exit(0);
        waitpid(pid, nullptr, 0);
        return pid;
    }();
    const std::string stale = ".tavelin-" + std::to_string(ended) + "-a1B2c3.part";
    // The parent outlives this test, so its number stands for another process that still runs.
    const std::string running = ".tavelin-" + std::to_string(getppid()) + "-a1B2c3.part";
    for (const std::string& name :
         {stale, running, std::string(".tavelin-notes.part"), std::string("song.mp3")}) {
        WriteFile(dir / name, "x");
    }
    RemoveStaleTempFiles(Cp949Path(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    EXPECT_TRUE(std::filesystem::exists(dir / ".tavelin-notes.part"));
    EXPECT_TRUE(std::filesystem::exists(dir / "song.mp3"));
}
#endif

TEST(WindowsSafeName, ReplacesWhatFatRefusesAndDropsTrailingDotsAndSpaces) {
    // A device name is matched in any letter case against the part before the first dot, and the
    // underscore goes right after that part: Com1.tar.gz becomes Com1_.tar.gz. Trailing spaces
    // there don't hide it, as in "Lpt9 .mp3", but longer words such as Nulla or Com10 stay. A name
    // of dots alone ends up empty.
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
    // Holds only where the temporary folder is not itself on a file system with Windows rules. A
    // missing folder also answers false.
    EXPECT_FALSE(HasWindowsNameRules(Cp949Path(dir.path())));
    EXPECT_FALSE(HasWindowsNameRules(Cp949Path(dir / "missing")));
}
#endif

}  // namespace
}  // namespace tavelin
