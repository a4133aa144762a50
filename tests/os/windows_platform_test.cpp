// Windows only: how the program's paths reach the Win32 API, and what it finds there.
#include "os/windows/windows_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "conversion/conversion_run.h"
#include "text/cp949.h"
#include "os/file_patterns.h"
#include "os/folder_entries.h"
#include "copy/held_folder.h"
#include "copy/new_file.h"
#include "text/utf8.h"
#include "settings/options.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"
#include "tests/support/run_entries.h"

namespace tavelin {
namespace {

using test::Cp949;

// Names that Windows would change or give to a device reach the file of that name.
TEST(WideName, EveryNameGoesAsItStands) {
    EXPECT_EQ(WideName(Cp949("C:\\음악\\노래.mp3")), L"\\\\?\\C:\\음악\\노래.mp3");
    EXPECT_EQ(WideName(Cp949("C:\\앨범.\\노래 ")), L"\\\\?\\C:\\앨범.\\노래 ");
    EXPECT_EQ(WideName("C:/x/nul.txt"), L"\\\\?\\C:\\x\\nul.txt");
    EXPECT_EQ(WideName("C:\\"), L"\\\\?\\C:\\");
    EXPECT_EQ(WideName(""), L"");
    const std::wstring relative = WideName("relative/name.txt");
    EXPECT_TRUE(relative.starts_with(L"\\\\?\\")) << relative.size();
    EXPECT_TRUE(relative.ends_with(L"\\relative\\name.txt")) << relative.size();
}

// Only "\\?\" and a whole path reach every file: no "/", "." or "..", and the current folder
// or drive spelled out.
TEST(WideName, PathsGoWholeAfterTheLongPrefix) {
    const std::string part(100, 'a');
    EXPECT_EQ(WideName("C:\\" + part + "/" + part + "\\.\\x\\..\\" + part + ".mp3"),
              L"\\\\?\\C:\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'a') + L"\\" +
                  std::wstring(100, L'a') + L".mp3");
    EXPECT_EQ(WideName("\\\\server\\share\\" + part + "\\" + part + "\\" + part),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(100, L'a') + L"\\" +
                  std::wstring(100, L'a') + L"\\" + std::wstring(100, L'a'));
    const std::wstring relative = WideName(part + "\\" + part + "\\" + part);
    EXPECT_TRUE(relative.starts_with(L"\\\\?\\")) << relative.size();
    EXPECT_TRUE(relative.ends_with(L"\\" + std::wstring(100, L'a'))) << relative.size();
    EXPECT_EQ(relative.find(L"\\.."), std::wstring::npos);
}

// Names with what the ANSI code page lacks, and units that are no UTF-16 at all (NTFS holds
// them), come in and reach the same file again; bytes that are no CP949 reach a name of their
// own.
TEST(WideName, EveryNameComesBackAsItWent) {
    for (const std::wstring& name :
         {std::wstring(L"\uB178\uB798 \u00E9\U0001F3B5"), std::wstring(L"\xDC80\xD800 lone"),
          std::wstring(L"\u5927\u97D3\u6C11\u570B")}) {
        EXPECT_EQ(WideName("C:\\" + NameFromWide(name)), L"\\\\?\\C:\\" + name);
    }
    EXPECT_EQ(WideName("C:\\\x80\xFF lone"), std::wstring(L"\\\\?\\C:\\\xDC80\xDCFF lone"));
}

// cmd and PowerShell leave "*" and "?" to the program: a file argument's last part is matched
// against the names of its folder, case aside, and what matches comes in Explorer's order
// (numbers as numbers), after the folder part as it was given.
TEST(ExpandWildcards, AsWindowsProgramsExpandThem) {
    test::TempDir dir;
    for (const char* name : {"노래1.mp3", "노래2.mp3", "노래10.mp3", "가.mp3", "노래A.MP3",
                             "봄.flac", "x.mp3x", "readme"}) {
        test::WriteFile(dir / name, "x");
    }
    std::filesystem::create_directory(dir / "앨범");
    test::WriteFile(dir / "앨범" / "곡.mp3", "x");
    std::filesystem::create_directory(dir / "sub");
    test::WriteFile(dir / "sub" / "in.flac", "x");
    std::filesystem::create_directory(dir / "empty");
    const std::string base = test::Cp949Path(dir.path()) + "\\";

    struct Case {
        std::string pattern;               // UTF-8, after base
        std::vector<std::string> matched;  // UTF-8, after base; none: nothing matches
    };
    const Case cases[] = {
        {"*.mp3", {"가.mp3", "노래1.mp3", "노래2.mp3", "노래10.mp3", "노래A.MP3"}},
        {"노래?.mp3", {"노래1.mp3", "노래2.mp3", "노래A.MP3"}},  // "?" is one character
        {"노래??.MP3", {"노래10.mp3"}},                          // case aside
        {"*.FLAC", {"봄.flac"}},
        {"앨*", {"앨범"}},                // a folder, for the run to copy as a tree
        {"sub/*.flac", {"sub/in.flac"}},  // the folder part as it was given
        {"sub\\i?.flac", {"sub\\in.flac"}},
        {"*.*",
         {"readme", "sub", "x.mp3x", "empty", "가.mp3", "노래1.mp3", "노래2.mp3", "노래10.mp3",
          "노래A.MP3", "봄.flac", "앨범"}},
        {"*.wav", {}},
        {"없는 폴더\\*.mp3", {}},
        {"empty\\*", {}},
    };
    for (const Case& c : cases) {
        const auto expanded = ExpandWildcards(base + test::Cp949(c.pattern));
        ASSERT_TRUE(expanded.has_value()) << c.pattern;
        if (c.matched.empty()) {
            ASSERT_FALSE(*expanded) << c.pattern;
            EXPECT_EQ(expanded->error().code, ENOENT) << c.pattern;
            continue;
        }
        ASSERT_TRUE(*expanded) << c.pattern;
        std::vector<std::string> expected;
        for (const std::string& name : c.matched) expected.push_back(base + test::Cp949(name));
        if (c.pattern == "*.*") {  // Explorer's order of ASCII names differs from Wine's
            std::ranges::sort(expected);
            std::vector<std::string> got = **expanded;
            std::ranges::sort(got);
            EXPECT_EQ(got, expected) << c.pattern;
        } else {
            EXPECT_EQ(**expanded, expected) << c.pattern;
        }
    }
    // A name without wildcards in its last part is taken as it stands, found or not.
    for (const char* name : {"노래1.mp3", "없는.mp3", "s*b\\in.flac"}) {
        EXPECT_FALSE(ExpandWildcards(base + test::Cp949(name)).has_value()) << name;
    }

    // Relative to the current folder, as typed in cmd.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().c_str()));
    const auto relative = ExpandWildcards(test::Cp949("노래?.mp3"));
    SetCurrentDirectoryW(current);
    ASSERT_TRUE(relative.has_value() && *relative);
    EXPECT_EQ(**relative,
              (std::vector<std::string>{test::Cp949("노래1.mp3"), test::Cp949("노래2.mp3"),
                                        test::Cp949("노래A.MP3")}));
}

// A whole drive, or a folder given with a separator at its end, can be listed.
TEST(LookAt, DriveRootsAndPathsEndingInASeparatorAreFolders) {
    test::TempDir dir;
    const std::string folder = test::Cp949Path(dir.path());
    for (const std::string& path : {std::string("C:\\"), folder, folder + "\\"}) {
        EXPECT_EQ(LookAt(path).kind, EntryFacts::Kind::kFolder) << path;
    }
    test::WriteFile(dir / "a.txt", "abc");
    const EntryFacts file = LookAt(folder + "\\a.txt");
    EXPECT_EQ(file.kind, EntryFacts::Kind::kFile);
    EXPECT_EQ(file.size, 3u);
    EXPECT_EQ(LookAt(folder + "\\none").kind, EntryFacts::Kind::kMissing);
}

// A file by its whole name, which Windows' plain paths would change.
void WriteWide(const std::wstring& name, std::string_view content) {
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadWide(const std::wstring& name) {
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    std::string content(64, '\0');
    DWORD read = 0;
    ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(file);
    content.resize(read);
    return content;
}

// A tree made on Linux or a NAS: names ending in a dot or a space, or named like devices. Each
// file is copied from the file of its name, never from a device, and none goes unsaid.
TEST(WindowsNames, EveryEntryOfATreeIsCopiedAsNamed) {
    test::TempDir dir;
    const std::wstring source = WideName(test::Cp949Path(dir / "src"));
    ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((source + L"\\\uC568\uBC94.").c_str(), nullptr));  // 앨범.
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"\uB178\uB798.", "dot"},             // 노래.
        {L"\uAC00\uC694 ", "space"},           // 가요 (a space at the end)
        {L"\uC568\uBC94.\\\uACE1.txt", "in"},  // 앨범./곡.txt
        {L"\uC810..txt", "dots"},              // 점..txt
        {L"nul.txt", "twelve bytes"},
        {L"CON.txt", "console"},
    };
    for (const auto& [name, content] : files) WriteWide(source + L"\\" + name, content);

    COptions options;
    options.OutDir = Cp949ToUtf16(test::Cp949Path(dir / "out"));
    test::CapturedLog captured;
    const RunSummary summary = test::RunEntries({test::Cp949Path(dir / "src")}, options, captured.log);
    EXPECT_EQ(summary.copied, 6u);
    EXPECT_EQ(summary.failed, 0u);
    const std::wstring out = WideName(test::Cp949Path(dir / "out")) + L"\\src\\";
    const std::pair<const wchar_t*, const char*> copies[] = {
        {L"NoRae", "dot"},
        {L"GaYo", "space"},
        {L"AelBeom\\Gok.txt", "in"},
        {L"Jeom..txt", "dots"},
        {L"nul_.txt", "twelve bytes"},
        {L"CON_.txt", "console"},
    };
    for (const auto& [name, content] : copies) {
        EXPECT_EQ(ReadWide(out + name), content) << NameFromWide(name);
    }
    // By their whole names: the plain ones that the folder's removal uses reach other files, or
    // (under Wine) the console.
    for (const auto& [name, content] : files) DeleteFileW((source + L"\\" + name).c_str());
    RemoveDirectoryW((source + L"\\\uC568\uBC94.").c_str());
}

// A rerun: a changed source's copy takes the old one's place (replacing, as Windows moves
// files), a gone source's copy is tidied away, and the record of copies is hidden.
TEST(Reruns, AChangedCopyIsMadeAgainAndAGoneOneTidied) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path source = dir / "src";
    fs::create_directories(source);
    const fs::path spring = source / fs::path(L"\uBD04.txt");        // 봄.txt
    const fs::path summer = source / fs::path(L"\uC5EC\uB984.txt");  // 여름.txt
    for (const fs::path& file : {spring, summer}) {
        test::WriteFile(file, "first");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(100));
    }
    COptions options;
    options.OutDir = Cp949ToUtf16(test::Cp949Path(dir / "out"));
    test::CapturedLog captured;
    const std::vector<std::string> entries = {test::Cp949Path(source)};
    EXPECT_EQ(RunConversion(entries, options, captured.log).copied, 2u);
    EXPECT_EQ(RunConversion(entries, options, captured.log).already_there, 2u);

    test::WriteFile(spring, "spring, fixed");
    fs::remove(summer);
    const RunSummary rerun =
        RunConversion(entries, options, captured.log, {}, nullptr, std::nullopt, true);
    EXPECT_EQ(rerun.updated, 1u);
    EXPECT_EQ(rerun.deleted, 1u);
    EXPECT_EQ(rerun.failed, 0u) << (rerun.failures.empty() ? "" : rerun.failures[0].source);
    const std::wstring out = WideName(test::Cp949Path(dir / "out"));
    EXPECT_EQ(ReadWide(out + L"\\src\\Bom.txt"), "spring, fixed");
    EXPECT_EQ(GetFileAttributesW((out + L"\\src\\YeoReum.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    const DWORD record = GetFileAttributesW((out + L"\\.tavelin-copies").c_str());
    EXPECT_NE(record, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(record & FILE_ATTRIBUTE_HIDDEN);
    // The hidden record is written anew by the next run all the same.
    EXPECT_EQ(RunConversion(entries, options, captured.log).already_there, 1u);
    EXPECT_EQ(RunConversion(entries, options, captured.log).failed, 0u);
}

// An output folder named as a device, or ending in a dot, is never made: Explorer could
// neither open nor delete it. Each file fails with the reason.
TEST(WindowsNames, AnOutputFolderWindowsKeepsForItselfIsNotMade) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    test::WriteFile(dir / "a.txt", "a");
    for (const char* name : {"con", "NUL.txt", "out."}) {
        SCOPED_TRACE(name);
        COptions options;
        options.OutDir = Cp949ToUtf16(test::Cp949Path(dir.path()) + "\\" + name);
        test::CapturedLog captured;
        const RunSummary summary =
            RunConversion({test::Cp949Path(dir / "a.txt")}, options, captured.log);
        EXPECT_EQ(summary.copied, 0u);
        EXPECT_GE(summary.failed, 1u);
        EXPECT_THAT(captured.lines, testing::Contains(testing::HasSubstr("CreateDirectory()")));
        const std::wstring made = WideName(test::Cp949Path(dir.path())) + L"\\" +
                                  std::wstring(name, name + std::strlen(name));
        EXPECT_EQ(GetFileAttributesW(made.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// Windows drops a name's trailing dots and spaces and compares names without their case:
// 노래. and 노래 both give NoRae, 한.txt and Han.txt Han.txt, and each source gets a copy.
TEST(WindowsNames, SourcesWhoseCopiesWouldShareANameEachGetOne) {
    test::TempDir dir;
    const std::wstring source = WideName(test::Cp949Path(dir / "src"));
    ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"\uB178\uB798.", "dot"},    // 노래.
        {L"\uB178\uB798 ", "space"},  // 노래 (a space at the end)
        {L"\uD55C.txt", "hangul"},    // 한.txt
        {L"han.TXT", "latin"},
    };
    std::vector<std::string> entries;
    for (const auto& [name, content] : files) {
        WriteWide(source + L"\\" + name, content);
        entries.push_back(test::Cp949Path(dir / "src") + "\\" + NameFromWide(name));
    }
    COptions options;
    options.OutDir = Cp949ToUtf16(test::Cp949Path(dir / "out"));
    for (const std::size_t already_there : {0u, 4u}) {
        test::CapturedLog captured;
        const RunSummary summary = test::RunEntries(entries, options, captured.log);
        EXPECT_EQ(summary.copied, 4u - already_there);
        EXPECT_EQ(summary.already_there, already_there);
        EXPECT_EQ(summary.failed, 0u);
    }
    const std::wstring out = WideName(test::Cp949Path(dir / "out")) + L"\\";
    const std::pair<const wchar_t*, const char*> copies[] = {{L"NoRae", "dot"},
                                                             {L"NoRae (2)", "space"},
                                                             {L"Han.txt", "hangul"},
                                                             {L"han (2).TXT", "latin"}};
    for (const auto& [name, content] : copies) {
        EXPECT_EQ(ReadWide(out + name), content) << NameFromWide(name);
    }
    for (const auto& [name, content] : files) DeleteFileW((source + L"\\" + name).c_str());
}

// An options file another program holds open keeps what it held, the save says why, and no
// temporary file stays behind.
TEST(OptionsFile, HeldOpenByAnotherProgramIsSaidSoAndKept) {
    test::TempDir dir;
    const std::string path = test::Cp949Path(dir / "options.xml");
    ASSERT_TRUE(COptions().Save(path));
    const std::string before = test::ReadFile(dir / "options.xml");
    const HANDLE held = CreateFileW(WideName(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    COptions changed;
    changed.word_cap = false;
    std::string why;
    EXPECT_FALSE(changed.Save(path, &why));
    EXPECT_FALSE(why.empty());
    CloseHandle(held);
    EXPECT_EQ(test::ReadFile(dir / "options.xml"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A temporary file whose writer's id now names another process is stale: the start time in
// its name tells them apart. One of a live writer stays.
TEST(TempFiles, AnIdGivenToAnotherProcessLeavesNoTemporaryFileBehind) {
    // A writer that lives while the test runs: this program once more, held before it starts.
    wchar_t program[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION writer{};
    ASSERT_TRUE(CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &writer));
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(writer.hProcess, &created, &exited, &kernel, &user));
    const std::uint64_t start =
        (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    const std::string id = std::to_string(writer.dwProcessId);

    test::TempDir dir;
    const std::string live = ".tavelin-" + id + "-" + std::to_string(start) + "-0.part";
    const std::string reused = ".tavelin-" + id + "-12345-0.part";
    test::WriteFile(dir / live, "live");
    test::WriteFile(dir / reused, "stale");
    const auto folder = HeldFolder::Open(test::Cp949Path(dir.path()), false);
    ASSERT_TRUE(folder);
    RemoveStaleTempFiles(**folder);
    EXPECT_TRUE(std::filesystem::exists(dir / live));
    EXPECT_FALSE(std::filesystem::exists(dir / reused));
    TerminateProcess(writer.hProcess, 0);
    CloseHandle(writer.hThread);
    CloseHandle(writer.hProcess);
}

}  // namespace
}  // namespace tavelin
