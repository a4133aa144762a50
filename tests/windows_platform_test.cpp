// Windows only: how the program's paths reach the Win32 API, and what it finds there.
#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp949.h"
#include "platform/folder_entries.h"
#include "tests/temp_dir.h"
#include "tests/test_text.h"

namespace tavelin {
namespace {

using test::Cp949;

TEST(WideName, ShortPathsGoAsTheyAre) {
    EXPECT_EQ(WideName(Cp949("C:\\음악\\노래.mp3")), L"C:\\음악\\노래.mp3");
    EXPECT_EQ(WideName("relative/name.txt"), L"relative/name.txt");
}

// Past 260 characters only "\\?\" and a whole path reach the file: no "/", "." or "..", and
// the current folder or drive spelled out.
TEST(WideName, LongPathsGoWholeAfterTheLongPrefix) {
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
        EXPECT_EQ(WideName(NameFromWide(name)), name);
    }
    EXPECT_EQ(WideName("\x80\xFF lone"), std::wstring(L"\xDC80\xDCFF lone"));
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

}  // namespace
}  // namespace tavelin
