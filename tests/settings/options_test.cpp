/*
 * Checks how a COptions record travels to and from its XML file: what Load takes over, what it
 * leaves alone and reports, and the exact text Save writes. Small builders put together a document
 * and, apart from it, the record expected from reading it, so their prefixes and row counts have
 * to change together. Load tests often start from a record unlike the defaults, which makes a
 * value the file did not supply recognizable afterwards. Files are written into a temporary folder
 * of the test's own. Tests that need HOME, permission bits, pipes or devices are left out on
 * Windows, where the location of the options file is tested instead.
 */
#include "settings/options.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "romanize/romanizer.h"
#include "text/paths.h"
#include "settings/options_location.h"
#include "tests/support/options_invariant.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"
#include "tests/support/unprivileged.h"
#include "os/program_folders.h"

namespace tavelin {
namespace {

using test::Cp949;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string FixturePath(const char* name) { return std::string(TAVELIN_FIXTURES) + "/" + name; }

// The record that loads start from. Its three tables hold b1, b2 and b3 in their rows, so a row
// still reading b1 was not touched by the file.
COptions Changed() { return test::ChangedOptions(); }

// Element names are padded to two digits, the values are not: Rows(2, "a") gives
// <s00>a0</s00><s01>a1</s01>. A count of 0 gives an empty string, and counts beyond a table's size
// are allowed, to test surplus rows.
std::string Rows(std::size_t count, const std::string& prefix) {
    std::string rows;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string tag = (i < 10 ? "s0" : "s") + std::to_string(i);
        rows += "<" + tag + ">" + prefix + std::to_string(i) + "</" + tag + ">";
    }
    return rows;
}

const std::string kDefaultElement =
    R"(<Default file_name="1" id3="1" word_cap="1" syllable_cap="1" syllable_strip="0" />)";

// Takes the whole OutDir element, not just the path, so that a case can pass an empty or
// self-closed one. The order of the parts matters: Load looks for each one after the one before
// it, and a part out of place counts as missing.
std::string Document(const std::string& out_dir_element, const std::string& table1 = Rows(19, "a"),
                     const std::string& defaults = kDefaultElement) {
    return "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<Options>" + defaults + out_dir_element +
           "<sound_1>" + table1 + "</sound_1><sound_2>" + Rows(21, "v") + "</sound_2><sound_3>" +
           Rows(28, "f") + "</sound_3></Options>\r\n";
}

// The counterpart of the rows in Document(): the same prefixes a, v and f and the same counts 19,
// 21 and 28. Cp949ToUtf16 serves here to widen ASCII digits, since the tables hold UTF-16.
void FillRows(COptions& o) {
    for (std::size_t i = 0; i < 19; ++i) o.sound_1[i] = u"a" + Cp949ToUtf16(std::to_string(i));
    for (std::size_t i = 0; i < 21; ++i) o.sound_2[i] = u"v" + Cp949ToUtf16(std::to_string(i));
    for (std::size_t i = 0; i < 28; ++i) o.sound_3[i] = u"f" + Cp949ToUtf16(std::to_string(i));
}

// Built on Changed(), not on a default record: what Document() does not supply, such as the
// surnames, is expected to stay as it was before the load.
COptions LoadedDocument(const std::u16string& out_dir) {
    COptions o = Changed();
    o.file_name = o.id3 = o.word_cap = o.syllable_cap = true;
    o.syllable_strip = false;
    o.OutDir = out_dir;
    FillRows(o);
    return o;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The expected record is a function so that it is built when its test runs, not while
// the suite is being registered.
struct LoadCase {
    const char* name;
    std::string content;
    bool result;
    std::function<COptions()> expected;
};

class OptionsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(OptionsLoad, ReadsWhatTheFileSupplies) {
    const LoadCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "options.xml", c.content);
    COptions options = Changed();
    EXPECT_EQ(options.Load(test::Cp949Path(dir / "options.xml")), c.result);
    EXPECT_EQ(options, c.expected());
}

// The result and the record are checked apart because neither follows from the other: a wrong root
// element returns true with nothing read, while a file with switches alone returns false and yet
// sets them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsLoad,
    testing::Values(
        LoadCase{"Empty", "", false, Changed}, LoadCase{"OnlyBlanks", "  \r\n", false, Changed},
        LoadCase{"Malformed", "<Options><Default file_name=\"0\" />", false, Changed},
        LoadCase{"WrongRoot", "<Settings><Default file_name=\"1\" /></Settings>", true, Changed},
        LoadCase{"NoDefault", "<Options><OutDir>x</OutDir></Options>", false, Changed},
        LoadCase{"DefaultOnly", "<Options>" + kDefaultElement + "</Options>", false,
                 [] {
                     // The switches were read before the missing OutDir ended the load, and they
                     // are kept.
                     COptions o = Changed();
                     o.file_name = o.id3 = o.word_cap = o.syllable_cap = true;
                     o.syllable_strip = false;
                     return o;
                 }},
        LoadCase{"AttributesReadLikeAtoi",
                 Document("<OutDir>/x</OutDir>", Rows(19, "a"),
                          R"(<Default file_name="2" id3=" 1" word_cap="-1" syllable_cap="no" />)"),
                 true,
                 [] {
                     // A number other than zero is on, whatever its sign or leading blank: "2", "
                     // 1" and "-1" all count. Text without a number reads as 0.
                     COptions o = LoadedDocument(u"/x");
                     o.syllable_cap = false;    // "no"
                     o.syllable_strip = false;  // absent: its default
                     return o;
                 }},
        LoadCase{"ZeroAndEmptyAreOff",
                 Document("<OutDir>/x</OutDir>", Rows(19, "a"),
                          R"(<Default file_name="0" id3="" syllable_strip="7" />)"),
                 true,
                 [] {
                     // An empty attribute is off, which is not the same as an absent one: id3=""
                     // gives false, while the absent word_cap takes its default, on.
                     COptions o = LoadedDocument(u"/x");
                     o.file_name = o.id3 = false;
                     o.syllable_strip = true;
                     return o;  // word_cap, syllable_cap absent: on
                 }},
        // An empty output folder is none: the record keeps its own.
        LoadCase{"EmptyOutDir", Document("<OutDir></OutDir>"), true,
                 [] { return LoadedDocument(Changed().OutDir); }},
        LoadCase{"SelfClosedOutDir", Document("<OutDir />"), true,
                 [] { return LoadedDocument(Changed().OutDir); }},
        LoadCase{"FiveRows", Document("<OutDir>/x</OutDir>", Rows(5, "z")), true,
                 [] {
                     COptions o = LoadedDocument(u"/x");
                     for (std::size_t i = 0; i < 19; ++i) {
                         // Rows 0 to 4 come from the file as z0 to z4; rows 5 to 18 keep what the
                         // record held and are not cleared.
                         o.sound_1[i] = i < 5 ? u"z" + Cp949ToUtf16(std::to_string(i)) : u"b1";
                     }
                     return o;
                 }},
        LoadCase{"ThirtyRows", Document("<OutDir>/x</OutDir>", Rows(30, "a")), true,
                 [] { return LoadedDocument(u"/x"); }},
        LoadCase{"RowsTakenByPositionAfterS00",
                 Document("<OutDir>/x</OutDir>", "<s07>q</s07><s00>a</s00><x>b</x><s05>c</s05>"),
                 true,
                 [] {
                     // Reading starts at s00, so the s07 before it is skipped. From there on names
                     // no longer count: s00, x and s05 fill rows 0, 1 and 2.
                     COptions o = LoadedDocument(u"/x");
                     for (auto& e : o.sound_1) e = u"b1";
                     o.sound_1[0] = u"a", o.sound_1[1] = u"b", o.sound_1[2] = u"c";
                     return o;
                 }},
        LoadCase{"TableWithoutS00IsLeftAlone", Document("<OutDir>/x</OutDir>", "<s01>a</s01>"),
                 true,
                 [] {
                     // With no s00 to start from, the table keeps its rows, but this is no
                     // failure: the other two tables are still read and the load returns true.
                     COptions o = LoadedDocument(u"/x");
                     for (auto& e : o.sound_1) e = u"b1";
                     return o;
                 }},
        LoadCase{"ElementsBeforeDefaultCountAsMissing",
                 "<Options><OutDir>/x</OutDir><sound_1><s00>q</s00></sound_1>" + kDefaultElement +
                     "</Options>",
                 false,
                 [] {
                     // The search goes forward from Default, so the folder and table in front of
                     // it are not found and the load ends after the switches.
                     COptions o = Changed();
                     o.file_name = o.id3 = o.word_cap = o.syllable_cap = true;
                     o.syllable_strip = false;
                     return o;
                 }},
        LoadCase{"MissingTableStopsTheLoad",
                 "<Options>" + kDefaultElement + "<OutDir>/x</OutDir><sound_1>" + Rows(19, "a") +
                     "</sound_1><sound_3>" + Rows(28, "f") + "</sound_3></Options>",
                 false,
                 [] {
                     // The load stops at the first part it cannot find: the third table is in the
                     // file, but without the second it is not read.
                     COptions o = LoadedDocument(u"/x");
                     for (auto& e : o.sound_2) e = u"b2";
                     for (auto& e : o.sound_3) e = u"b3";
                     return o;
                 }},
        LoadCase{"WhiteSpaceIsCondensed",
                 Document("<OutDir>\r\n  /x \t y  </OutDir>",
                          "<s00>   </s00><s01>a  b</s01><s02>\ta\r\nb </s02>" + Rows(0, "")),
                 true,
                 [] {
                     // Blanks, tabs and line ends inside a text become one space, and those at its
                     // ends go. A row of blanks alone is stored as an empty entry, unlike an empty
                     // output folder, which leaves the record's own.
                     COptions o = LoadedDocument(u"/x y");
                     for (auto& e : o.sound_1) e = u"b1";
                     o.sound_1[0] = u"", o.sound_1[1] = u"a b", o.sound_1[2] = u"a b";
                     return o;
                 }},
        LoadCase{"LineEndsLfOrCr",
                 "<Options>\n" + kDefaultElement + "\r<OutDir>/x</OutDir>\n<sound_1>" +
                     Rows(19, "a") + "</sound_1>\r<sound_2>" + Rows(21, "v") +
                     "</sound_2>\n<sound_3>" + Rows(28, "f") + "</sound_3>\r</Options>",
                 true, [] { return LoadedDocument(u"/x"); }}),
    [](const auto& param_info) { return param_info.param.name; });

#ifndef _WIN32  // HOME, which Windows does not use
TEST(Options, ConstructionGivesTheDefaults) {
    // The value is copied because setenv may invalidate the pointer getenv gave. Whether HOME was
    // set at all is remembered too, so that it can be unset again and not left empty.
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    setenv("HOME", "/home/한글 사용자/", 1);
    const COptions options;
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_TRUE(options.file_name && options.id3 && options.word_cap && options.syllable_cap);
    EXPECT_FALSE(options.syllable_strip);
    // HOME was given with a slash at its end, which must not be doubled when the folder name is
    // added.
    EXPECT_EQ(options.OutDir, u"/home/한글 사용자/TAVELIN.FILES");
    EXPECT_EQ(options.sound_1, DefaultInitials());
    EXPECT_EQ(options.sound_2[6], u"yeo");
    EXPECT_EQ(options.sound_3[21], u"ng");
    EXPECT_EQ(options.GetStyleFlags(), STYLE_WORD_CAP | STYLE_SYLLABLE_CAP);
}
#endif

TEST(Options, StyleFlagsComeFromTheSevenStyleSwitches) {
    COptions options;
    // These two are not styles and must not reach the flags: they are off here and on in the fresh
    // record below, and both give the same word.
    options.file_name = options.id3 = false;
    for (unsigned flags = 0; flags < 128; ++flags) {
        options.word_cap = flags & 1;
        options.syllable_cap = flags & 2;
        options.syllable_strip = flags & 4;
        options.pronunciation = flags & 8;
        options.hanja_words = flags & 16;
        options.names = flags & 32;
        options.name_hyphens = flags & 64;
        EXPECT_EQ(options.GetStyleFlags(), flags);
        COptions set;
        // Bit 128 lies beyond the seven switches and must be dropped: 5 | 128 is 133, and 5 comes
        // back.
        set.SetStyleFlags(flags | 128);
        EXPECT_EQ(set.GetStyleFlags(), flags);
    }
}

TEST(Options, NewRecordsHoldTheBuiltInTables) {
    const COptions options;
    EXPECT_EQ(options.sound_1, DefaultInitials());
    EXPECT_EQ(options.sound_2, DefaultVowels());
    EXPECT_EQ(options.sound_3, DefaultFinals());
}

TEST(Options, SaveOfTheDefaultRecordWritesTheDocumentedLayout) {
    TempDir dir;
    COptions options;
    // The default folder depends on the user's home, so a fixed one is set to match the fixture.
    options.OutDir = u"/home/user/TAVELIN.FILES";
    EXPECT_TRUE(options.Save(test::Cp949Path(dir / "options.xml")));
    // Compared byte for byte: indentation, the order of attributes and line ends are all part of
    // the layout, and a change to any of them needs a new fixture.
    EXPECT_EQ(ReadFile(dir / "options.xml"), ReadFile(FixturePath("options-default.xml")));
}

// Switches added later are written only when on: a default record keeps the documented
// layout, and a file without them reads as off.
TEST(Options, LaterSwitchesAreWrittenOnlyWhenOn) {
    // Each switch is paired with its attribute name through a pointer to member, so a new switch
    // needs one line here to be tested like the others.
    const std::pair<const char*, bool COptions::*> switches[] = {
        {"pronunciation", &COptions::pronunciation},
        {"hanja_words", &COptions::hanja_words},
        {"names", &COptions::names},
        {"name_hyphens", &COptions::name_hyphens},
        {"unicode_tags", &COptions::unicode_tags},
        {"sync_copies", &COptions::sync_copies},
    };
    TempDir dir;
    const std::string path = test::Cp949Path(dir / "options.xml");
    for (const auto& [name, field] : switches) {
        COptions options;
        options.*field = true;
        options.Save(path);
        const std::string xml = ReadFile(dir / "options.xml");
        // The text sought runs from the last of the older attributes to the end of the element. It
        // fits because one later switch is on at a time; with two on, another attribute would
        // stand between.
        EXPECT_NE(xml.find("syllable_strip=\"0\" " + std::string(name) + "=\"1\" />"),
                  std::string::npos)
            << name;
        COptions loaded;
        ASSERT_TRUE(loaded.Load(path));
        EXPECT_TRUE(loaded.*field) << name;

        options.*field = false;
        options.Save(path);
        EXPECT_EQ(ReadFile(dir / "options.xml").find(name), std::string::npos);
        // Turned on before loading a file that lacks the attribute: absence must switch it off,
        // not leave the record's value.
        loaded.*field = true;
        ASSERT_TRUE(loaded.Load(path));
        EXPECT_FALSE(loaded.*field) << name;
    }
}

// The surnames and the dictionary are written only where they differ from their defaults,
// after the tables, and come back whole; a file without them keeps the record's.
TEST(Options, SurnamesAndDictionaryAreWrittenOnlyWhereTheyDiffer) {
    TempDir dir;
    const std::string path = test::Cp949Path(dir / "options.xml");
    COptions options;
    options.OutDir = u"/home/user/TAVELIN.FILES";
    // One changed romanization is enough to make the list differ from its default and so be
    // written.
    options.surnames.front().roman = "Gim";
    // Entries chosen to strain the way through the file: a key with a space, markup characters
    // that need escaping, and characters CP949 lacks, one of them beside a Hanja.
    options.dictionary = {
        {"아이유", "IU"}, {"서태지와 아이들", "Seo Taiji & <Boys>"}, {"\u0E01李", "x\U0001F3B5"}};
    ASSERT_TRUE(options.Save(path));
    const std::string xml = ReadFile(dir / "options.xml");
    EXPECT_LT(xml.find("</sound_3>"), xml.find("<Surnames>"));
    EXPECT_LT(xml.find("<Surnames>"), xml.find("<Dictionary>"));
    COptions loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded, options);

    // A dictionary of thousands of entries, with a surname changed, comes back whole.
    for (int i = 0; i < 5000; ++i) {
        options.dictionary.push_back({"가" + std::to_string(i), "Ga" + std::to_string(i)});
    }
    ASSERT_TRUE(options.Save(path));
    COptions large;
    std::string why;
    ASSERT_TRUE(large.Load(path, &why)) << why;
    EXPECT_EQ(large, options);

    // Back at the defaults, neither element may be left in the file, which must equal the fixture
    // of a default record again.
    options.surnames = DefaultSurnames();
    options.dictionary.clear();
    ASSERT_TRUE(options.Save(path));
    EXPECT_EQ(ReadFile(dir / "options.xml"), ReadFile(FixturePath("options-default.xml")));
    // An emptied list and a dictionary of its own tell "kept" from "reset to the default": after
    // the load the surnames must still be empty, not the built-in ones.
    loaded.surnames.clear();
    loaded.dictionary = {{"a", "b"}};
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_TRUE(loaded.surnames.empty());  // kept: the file does not supply them
    EXPECT_EQ(loaded.dictionary, (FixedSpellings{{"a", "b"}}));
}

TEST(Options, EverySaveWritesAllElementsWhateverTheRecordHolds) {
    TempDir dir;
    COptions options;
    // Empty values must not make Save leave out their elements, because Load finds rows by their
    // position and stops at a missing part.
    for (auto& e : options.sound_2) e.clear();
    options.OutDir.clear();
    options.Save(test::Cp949Path(dir / "options.xml"));
    const std::string xml = ReadFile(dir / "options.xml");
    EXPECT_NE(xml.find("<OutDir></OutDir>"), std::string::npos);
    // s20 is the last of the 21 vowel rows, so finding it right before the closing tag shows that
    // the table was written to its end.
    EXPECT_NE(xml.find("        <s20></s20>\r\n    </sound_2>"), std::string::npos);
    EXPECT_NE(xml.find("syllable_strip=\"0\" />"), std::string::npos);
}

TEST(Options, SaveThenLoadGivesBackTheRecord) {
    TempDir dir;
    COptions saved;
    saved.file_name = false;
    saved.syllable_strip = true;
    // Korean ending in Hangul, in Hanja (李 at EC B0: a UTF-8 lead byte), in an extended
    // syllable whose trail byte is ASCII (똠 8C 63), and the markup characters.
    saved.OutDir = u"/음악/변환 & <out> \"q\" 'a'";
    saved.sound_1[0] = u"가";
    saved.sound_1[1] = Cp949ToUtf16("\xEC\xB0");
    saved.sound_1[2] = u"똠";
    saved.sound_2[0] = u"a&b<c>d\"e'";
    saved.sound_3[0] = u"x";
    saved.sound_3[27] = u"끝李";
    saved.Save(test::Cp949Path(dir / "options.xml"));

    // Loaded over a record unlike the saved one, so that a field Load passed over does not match
    // merely because both held the default.
    COptions loaded = Changed();
    EXPECT_TRUE(loaded.Load(test::Cp949Path(dir / "options.xml")));
    EXPECT_EQ(loaded, saved);
}

// The file holds CP949; a character CP949 lacks is kept as its carrier (FF, four letters or
// digits, FF) and comes back whole.
TEST(Options, CharactersCp949LacksComeBack) {
    TempDir dir;
    COptions saved;
    saved.OutDir = u"/a\u0E01b/\U0001F3B5";
    saved.sound_2[4] = u"ŏ";   // ㅓ as McCune-Reischauer writes it
    saved.sound_2[18] = u"ŭ";  // ㅡ
    saved.Save(test::Cp949Path(dir / "options.xml"));
    COptions loaded;
    ASSERT_TRUE(loaded.Load(test::Cp949Path(dir / "options.xml")));
    EXPECT_EQ(loaded, saved);
    // Looks at the bytes on disk: an equal record alone would not show that the character was
    // stored in carrier form.
    EXPECT_NE(ReadFile(dir / "options.xml").find(CarrierOf(u'ŏ')), std::string::npos);

    // The loaded tables are also put to use. Style 0 takes away the default capitals, so the text
    // shows the table entries as they are.
    EXPECT_EQ(test::Utf8(RomanizerOf(loaded).WithStyle(0).Cp949(test::Cp949("어머니 그늘"))),
              "ŏmŏni gŭnŭl");
}

// A file as Korean Windows tools write XML: CP949 text, no encoding declaration, CR LF, a
// Windows path.
TEST(Options, ReadsCp949FilesWithCrLfAndNoEncodingDeclaration) {
    TempDir dir;
    // The literal is UTF-8 and Cp949() turns it into the bytes such a tool would write. Each table
    // has a single row here, which is enough for the load to succeed.
    const std::string xml = Cp949(
        "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<Options>\r\n"
        "    <Default file_name=\"1\" id3=\"0\" word_cap=\"1\" syllable_cap=\"0\" "
        "syllable_strip=\"1\" />\r\n    <OutDir>C:\\음악\\변환된 파일</OutDir>\r\n"
        "    <sound_1>\r\n        <s00>끄</s00>\r\n    </sound_1>\r\n"
        "    <sound_2>\r\n        <s00>아</s00>\r\n    </sound_2>\r\n"
        "    <sound_3>\r\n        <s00>韓</s00>\r\n    </sound_3>\r\n</Options>\r\n");
    WriteFile(dir / "options.xml", xml);
    COptions options;
    EXPECT_TRUE(options.Load(test::Cp949Path(dir / "options.xml")));
    EXPECT_FALSE(options.id3);
    EXPECT_TRUE(options.syllable_strip);
    EXPECT_EQ(options.OutDir, u"C:\\음악\\변환된 파일");
    EXPECT_EQ(options.sound_1[0], u"끄");
    EXPECT_EQ(options.sound_2[0], u"아");
    EXPECT_EQ(options.sound_3[0], u"韓");
}

TEST(Options, MissingFileLeavesTheRecordAndCreatesNothing) {
    TempDir dir;
    COptions options = Changed();
    EXPECT_FALSE(options.Load(test::Cp949Path(dir / "options.xml")));
    EXPECT_EQ(options, Changed());
    // Trying to read must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "options.xml"));
}

#ifndef _WIN32  // permission bits for an unprivileged user
TEST(Options, FileInAFolderWithoutReadAccessIsNotRead) {
    TempDir dir;
    std::filesystem::create_directory(dir / "locked");
    // Saved while the folder is still open to it, so that the load fails for want of access and
    // not because there is no file.
    COptions().Save(test::Cp949Path(dir / "locked" / "options.xml"));
    chmod((dir / "locked").c_str(), 0);
    const std::string path = test::Cp949Path(dir / "locked" / "options.xml");
    // Root passes over permission bits, so the check has to run without privileges. Both
    // conditions are joined in the one result that the call hands back.
    EXPECT_TRUE(test::RunUnprivileged([&] {
        COptions options = Changed();
        return !options.Load(path) && options == Changed();
    }));
}
#endif

TEST(Options, HostileFilesReturnWithoutHarm) {
    TempDir dir;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(2007);
    std::string random(64 * 1024, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    // 200000 elements opened and none closed: a parser that calls itself for each level could run
    // out of stack here.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<Options>";
    // The length is given because a plain literal would end at the zero byte: 9 characters, the
    // zero and 10 more make 20.
    const std::string files[] = {random, deep, std::string("<Options>\0<Default/>", 20)};
    for (const std::string& content : files) {
        WriteFile(dir / "options.xml", content);
        COptions options = Changed();
        EXPECT_FALSE(options.Load(test::Cp949Path(dir / "options.xml")));
        EXPECT_EQ(options, Changed());
    }
    // A folder in place of a file has to fail in the same way, with the record as it was.
    COptions folder = Changed();
    EXPECT_FALSE(folder.Load(test::Cp949Path(dir.path())));
    EXPECT_EQ(folder, Changed());
}

// A file that breaks off keeps what it gave before: its report says what was read.
TEST(Options, FileThatBreaksOffSaysWhatWasRead) {
    TempDir dir;
    // The root element is left open here; the loop closes it, so each case is well-formed XML that
    // merely lacks its later parts.
    const std::string start = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<Options>" +
                              std::string(R"(<Default word_cap="0" />)");
    const std::string out_dir = "<OutDir>/stick</OutDir>";
    const std::string table1 = "<sound_1>" + Rows(19, "a") + "</sound_1>";
    const std::string table2 = "<sound_2>" + Rows(21, "v") + "</sound_2>";
    const std::pair<std::string, const char*> cases[] = {
        {start, "its switches"},
        {start + out_dir, "its switches and output folder"},
        {start + out_dir + table1, "its switches, output folder and initial consonant table"},
        {start + out_dir + table1 + table2,
         "its switches, output folder, and initial consonant and vowel tables"},
    };
    for (const auto& [content, read_part] : cases) {
        WriteFile(dir / "options.xml", content + "</Options>");
        // A fresh record has word_cap on, so finding it off below shows that the switches were
        // kept although the load failed.
        COptions options;
        std::string why, read;
        EXPECT_FALSE(options.Load(test::Cp949Path(dir / "options.xml"), &why, &read));
        EXPECT_EQ(why, "it is damaged");
        EXPECT_EQ(read, read_part);
        EXPECT_FALSE(options.word_cap);
    }
    // The file of the last case is still on disk. It has everything but the third table, so the
    // folder and the vowels come from it while the finals stay the built-in ones.
    COptions options;
    options.Load(test::Cp949Path(dir / "options.xml"));
    EXPECT_EQ(options.OutDir, u"/stick");
    EXPECT_EQ(options.sound_2[20], u"v20");
    EXPECT_EQ(options.sound_3, DefaultFinals());
}

// A file of the size options take loads whole; a far larger one (a log or an image given by
// mistake, a device) is read no further than that and is said to be no options.
TEST(Options, LargeFileLoadsWholeAndHugeOneIsNone) {
    TempDir dir;
    const std::string big(500 * 1000, 'x');
    WriteFile(dir / "options.xml", Document("<OutDir>" + big + "</OutDir>"));
    COptions options = Changed();
    EXPECT_TRUE(options.Load(test::Cp949Path(dir / "options.xml")));
    EXPECT_EQ(options.OutDir.size(), big.size());

    WriteFile(dir / "huge.xml", Document("<OutDir>" + std::string(20'000'000, 'x') + "</OutDir>"));
    options = Changed();
    std::string why;
    EXPECT_FALSE(options.Load(test::Cp949Path(dir / "huge.xml"), &why));
    EXPECT_EQ(why, "it is too large to be options");
    // The switches stand at the front of the file, yet none may be taken: a file that is too large
    // is refused whole, unlike a damaged one, which keeps what was read.
    EXPECT_EQ(options, Changed());
}

#ifndef _WIN32  // pipes and devices
// Named by --options or left where options.xml was: read without waiting, and said to be none.
TEST(Options, PipeOrDeviceIsNoOptionsFile) {
    TempDir dir;
    // Opening a pipe to read normally waits for a writer, and this one has none, so a plain open
    // would hang the test. /dev/zero opens at once but never ends.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {test::Cp949Path(dir / "pipe"), std::string("/dev/zero")}) {
        COptions options = Changed();
        std::string why;
        EXPECT_FALSE(options.Load(path, &why));
        EXPECT_EQ(why, "it is not a file") << path;
    }
    COptions options;
    // Filled beforehand to show that Load leaves the reason alone when the file does not exist, so
    // a caller can tell that from a fault.
    std::string why = "x";
    EXPECT_FALSE(options.Load(test::Cp949Path(dir / "not there.xml"), &why));
    EXPECT_EQ(why, "x");  // a file that is not there is no fault
    WriteFile(dir / "bad.xml", "<Options><Default");
    std::string read;
    EXPECT_FALSE(options.Load(test::Cp949Path(dir / "bad.xml"), &why, &read));
    EXPECT_EQ(why, "it is damaged");
    // The XML breaks off inside Default, before any part is complete, so there is nothing to
    // report as read.
    EXPECT_EQ(read, "");
}
#endif

#ifndef _WIN32  // permission bits for an unprivileged user
TEST(Options, SaveIntoAReadOnlyFolderSaysSoAndLeavesTheOldFile) {
    TempDir dir;
    const auto file = dir / "options.xml";
    COptions().Save(test::Cp949Path(file));
    const std::string before = ReadFile(file);
    const std::string path = test::Cp949Path(file);
    // The folder can still be listed and its files read, but nothing can be created, renamed or
    // removed in it.
    chmod(dir.path().c_str(), 0555);
    EXPECT_TRUE(test::RunUnprivileged([&] {
        COptions options = Changed();
        std::string why;
        // The reason must be the system's own text for a refused access, not a general message.
        return !options.Save(path, &why) && why == std::strerror(EACCES);
    }));
    EXPECT_EQ(ReadFile(file), before);
    // Counts the folder's entries: options.xml alone may be there, so a failed save must not leave
    // a temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

#ifndef _WIN32  // permission bits
TEST(Options, SaveKeepsTheFilesPermissions) {
    TempDir dir;
    const auto file = dir / "options.xml";
    COptions().Save(test::Cp949Path(file));
    // Narrower than a new file usually gets, so a save that replaced the file without carrying its
    // mode over would show.
    chmod(file.c_str(), 0600);
    COptions().Save(test::Cp949Path(file));
    struct stat st {};
    stat(file.c_str(), &st);
    // The mask cuts off the file type, which st_mode holds in its higher bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
#endif

#ifdef _WIN32
// A portable copy (its marker beside the programs) keeps its options there; any other, an
// installed one in a folder it could write too, in the user's AppData.
TEST(OptionsLocation, BesideAPortableCopysProgramsElseInTheUsersAppData) {
    test::TempDir dir;
    EXPECT_EQ(OptionsFilePath(test::Cp949Path(dir.path())), UserConfigFolder() + "\\options.xml");
    // The marker is empty: that it exists is what counts, and the same folder now gives a path of
    // its own.
    test::WriteFile(dir / kPortableMarker, "");
    EXPECT_EQ(OptionsFilePath(test::Cp949Path(dir.path())), test::Cp949Path(dir / "options.xml"));
    // A folder that does not exist can hold no marker, so it counts as not portable and gives the
    // AppData path.
    EXPECT_EQ(OptionsFilePath(test::Cp949Path(dir / "missing")),
              UserConfigFolder() + "\\options.xml");
    EXPECT_TRUE(UserConfigFolder().ends_with("\\Tavelin"));
}
#endif

}  // namespace
}  // namespace tavelin
