/*
 * Runs the conversion of single files on a real temporary folder and checks what comes of it: the
 * return value, the exact log lines, and the bytes, times and permissions of the copy. A test puts
 * a source in one folder, converts it into a sibling folder and reads the copy back. The name step
 * comes first and logs "old --> new", then the copy is made, and for names ending in .mp3 the tag
 * step rewrites the tags. Log lines pile up in one shared list until a test clears it, so exact
 * matches depend on how many conversions ran before.
 */
#include "conversion/file_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "conversion/failure.h"
#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "os/file_io.h"
#include "os/files.h"
#include "text/paths.h"
#ifdef _WIN32
#include "os/windows/windows_api.h"
#endif
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Both capital flags together start every syllable with a capital, so 한글 노래 becomes "HanGeul
// NoRae" and not "Hangeul Norae".
constexpr unsigned kCaps = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

// Members are built in the order they are declared, so dir_ must stay above sources_, which takes
// it in the constructor.
class FileConversionTest : public testing::Test {
  protected:
    FileConversionTest() : sources_(dir_) { std::filesystem::create_directory(out()); }
    // Runs after every test here, so a conversion that alters one of its sources fails the test
    // even where the test itself looks only at the copy.
    void TearDown() override { EXPECT_TRUE(sources_.Untouched()); }

    std::filesystem::path out() const { return dir_ / "out"; }
    std::string out_cp949() const { return Cp949Path(out()); }
    // Source and output folder go in as CP949 paths. The defaults turn on both steps, and
    // captured_ keeps the lines of earlier calls in the same test.
    bool Convert(const std::string& source, bool names = true, bool tags = true,
                 unsigned style = kCaps) {
        return ConvertFile(source, out_cp949(), names, tags, style, captured_.log);
    }
    const std::vector<std::string>& lines() const { return captured_.lines; }

    TempDir dir_;
    SourceFiles sources_;
    CapturedLog captured_;
};

TEST_F(FileConversionTest, CopiesUnderTheRomanizedName) {
    const std::string source = sources_.Add("한글 노래.txt", "content");
    EXPECT_TRUE(Convert(source));
    // ElementsAre matches the whole list, so this also shows that a plain successful copy logs its
    // name line and nothing more.
    EXPECT_THAT(lines(), ElementsAre("한글 노래.txt --> HanGeul NoRae.txt"));
    EXPECT_EQ(ReadFile(out() / "HanGeul NoRae.txt"), "content");
}

// Only Hangul and Hanja are the romanizer's: every other character of a name comes through.
TEST_F(FileConversionTest, NamesKeepEveryCharacterThatIsNotKorean) {
    // All targets must differ, since the cases share one output folder and a second copy to the
    // same name would fail. The third name has no Korean and still gets a line, with both sides
    // equal.
    const std::pair<std::string, std::string> names[] = {
        {"Beyoncé - 노래.mp3", "Beyoncé - NoRae.mp3"},
        {"노래 🎵.txt", "NoRae 🎵.txt"},
        {"Sigur Rós – Ñandú ö.txt", "Sigur Rós – Ñandú ö.txt"},
        {"𠮷野家 韓國.txt", "𠮷YaGa HanGuk.txt"},       // 𠮷 lies outside CP949, 野家 inside
        {"e\u0301 가.txt", "e\u0301 Ga.txt"},           // a combining mark
        {"\u1102\u1169\u1105\u1162.txt", "NoRae.txt"},  // NFD, as macOS writes names
    };
    for (const auto& [name, target] : names) {
        captured_.lines.clear();
        const std::string source = sources_.Add(name, name);
        // Tags are off because the first case ends in .mp3 while its content is only its own name;
        // the tag step would add a tag and break the comparison of contents below.
        EXPECT_TRUE(Convert(source, true, false)) << name;
        EXPECT_THAT(lines(), ElementsAre(name + " --> " + target));
        EXPECT_EQ(ReadFile(out() / Utf8Path(target)), name);
    }
}

// The left side must show the Hanja itself and not its Hangul reading 한국, though the romanized
// name comes from that reading.
TEST_F(FileConversionTest, NameLineShowsHanjaAsListed) {
    const std::string source = sources_.Add("韓國.txt", "x");
    EXPECT_TRUE(Convert(source));
    EXPECT_THAT(lines(), ElementsAre("韓國.txt --> HanGuk.txt"));
}

TEST_F(FileConversionTest, SecondConversionFailsWithoutTouchingTheFirstCopy) {
    const std::string source = sources_.Add("가.txt", "first");
    EXPECT_TRUE(Convert(source));
    // The copy is made to differ from the source, so that an overwrite by the second conversion
    // would show in the last check.
    WriteFile(out() / "Ga.txt", "first copy, changed by the user");
    EXPECT_FALSE(Convert(source));
    // The name line is logged before the copy is tried, so the failed second run adds two lines to
    // the one from the first.
    EXPECT_THAT(lines(), ElementsAre("가.txt --> Ga.txt", "가.txt --> Ga.txt",
                                     "CopyFile() failed with error 17: File exists"));
    EXPECT_EQ(ReadFile(out() / "Ga.txt"), "first copy, changed by the user");
}

TEST_F(FileConversionTest, NamesThatRomanizeAlikeMeetAtOneTarget) {
    std::filesystem::create_directory(sources_.folder() / "other");
    const std::string a = sources_.Add("가.txt", "a");
    const std::string b = sources_.Add("other/가.txt", "b");
    EXPECT_TRUE(Convert(a));
    EXPECT_FALSE(Convert(b));
    EXPECT_EQ(lines().back(), "CopyFile() failed with error 17: File exists");
    EXPECT_EQ(ReadFile(out() / "Ga.txt"), "a");
}

TEST_F(FileConversionTest, NameConversionOffKeepsTheNameAndLogsNothing) {
    const std::string source = sources_.Add("한글.txt", "x");
    EXPECT_TRUE(Convert(source, false));
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(ReadFile(out() / Utf8Path("한글.txt")), "x");
}

TEST_F(FileConversionTest, EntryWithoutSeparatorIsFoundInTheCurrentFolder) {
    sources_.Add("나.txt", "here");
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back right after the
    // conversion, before the checks and any later test.
    std::filesystem::current_path(sources_.folder());
    const bool copied = Convert(Cp949("나.txt"));
    std::filesystem::current_path(previous);
    EXPECT_TRUE(copied);
    EXPECT_THAT(lines(), ElementsAre("나.txt --> Na.txt"));
    EXPECT_EQ(ReadFile(out() / "Na.txt"), "here");
}

TEST_F(FileConversionTest, ReadOnlySourceGivesAWritableCopyWithItsTime) {
    const std::string source = sources_.Add("다.txt", "x");
    const auto original = sources_.folder() / Utf8Path("다.txt");
    std::filesystem::permissions(original, std::filesystem::perms(0444));
    EXPECT_TRUE(Convert(source));
    const auto copy = out() / "Da.txt";
    const std::filesystem::perms perms = std::filesystem::status(copy).permissions();
#ifdef _WIN32
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
#else
    // The copy gains the owner's write bit and nothing else: 0444 with 0200 added is 0644.
    EXPECT_EQ(perms, std::filesystem::perms(0644));
#endif
    EXPECT_EQ(std::filesystem::last_write_time(copy), std::filesystem::last_write_time(original));
}

// Name conversion is off, so each copy is found under its source's name; the digits keep the names
// apart even where a file system ignores case.
TEST_F(FileConversionTest, OnlyNamesEndingInMp3InAnyCaseReachTheTagStep) {
    struct Case {
        std::string name;
        bool tags;
        // Whether the copy should be 128 bytes longer than the source, which is how the test sees
        // that the tag step ran. 노래4.mp3.txt has .mp3 inside its name but not at the end, so it
        // stays as long as it was.
        bool tag_step;
    };
    const Case cases[] = {
        {"노래.mp3", true, true},       {"노래2.MP3", true, true},  {"노래3.Mp3", true, true},
        {"노래4.mp3.txt", true, false}, {"노래5.mp2", true, false}, {"노래6.mp3", false, false},
    };
    for (const Case& c : cases) {
        const std::string audio = MpegAudio(1);
        const std::string source = sources_.Add(c.name, audio);
        ASSERT_TRUE(Convert(source, false, c.tags));
        // The tag step always leaves an ID3v1 tag behind.
        EXPECT_EQ(ReadFile(out() / Utf8Path(c.name)).size(), audio.size() + (c.tag_step ? 128 : 0))
            << c.name;
    }
}

// The decision must rest on the end of the file's own name, not on .mp3 found anywhere in the
// target path. The tag step would have changed the text, so equal contents show that it was not
// reached.
TEST_F(FileConversionTest, Mp3InTheFolderNameDoesNotMakeAnMp3) {
    std::filesystem::create_directory(dir_ / "songs.mp3");
    const std::string source = sources_.Add("가사.txt", "lyrics");
    EXPECT_TRUE(
        ConvertFile(source, Cp949Path(dir_ / "songs.mp3"), true, true, kCaps, captured_.log));
    EXPECT_EQ(ReadFile(dir_ / "songs.mp3" / "GaSa.txt"), "lyrics");
}

// 갂 (81 41) is an extended syllable whose trail byte is "A".
TEST_F(FileConversionTest, ExtendedSyllableWithCapitalTrailByteReachesTheTagStep) {
    // Lowering byte by byte would turn the trail byte 41 into 61 and so make another character;
    // only the extension may change.
    EXPECT_EQ(Cp949AsciiLower("\x81\x41.MP3"), "\x81\x41.mp3");
    // The syllable stands in the folder's name as well as the file's, so both parts of the path
    // must keep their trail byte.
    std::filesystem::create_directory(out() / Utf8Path("갂"));
    const std::string audio = MpegAudio(1);
    const std::string source = sources_.Add("갂.MP3", audio);
    EXPECT_TRUE(
        ConvertFile(source, Cp949Path(out() / Utf8Path("갂")), false, true, kCaps, captured_.log));
    EXPECT_EQ(ReadFile(out() / Utf8Path("갂") / Utf8Path("갂.MP3")).size(), audio.size() + 128);
}

// The extension is matched without regard to case, but the lowered form must not become the name
// of the copy. The log shows the order too: the name line, then the line of the tag.
TEST_F(FileConversionTest, RomanizedMp3NameKeepsItsCapitalsAfterTheTagStep) {
    const std::string source =
        sources_.Add("봄.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄"))}}) + MpegAudio(1));
    EXPECT_TRUE(Convert(source));
    EXPECT_THAT(lines(), ElementsAre("봄.mp3 --> Bom.mp3", "mp3 ID3V2 tag TIT2 : 봄 --> Bom"));
    EXPECT_TRUE(std::filesystem::exists(out() / "Bom.mp3"));
}

#ifndef _WIN32  // permission bits
TEST_F(FileConversionTest, CopyKeepsItsPermissionsWhenItsTagGrows) {
    std::string lyrics;  // 1,500 bytes of Korean, 1,750 romanized: more than the tag's room
    for (int i = 0; i < 250; ++i) lyrics += Cp949("비밀노");
    const std::string source = sources_.Add(
        "비밀.mp3", Id3v2Tag(3, {{"USLT", Latin1Comment("kor", "", lyrics)}}) + MpegAudio(1));
    // 0640 differs from the 0644 that a newly made file commonly gets, so a rewrite that lost the
    // source's permissions would show.
    chmod((sources_.folder() / Utf8Path("비밀.mp3")).c_str(), 0640);
    EXPECT_TRUE(Convert(source));
    struct stat st {};
    ASSERT_EQ(stat((out() / "BiMil.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    const auto tag = ReadId3v2(ReadFile(out() / "BiMil.mp3"));
    ASSERT_TRUE(tag && tag->Find("USLT"));
    // A USLT frame starts with 5 bytes before its text: one for the encoding, three for the
    // language and one ending the empty description. With 250 times the 7 letters of BiMilNo that
    // makes 1,755.
    EXPECT_EQ(tag->Find("USLT")->data.size(), 5 + 250 * std::string("BiMilNo").size());
}
#endif

// The copy is the new tags around the source's own bytes between them.
TEST_F(FileConversionTest, Mp3CopyIsItsNewTagsAroundTheSourcesAudio) {
    const std::string tag = Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날 노래"))}});
    const std::string audio = MpegAudio(2);
    Id3v1Fields v1;
    v1.title = Cp949("봄날");
    const std::string source = sources_.Add("봄.mp3", tag + audio + Id3v1Tag(v1));
    EXPECT_TRUE(Convert(source));
    const std::string copy = ReadFile(out() / "Bom.mp3");
    const auto written = ReadId3v2(copy);
    ASSERT_TRUE(written);
    // The source tag has no padding, so it grows by just the difference of the texts: 12 letters
    // against 9 bytes of CP949, which is 3.
    EXPECT_EQ(written->size,
              tag.size() + std::string("BomNal NoRae").size() - Cp949("봄날 노래").size());
    EXPECT_EQ(written->Find("TIT2")->data, Latin1Text("BomNal NoRae"));
    EXPECT_EQ(copy.substr(written->size, audio.size()), audio);
    // One ID3v1 tag of 128 bytes, not two: the source's own is replaced and does not remain as
    // part of the audio.
    EXPECT_EQ(copy.size(), written->size + audio.size() + 128);
    // The source's ID3v1 title was the shorter 봄날, so the new one comes from the ID3v2 title.
    EXPECT_EQ(ReadId3v1(copy)->title, "BomNal NoRae");
}

// Romanized frames that fit in the source's tag with its padding leave the tag as long as it
// was, as taggers use padding, so that the audio lies where it lay; bytes after the frames
// that are no padding stay as they were, and a tag that outgrows the source's is as long as
// its frames make it.
TEST_F(FileConversionTest, Mp3TagKeepsItsLengthWhereItsPaddingTakesTheRomanizedTexts) {
    const std::string title = Latin1Text(Cp949("봄날 노래"));
    const std::string audio = MpegAudio(2);
    std::string not_padding = Id3v2Tag(3, {{"TIT2", title}}, 100);
    // One byte that is not zero among the 100 after the frame is enough for them not to count as
    // padding, so the tag must grow.
    not_padding.back() = 'x';
    // The romanized title needs 3 bytes more. 100 bytes of padding take them, 2 are too few and 0
    // leave no room, so only the first case keeps its length. The names are plain ASCII and pass
    // through name conversion unchanged.
    const struct {
        const char* name;
        std::string tag;
        bool keeps_length;
    } cases[] = {
        {"padded.mp3", Id3v2Tag(3, {{"TIT2", title}}, 100), true},
        {"narrow.mp3", Id3v2Tag(3, {{"TIT2", title}}, 2), false},
        {"bare.mp3", Id3v2Tag(3, {{"TIT2", title}}), false},
        {"other.mp3", not_padding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert(sources_.Add(c.name, c.tag + audio)));
        const std::string copy = ReadFile(out() / c.name);
        const auto written = ReadId3v2(copy);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->size == c.tag.size(), c.keeps_length) << written->size;
        EXPECT_EQ(written->Find("TIT2")->data, Latin1Text("BomNal NoRae"));
        EXPECT_EQ(copy.substr(written->size, audio.size()), audio);  // an ID3v1 tag follows
        if (c.keeps_length) {
            // The tag header and the frame header take 10 bytes each, so this is where the only
            // frame ends. From there to the end of the tag all must be zero, with no remains of
            // older text.
            const std::size_t frames_end = 10 + 10 + Latin1Text("BomNal NoRae").size();
            EXPECT_EQ(copy.substr(frames_end, written->size - frames_end),
                      std::string(written->size - frames_end, '\0'));
        }
    }
    EXPECT_NE(ReadFile(out() / "other.mp3").find('x'), std::string::npos);  // kept as it was
}

TEST_F(FileConversionTest, OutputFolderEndingInASeparatorStillWorks) {
    const std::string source = sources_.Add("라.txt", "x");
    EXPECT_TRUE(ConvertFile(source, out_cp949() + "/", true, true, kCaps, captured_.log));
    EXPECT_EQ(ReadFile(out() / "Ra.txt"), "x");
}

#ifdef _WIN32
// Windows' own words for the errors, as Wine gives them.
constexpr const char* kNoFileText = "File not found";
constexpr const char* kNoFolderText = "Path not found";
#else
// The error numbers in the expected lines are the same on both platforms; only the words differ.
// Here a missing file and a missing folder share one text.
constexpr const char* kNoFileText = "No such file or directory";
constexpr const char* kNoFolderText = kNoFileText;
#endif

// Covers a folder given as the source, a source that does not exist and an output folder that does
// not exist. Name conversion is off, so no name line precedes the failure and exactly one line is
// expected.
TEST_F(FileConversionTest, FailuresGiveOneLineWithTheSystemsText) {
    std::filesystem::create_directory(sources_.folder() / Utf8Path("폴더"));
    struct Case {
        std::string source;
        std::string out;
        std::string line;
    };
    const Case cases[] = {
        {Cp949Path(sources_.folder() / Utf8Path("폴더")), out_cp949(),
         "CopyFile() failed with error 21: Is a directory"},
        {Cp949Path(sources_.folder() / Utf8Path("없음.txt")), out_cp949(),
         std::string("CopyFile() failed with error 2: ") + kNoFileText},
        {sources_.Add("마.txt", "x"), Cp949Path(dir_ / "missing" / "out"),
         std::string("CopyFile() failed with error 2: ") + kNoFolderText},
    };
    for (const Case& c : cases) {
        captured_.lines.clear();
        EXPECT_FALSE(ConvertFile(c.source, c.out, false, true, kCaps, captured_.log));
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.source;
    }
    // Counts the entries of the output folder: a failed copy must leave no empty or partial file
    // there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out()), {}), 0);
}

// User tables can spell names that name no file.
TEST_F(FileConversionTest, UnusableRomanizedNamesAreNotCopied) {
    struct Case {
        std::u16string initial;
        std::string expected_line;
    };
#ifdef _WIN32
    const std::string dots[] = {"", ""};  // Windows drops the trailing dots of every name
#else
    const std::string dots[] = {".", ".."};
#endif
    const Case cases[] = {
        {u".", "CopyFile() not tried: \"" + dots[0] + "\" is not a usable file name"},
        {u"..", "CopyFile() not tried: \"" + dots[1] + "\" is not a usable file name"},
        {u"a/b", "CopyFile() not tried: \"a/b\" is not a usable file name"},
        {u"", "CopyFile() not tried: \"\" is not a usable file name"},
    };
    // The name is the single syllable 가 without an extension, so with the vowel spelled as nothing
    // the whole romanized name is the initial under test, for example "a/b".
    const std::string source = sources_.Add("가", "x");
    for (const Case& c : cases) {
        // Fresh copies of the default tables for each case. 가 is the first initial with the first
        // vowel and no final, hence index 0 in both; style 0 adds no capitals to the spelling.
        InitialTable changed = DefaultInitials();
        VowelTable no_vowel = DefaultVowels();
        changed[0] = c.initial;  // ㄱ
        no_vowel[0] = u"";       // ㅏ
        captured_.lines.clear();
        EXPECT_FALSE(ConvertFile(source, out_cp949(), true, true,
                                 Romanizer(changed, no_vowel, DefaultFinals(), 0), captured_.log));
        // Stops the test here if the count is wrong, as the next line reads the second entry. The
        // first is the name line, logged even for a name that is then refused.
        ASSERT_EQ(lines().size(), 2u);
        EXPECT_EQ(lines()[1], c.expected_line);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out()), {}), 0);
    // The two entries are the source folder and the output folder. A third would mean that a name
    // such as ".." had led the copy out of its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}

#ifdef _WIN32
// Windows reaches a path of 260 characters or more only as "\\?\" and the whole path; a
// tree of Korean folders gets there soon. (Wine takes long paths either way; the form is
// checked in windows_platform_test.cpp.)
TEST_F(FileConversionTest, PathsBeyondWindowsPlainLimitAreReadAndWritten) {
    // Entry 0 is the output folder itself; the levels made below it follow, each inside the one
    // before, and the cleanup at the end relies on that order.
    std::vector<std::string> folders = {out_cp949()};
    for (int level = 0; level < 10; ++level) {
        folders.push_back(folders.back() + kPathSeparator +
                          Cp949("가나다라마바사아자차카타파하 노래 모음 ") + std::to_string(level));
        ASSERT_TRUE(CreateFolder(folders.back())) << level;
    }
    const std::string deep = folders.back();
    // Each level adds 23 UTF-16 units: a separator, 21 characters and a digit. Ten levels give
    // 230, and the temporary folder's path must supply the rest, so this makes sure that the limit
    // is really passed.
    ASSERT_GT(Cp949ToUtf16(deep).size(), 260u);
    ASSERT_TRUE(Convert(sources_.Add("노래.txt", "long")));
    // The first conversion stays on short paths, this one writes to a long path, and the one into
    // "copy" also reads from one. That last folder is needed because NoRae.txt already exists in
    // the deep one.
    ASSERT_TRUE(
        ConvertFile(Cp949Path(out() / "NoRae.txt"), deep, true, true, kCaps, captured_.log));
    EXPECT_EQ(ReadWholeFile(deep + kPathSeparator + "NoRae.txt").value_or(""), "long");
    folders.push_back(deep + kPathSeparator + "copy");
    ASSERT_TRUE(CreateFolder(folders.back()));
    EXPECT_TRUE(ConvertFile(deep + kPathSeparator + "NoRae.txt", folders.back(), true, true, kCaps,
                            captured_.log));
    EXPECT_EQ(ReadWholeFile(folders.back() + kPathSeparator + "NoRae.txt").value_or(""), "long");
    // The C++ library cannot remove what lies so deep.
    for (std::size_t i = folders.size() - 1; i > 0; --i) {
        // Goes from the deepest folder up, since RemoveDirectoryW takes only empty folders. Just
        // the last two hold a NoRae.txt; elsewhere the delete fails and its result is ignored.
        // Entry 0 is left to the temporary folder's own removal.
        DeleteFileW(WideName(folders[i] + kPathSeparator + "NoRae.txt").c_str());
        RemoveDirectoryW(WideName(folders[i]).c_str());
    }
}
#endif

#ifdef _WIN32
// A player or an editor may hold a file open and let no one else read it.
TEST_F(FileConversionTest, SourceThatAnotherProgramHoldsGivesThatReason) {
    const std::string source = sources_.Add("잠김.mp3", "x");
    // A share mode of 0 refuses every other open of the file for as long as this handle lives.
    const HANDLE held =
        CreateFileW(WideName(source).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Uses the converter directly because the test needs the outcome with its failure, from which
    // FailureLine makes the text, and not just a yes or no.
    FileConverter converter({true, true, test::Styled(kCaps), false, false}, captured_.log);
    const FileOutcome outcome = converter.Convert(source, out_cp949());
    // Closed before the checks, so the source is free again by the time TearDown looks at it.
    CloseHandle(held);
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::kFailed);
    EXPECT_EQ(Utf8(FailureLine(outcome.failure, Language::kEnglish)),
              "Failed: " + Utf8(source) +
                  " — another program has it open and lets no one read it (error " +
                  std::to_string(EBUSY) + ")");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out()), {}), 0);
}
#endif

}  // namespace
}  // namespace tavelin
