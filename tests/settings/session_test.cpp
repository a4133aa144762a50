#include "settings/session.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

using test::Cp949;
using test::Cp949Path;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Names a file system allows that would end a field or a line, and bytes that are no UTF-8.
Session Unusual() {
    Session session;
    session.window = Session::Place{-20, 15, 900, 700};
    session.maximized = true;
    session.column_widths = {320, 260, 140};
    session.sort_column = 2;
    session.sort_ascending = false;
    session.last_folder = Cp949("/음악/가요");
    session.entries = {Cp949("/음악/봄날.mp3"), "/a\tb\nc\\d\re",
                       SystemNameToCp949("/\xB0\xA1\xFF.txt"), Cp949("/음악/가요")};
    return session;
}

TEST(Session, WhatIsSavedComesBack) {
    TempDir dir;
    const std::string path = Cp949Path(dir / "session.txt");
    ASSERT_TRUE(SaveSession(Unusual(), path));
    EXPECT_EQ(LoadSession(path).entries, Unusual().entries);
    EXPECT_EQ(LoadSession(path), Unusual());
    // One line each: an escaped tab or line break ends no line.
    const std::string text = ReadFile(dir / "session.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
}

TEST(Session, AFileThatIsNotOneGivesAnEmptySession) {
    TempDir dir;
    for (const std::string& content :
         {std::string(), std::string("entry\t/a\n"), std::string("<?xml version=\"1.0\"?>\n")}) {
        WriteFile(dir / "session.txt", content);
        EXPECT_EQ(LoadSession(Cp949Path(dir / "session.txt")), Session()) << content;
    }
    EXPECT_EQ(LoadSession(Cp949Path(dir / "none.txt")), Session());
}

// A later version's lines, broken numbers and escapes, and a last line a full disk cut short
// are passed over; the rest stands.
TEST(Session, LinesItCannotReadArePassedOver) {
    TempDir dir;
    WriteFile(dir / "session.txt",
              "# tavelin session 1\n"
              "entry\t/a\n"
              "columns\t100\tx\t3\n"
              "window\t1\t2\t0\t4\t0\n"
              "entry\t/broken\\q\n"
              "later\tsomething\n"
              "sort\t1\t1\n"
              "entry\t/b\n"
              "entry\t/cut");
    const Session session = LoadSession(Cp949Path(dir / "session.txt"));
    EXPECT_EQ(session.entries, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(session.column_widths.empty());
    EXPECT_FALSE(session.window);
    EXPECT_EQ(session.sort_column, 1);
}

TEST(Session, LivesBesideTheOptionsFile) {
    EXPECT_EQ(SessionFilePath("/home/u/.config/tavelin/options.xml"),
              std::string("/home/u/.config/tavelin") + kPathSeparator + "session.txt");
}

}  // namespace
}  // namespace tavelin
