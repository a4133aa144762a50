// The record of copies as a file: its lines, what a killed run leaves, two runs appending.
#include "conversion/copy_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "copy/held_folder.h"
#include "text/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;

CopyEntry Entry(const std::string& copy, std::uint64_t size) {
    return {copy, "/music", copy, {size, 1'000}, 0x40, {size, 2'000}};
}

class CopyRecordTest : public testing::Test {
  protected:
    CopyRecord Read() {
        Result<std::shared_ptr<const HeldFolder>> folder =
            HeldFolder::Open(Cp949Path(dir_.path()), false);
        EXPECT_TRUE(folder);
        Result<CopyRecord> record = CopyRecord::Read(*folder);
        EXPECT_TRUE(record);
        return std::move(*record);
    }
    std::string File() const { return ReadFile(dir_ / ".tavelin-copies"); }

    TempDir dir_;
};

TEST_F(CopyRecordTest, EveryNameComesBackAndACutLineIsNone) {
    const CopyEntry entries[] = {
        {"GaSu/Bom.mp3",
         Cp949("/음악"),
         Cp949("가수/봄.mp3"),
         {10, 1'000'000'000'123},
         0x7c05,
         {12, -5}},
        {"a\tb c\nd", "/x\\y", "", {0, 0}, 1, {0, 0}},
    };
    for (const CopyEntry& entry : entries) {
        const std::string line = RecordLine(entry);
        ASSERT_TRUE(line.ends_with("\t.\n"));
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(ParseRecordLine(line.substr(0, line.size() - 1)), entry);
        EXPECT_EQ(ParseRecordLine(line.substr(0, line.size() - 3)), std::nullopt);
    }
    EXPECT_EQ(ParseRecordLine("# tavelin copies 1"), std::nullopt);
    // However the output folder was given, one copy has one key.
    EXPECT_EQ(ParseRecordLine("/a//./b.txt\t/m\t\t1\t2\t3\t4\t5\t.")->copy, "a/b.txt");
    EXPECT_EQ(RecordKeyOf("/GaSu//Bom.mp3"), "GaSu/Bom.mp3");
}

TEST_F(CopyRecordTest, AListedEntryIsOneWhateverItsSeparators) {
    const std::string lib = Cp949Path(dir_ / "lib");
    for (const std::string& entry : {lib, lib + "/", lib + "//", lib + "/./", lib + "/."}) {
        EXPECT_EQ(ListedPathOf(entry), lib) << entry;
    }
    // Through a link, ".." leads elsewhere than the path's text says: it stays.
    const std::string sep(1, kPathSeparator);
    EXPECT_EQ(ListedPathOf(lib + "/../lib"), lib + sep + ".." + sep + "lib");
#ifndef _WIN32
    EXPECT_EQ(ListedPathOf("/"), "/");
    EXPECT_EQ(ListedPathOf("//music"), "/music");
#endif
}

// A killed run leaves its last line cut short; each copy's last whole line stands.
TEST_F(CopyRecordTest, TheLastWholeLineOfACopyStands) {
    const std::string cut = RecordLine(Entry("c.txt", 9));
    WriteFile(dir_ / ".tavelin-copies", "# tavelin copies 1\n" + RecordLine(Entry("a.txt", 1)) +
                                            RecordLine(Entry("b.txt", 2)) +
                                            RecordLine(Entry("a.txt", 3)) +
                                            cut.substr(0, cut.size() / 2));
    const CopyRecord record = Read();
    EXPECT_EQ(record.Find("a.txt")->source.size, 3u);
    EXPECT_EQ(record.Find("b.txt")->source.size, 2u);
    EXPECT_FALSE(record.Find("c.txt"));
}

// Lines appended by another run meanwhile survive this run's writing the record whole; a
// record without changes is left as the appends made it.
TEST_F(CopyRecordTest, AnotherRunsLinesSurviveTheRewrite) {
    {
        CopyRecord first = Read();
        first.Add(Entry("a.txt", 1));
        first.Add(Entry("b.txt", 2));
        ASSERT_TRUE(first.Save(false));
    }
    const std::string appended = File();
    EXPECT_EQ(appended, "# tavelin copies 1\n" + RecordLine(Entry("a.txt", 1)) +
                            RecordLine(Entry("b.txt", 2)));

    CopyRecord mine = Read();
    {
        CopyRecord other = Read();  // at once, into the same folder
        other.Add(Entry("c.txt", 3));
        other.Add(Entry("b.txt", 20));
    }
    mine.Add(Entry("a.txt", 10));               // an update: written whole
    mine.Remove("zzz.txt");                     // not there: nothing
    ASSERT_TRUE(mine.Save(false));
    const CopyRecord after = Read();
    EXPECT_EQ(after.Find("a.txt")->source.size, 10u);
    EXPECT_EQ(after.Find("b.txt")->source.size, 20u);
    EXPECT_EQ(after.Find("c.txt")->source.size, 3u);
    EXPECT_THAT(File(), Not(HasSubstr(RecordLine(Entry("a.txt", 1)))));
}

// Another run wrote the file whole meanwhile: its entries stand, with this run's changes over
// them.
TEST_F(CopyRecordTest, ARecordWrittenWholeByAnotherRunKeepsItsEntries) {
    {
        CopyRecord first = Read();
        first.Add(Entry("a.txt", 1));
        first.Add(Entry("b.txt", 2));
    }
    CopyRecord mine = Read();
    {
        CopyRecord other = Read();
        other.Add(Entry("a.txt", 10));  // an update: written whole
        ASSERT_TRUE(other.Save(false));
    }
    mine.Add(Entry("c.txt", 3));
    mine.Remove("b.txt");
    ASSERT_TRUE(mine.Save(false));
    const CopyRecord after = Read();
    EXPECT_EQ(after.Find("a.txt")->source.size, 10u);
    EXPECT_FALSE(after.Find("b.txt"));
    EXPECT_EQ(after.Find("c.txt")->source.size, 3u);
}

TEST_F(CopyRecordTest, ARemovedEntryLeavesTheFile) {
    {
        CopyRecord first = Read();
        first.Add(Entry("a.txt", 1));
        first.Add(Entry("b.txt", 2));
    }
    CopyRecord record = Read();
    record.Remove("a.txt");
    ASSERT_TRUE(record.Save(false));
    EXPECT_EQ(File(), "# tavelin copies 1\n" + RecordLine(Entry("b.txt", 2)));
}

}  // namespace
}  // namespace tavelin
