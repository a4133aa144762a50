/*
 * Converts real files in a temporary folder and compares what a run leaves behind: log lines, the
 * counts of its summary, progress calls and the copies on disk. The fixture supplies the source
 * files, the options with their output folder, and a log that collects lines; a test adds sources,
 * passes the paths it gets back to RunEntries and reads the results. The last tests turn to
 * neighbouring steps: the preview's walk through folders, the default output folder, and the
 * claiming of copy names.
 */
#include "conversion/conversion_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion/copy_names.h"
#include "tests/support/captured_log.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"
#include "tests/support/run_entries.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// The text of log entries, in UTF-8.
std::vector<std::string> Lines(const std::vector<LogEntry>& entries) {
    // The expected texts in this file are UTF-8 literals, so each entry's line is converted before
    // it is compared.
    std::vector<std::string> lines;
    for (const LogEntry& entry : entries) lines.push_back(Utf8(entry.line));
    return lines;
}

// Shared ground for the run tests. Members are built in the order they are declared, so dir_ has
// to stay ahead of sources_, which is constructed from it. TearDown checks after each test that
// the sources are as they were added; a test that deletes one must put it back with the same
// content.
class ConversionRunTest : public testing::Test {
  protected:
    ConversionRunTest() : sources_(dir_) { options_.OutDir = Utf8ToUtf16((dir_ / "out").string()); }
    void TearDown() override { EXPECT_TRUE(sources_.Untouched()); }

    TempDir dir_;
    SourceFiles sources_;
    COptions options_;
    CapturedLog captured_;
};

TEST_F(ConversionRunTest, EmptyListOnlyCreatesTheOutputFolder) {
    const RunSummary summary = RunEntries(std::vector<std::string>{}, options_, captured_.log);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "out"));
    EXPECT_THAT(captured_.lines, IsEmpty());
    EXPECT_EQ(summary.copied + summary.failed, 0u);
}

TEST_F(ConversionRunTest, SecondOfThreeAlreadyConvertedIsCountedApartAndTheRunGoesOn) {
    // The title frame is marked Latin-1 but carries CP949 bytes, and the run romanizes it without
    // the Unicode-tags switch.
    const std::vector<std::string> entries = {
        sources_.Add("하나.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("첫째"))}}) + MpegAudio(1)),
        sources_.Add("둘.txt", "2"),
        sources_.Add("셋.txt", "3"),
    };
    // A first run with the second entry alone leaves Dul.txt in the output folder. Its log lines
    // are cleared so that the later comparison sees the second run by itself.
    RunEntries({entries[1]}, options_, captured_.log);
    captured_.lines.clear();

    std::vector<std::pair<std::size_t, bool>> done;
    // The callback receives the entry's index and whether a copy was made; it is called for the
    // file already there too, with false.
    const RunSummary summary = RunEntries(
        entries, options_, captured_.log,
        [&](std::size_t i, std::uint64_t, bool copied) { done.emplace_back(i, copied); });
    // The log still shows the refused copy as error 17, EEXIST, although the summary counts it
    // under already_there and not under failed.
    EXPECT_THAT(captured_.lines,
                ElementsAre("하나.mp3 --> HaNa.mp3", "mp3 ID3V2 tag TIT2 : 첫째 --> CheosJjae",
                            "둘.txt --> Dul.txt", "CopyFile() failed with error 17: File exists",
                            "셋.txt --> Ses.txt"));
    EXPECT_EQ(summary.copied, 2u);
    EXPECT_EQ(summary.already_there, 1u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_THAT(Lines(SummaryLines(summary, Language::kEnglish, FrontEnd::kCommandLine)),
                ElementsAre("2 copied, 1 already there, 0 failed"));
    EXPECT_THAT(done, ElementsAre(std::pair<std::size_t, bool>{0, true},
                                  std::pair<std::size_t, bool>{1, false},
                                  std::pair<std::size_t, bool>{2, true}));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "HaNa.mp3"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "Ses.txt"));
}

// Without the Unicode-tags switch, the run says how many copies kept Korean in UTF-16 or
// UTF-8 texts, and which switch romanizes them.
TEST_F(ConversionRunTest, CopiesThatKeptKoreanInUnicodeTextsAreCounted) {
    // Two of the three count: a.mp3 has Hangul in UTF-16 and c.mp3 in UTF-8, which the leading
    // byte \x03 announces in ID3v2.4. The text of b.mp3 is UTF-16 as well but has no Korean in it.
    const std::vector<std::string> entries = {
        sources_.Add("a.mp3", Id3v2Tag(3, {{"TIT2", Utf16Text(u"봄날")}}) + MpegAudio(1)),
        sources_.Add("b.mp3", Id3v2Tag(3, {{"TIT2", Utf16Text(u"Spring")}}) + MpegAudio(1)),
        sources_.Add("c.mp3", Id3v2Tag(4, {{"TIT2", "\x03한국"}}) + MpegAudio(1)),
    };
    const RunSummary summary = RunEntries(entries, options_, captured_.log);
    EXPECT_EQ(summary.kept_unicode_korean, 2u);
    // Both languages are paired with both front ends, since the wording depends on each. The first
    // line leaves out "already there" when that count is zero.
    const struct {
        Language language;
        FrontEnd front;
        std::vector<std::string> lines;
    } cases[] = {
        {Language::kEnglish,
         FrontEnd::kCommandLine,
         {"3 copied, 0 failed",
          "2 copies keep Korean in UTF-16 or UTF-8 tag texts; the option \"Unicode tags\" "
          "(tavelin-cli: --unicode-tags) romanizes them"}},
        {Language::kKorean,
         FrontEnd::kCommandLine,
         {"복사 3개, 실패 0개",
          "2개 복사본의 UTF-16, UTF-8 태그 글자에 한글이 그대로 있습니다. \"유니코드 태그\" "
          "옵션(tavelin-cli: --unicode-tags)을 켜면 로마자로 바뀝니다."}},
        // The window's pane is narrower, and its user has the switch, not the option.
        {Language::kEnglish,
         FrontEnd::kWindow,
         {"3 copied, 0 failed",
          "2 copies keep Korean in Unicode tag texts: \"Unicode tags\" in Settings romanizes "
          "them"}},
        {Language::kKorean,
         FrontEnd::kWindow,
         {"복사 3개, 실패 0개",
          "복사본 2개의 유니코드 태그 글자에 한글이 남아 있습니다. 변환 설정에서 \"유니코드 "
          "태그\"를 켜면 로마자로 바뀝니다."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(SummaryLines(summary, c.language, c.front)), c.lines);
    }

    // The second run needs a folder of its own: in the first one the copies already exist, and a
    // count of 0 there would not show that fresh copies had been romanized.
    options_.unicode_tags = true;
    options_.OutDir = Utf8ToUtf16((dir_ / "out2").string());
    EXPECT_EQ(RunEntries(entries, options_, captured_.log).kept_unicode_korean, 0u);
}

TEST_F(ConversionRunTest, BothSwitchesOffLogsNothingForGoodCopies) {
    // With both switches off, the file keeps its Korean name and its bytes are copied unchanged,
    // which the last check confirms by reading it back under that name.
    options_.file_name = options_.id3 = false;
    const RunSummary summary =
        RunEntries({sources_.Add("노래.mp3", MpegAudio(1)), sources_.Add("글.txt", "x")},
                      options_, captured_.log);
    EXPECT_THAT(captured_.lines, IsEmpty());
    EXPECT_EQ(summary.copied, 2u);
    EXPECT_EQ(ReadFile(dir_ / "out" / Utf8Path("노래.mp3")), MpegAudio(1));
}

#ifdef _WIN32
// Windows' own words for the error, as Wine gives them.
constexpr const char* kNoFolderLine = "failed with error 2: Path not found";
#else
// Error 2 is ENOENT. The creation of the folder and each copy into it fail with the same code, so
// one constant serves both kinds of line.
constexpr const char* kNoFolderLine = "failed with error 2: No such file or directory";
#endif

// The folder is a failure of its own, and so is each copy.
TEST_F(ConversionRunTest, OutputFolderThatCannotBeMadeFailsEveryCopy) {
    // The parents of the last folder are missing too, and the run does not create them, so making
    // the folder fails.
    options_.OutDir = Utf8ToUtf16((dir_ / "no" / "such" / "folder").string());
    const RunSummary summary = RunEntries(
        {sources_.Add("a.txt", "a"), sources_.Add("b.txt", "b")}, options_, captured_.log);
    // One failure for the folder plus one for each of the two files makes 3; the run goes on to
    // try the copies after the folder has failed.
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_THAT(captured_.lines,
                ElementsAre(std::string("CreateDirectory() ") + kNoFolderLine, "a.txt --> a.txt",
                            std::string("CopyFile() ") + kNoFolderLine, "b.txt --> b.txt",
                            std::string("CopyFile() ") + kNoFolderLine));
    // Nothing to copy: the folder still fails the run.
    EXPECT_EQ(RunEntries(std::vector<std::string>{}, options_, captured_.log).failed, 1u);
}

// One walk gives the files of several listed folders' trees, each its own, in the run's order;
// a listed file has none.
TEST_F(ConversionRunTest, TheFilesOfSeveralFoldersComeFromOneWalk) {
    // The folders must exist before Add writes files into them.
    for (const char* folder : {"가요", "동요"}) {
        std::filesystem::create_directories(sources_.folder() / Utf8Path(folder));
    }
    sources_.Add("가요/봄.txt", "1");
    sources_.Add("가요/여름.txt", "2");
    sources_.Add("동요/나비.txt", "3");
    const std::vector<std::string> entries = {Cp949Path(sources_.folder() / Utf8Path("가요")),
                                              sources_.Add("겨울.txt", "4"),
                                              Cp949Path(sources_.folder() / Utf8Path("동요"))};
    // The numbers are indexes into entries, and the results come back in the order asked for:
    // trees[0] belongs to entry 2 (동요), trees[1] to entry 0 (가요), and trees[2] to entry 1, the
    // single file, which has no tree.
    const std::vector<std::vector<FilePreview>> trees = PreviewFiles(entries, options_, {2, 0, 1});
    ASSERT_EQ(trees.size(), 3u);
    const auto names = [](const std::vector<FilePreview>& files) {
        std::vector<std::string> targets;
        for (const FilePreview& file : files) targets.push_back(file.preview.target_name);
        return targets;
    };
    EXPECT_THAT(names(trees[0]), ElementsAre("NaBi.txt"));
    EXPECT_THAT(names(trees[1]), ElementsAre("Bom.txt", "YeoReum.txt"));
    EXPECT_THAT(trees[2], IsEmpty());
}

// A listed source that is gone is a failure, also where a copy of its name is there from an
// earlier run: a listed folder that went, whose copy is a folder, is no copy "already there".
TEST_F(ConversionRunTest, AListedSourceThatIsGoneFailsWhateverItsCopy) {
    std::filesystem::create_directories(sources_.folder() / Utf8Path("가요"));
    sources_.Add("가요/봄.txt", "spring");
    const std::vector<std::string> entries = {Cp949Path(sources_.folder() / Utf8Path("가요")),
                                              sources_.Add("여름.txt", "summer")};
    // A listed folder counts by the files in it: 봄.txt and 여름.txt make 2.
    EXPECT_EQ(RunEntries(entries, options_, captured_.log).copied, 2u);
    // Just the sources are removed; their copies from the first run stay in the output folder and
    // could be mistaken for finished work.
    std::filesystem::remove_all(sources_.folder() / Utf8Path("가요"));
    std::filesystem::remove(sources_.folder() / Utf8Path("여름.txt"));
    const RunSummary rerun = RunEntries(entries, options_, captured_.log);
    EXPECT_EQ(rerun.already_there, 0u);
    // The missing folder is one failure, not one for each file it used to hold, so folder and file
    // together make 2.
    EXPECT_EQ(rerun.failed, 2u);
    ASSERT_EQ(rerun.failures.size(), 2u);
    for (const Failure& failure : rerun.failures) EXPECT_EQ(failure.error.code, ENOENT);
    // As they were, for the check that sources stay untouched.
    std::filesystem::create_directories(sources_.folder() / Utf8Path("가요"));
    // The contents must match those first added, or TearDown would report the sources as changed.
    sources_.Add("가요/봄.txt", "spring");
    sources_.Add("여름.txt", "summer");
}

// No output folder in the options (an empty OutDir in options.xml): the default one.
TEST_F(ConversionRunTest, EmptyOutputFolderMeansTheDefault) {
    options_.OutDir.clear();
    // The option is UTF-16 while OutputFolder returns CP949 text, so the default is converted the
    // same way before comparing. No run is started, and nothing is written to the real default
    // folder.
    EXPECT_EQ(OutputFolder(options_), Utf16ToCp949(DefaultOutDir(), kCarried));
    // Guards against the check above passing because both sides are empty.
    EXPECT_NE(OutputFolder(options_), "");
}

// FAT, exFAT and NTFS tell names apart without their case, for letters beyond ASCII too; other
// file systems by their bytes.
TEST(CopyNames, NamesAreOneAsTheFileSystemComparesThem) {
    struct Case {
        const char* first;
        const char* second;
        bool windows_names;
        const char* second_copy;
    };
    // The first name keeps its spelling, and the second gets the number while keeping its own
    // case. The number goes before the last dot, so A.tar.gz becomes "A.tar (2).gz"; the dot that
    // opens .hidden starts no extension, so there it goes at the end. With windows_names false,
    // Hello.txt and hello.TXT are two names and neither changes.
    const Case cases[] = {
        {"Hello.txt", "hello.TXT", true, "hello (2).TXT"},
        {"Ärger.txt", "ärger.txt", true, "ärger (2).txt"},
        {"Ωμέγα", "ΩΜέΓΑ", true, "ΩΜέΓΑ (2)"},
        {"Москва.mp3", "МОСКВА.mp3", true, "МОСКВА (2).mp3"},
        {"Łódź", "łódź", true, "łódź (2)"},
        {"Hello.txt", "hello.TXT", false, "hello.TXT"},
        {".hidden", ".hidden", true, ".hidden (2)"},
        {"a.tar.gz", "A.tar.gz", true, "A.tar (2).gz"},
    };
    for (const Case& c : cases) {
        // CopyNames remembers the names already claimed, so each case starts with a new one;
        // otherwise the repeated Hello.txt pair would meet the claims of the first case.
        CopyNames names;
        // The two plans come from different folders, a and b, so they stand for two sources
        // competing for one name and not for one source listed twice.
        TargetPlan first =
            PlanTarget(Cp949("/src/a/") + Cp949(c.first), "/out", false, Romanizer(), c.windows_names);
        TargetPlan second =
            PlanTarget(Cp949("/src/b/") + Cp949(c.second), "/out", false, Romanizer(), c.windows_names);
        EXPECT_EQ(names.Name(first, {first.source, {}, false}, c.windows_names),
                  CopyNames::Claim::kNamed);
        // The order of the calls decides who keeps the name. Name rewrites the plan it is given,
        // which is why target_name and taken_by are read after it.
        EXPECT_EQ(names.Name(second, {second.source, {}, false}, c.windows_names),
                  CopyNames::Claim::kNamed);
        EXPECT_EQ(Utf8(second.target_name), c.second_copy) << c.first;
        // taken_by has to be empty exactly when the second copy kept its own name, and filled when
        // it was numbered.
        EXPECT_EQ(second.taken_by.empty(), Utf8(second.target_name) == c.second) << c.first;
    }
}

}  // namespace
}  // namespace tavelin
