// One contract for every family of tag formats, tried the same way on each: a file an encoder
// made, tagged in Korean by mutagen with a cover past the read-ahead, is converted as a run
// converts it; the copy is reopened with TagLib and with mutagen, which read its texts
// romanized, and decodes to the source's audio. The second reading finds a copy whose text is
// neither the source's nor its romanization. A damaged file is never copied with changes it does
// not play with, and every read that fails fails the file or leaves the copy as a clean run makes
// it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/failure.h"
#include "conversion/file_conversion.h"
#include "formats/tag_format.h"
#include "os/unique_fd.h"
#include "romanize/romanizer.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/failing_reads.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
namespace fs = std::filesystem;

const std::string kTagFile = std::string(TAVELIN_FIXTURES) + "/../support/tag_file.py";
const std::string kAddCover = std::string(TAVELIN_FIXTURES) + "/../robustness/add_cover.py";

// What mutagen writes and what every reader must find in the copy.
const std::vector<std::string> kKorean = {"봄날은 간다", "한영애", "大韓 노래"};
const std::vector<std::string> kRomanized = {"BomNalEun GanDa", "HanYeongAe", "DaeHan NoRae"};

struct Family {
    const char* name;  // as its lines name it
    const char* extension;
    std::vector<std::string> encode;  // IN: the tone, OUT: the file made
};

const Family kFamilies[] = {
    {"mp3",
     ".mp3",
     {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "libmp3lame", "-id3v2_version",
      "0", "OUT"}},
    {"flac", ".flac", {"/usr/bin/flac", "-s", "-o", "OUT", "IN"}},
    {"ogg", ".ogg", {"/usr/bin/oggenc", "-Q", "-o", "OUT", "IN"}},
    {"opus", ".opus", {"/usr/bin/opusenc", "--quiet", "IN", "OUT"}},
    {"m4a", ".m4a", {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "aac", "OUT"}},
};

// The title, artist and album as mutagen reads them.
std::vector<std::string> MutagenTexts(const fs::path& file) {
    const CliResult read = RunCliAt("/usr/bin/python3", {kTagFile, file.string()});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    return OutputLines(read.out);
}

// The same as TagLib reads them, each format through its own kind of file.
std::vector<std::string> TagLibTexts(const fs::path& file) {
    const TagLib::FileRef ref(file.c_str());
    if (ref.isNull() || ref.tag() == nullptr) return {"(not read)"};
    const TagLib::Tag& tag = *ref.tag();
    return {tag.title().to8Bit(true), tag.artist().to8Bit(true), tag.album().to8Bit(true)};
}

class FormatContractTest : public testing::TestWithParam<Family> {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        WriteFile(dir_ / "tone.wav", WavFile(1));
        WriteFile(dir_ / "cover.png", LargePng(90'000));
        fs::create_directories(dir_ / "src");
        source_ = dir_ / "src" / ("봄날" + std::string(GetParam().extension));
        std::vector<std::string> encode = GetParam().encode;
        for (std::string& arg : encode) {
            if (arg == "IN") arg = (dir_ / "tone.wav").string();
            if (arg == "OUT") arg = source_.string();
        }
        ASSERT_TRUE(RunTool(encode));
        ASSERT_TRUE(RunTool(
            {"/usr/bin/python3", kAddCover, source_.string(), (dir_ / "cover.png").string()}));
        std::vector<std::string> tag = {"/usr/bin/python3", kTagFile, source_.string()};
        tag.insert(tag.end(), kKorean.begin(), kKorean.end());
        ASSERT_TRUE(RunTool(tag));
        ASSERT_EQ(MutagenTexts(source_), kKorean);
    }

    // Converts source into a fresh out folder as a run does; the copy's path.
    FileOutcome Convert(const fs::path& source,
                        const Romanizer& romanizer = Styled(STYLE_WORD_CAP | STYLE_SYLLABLE_CAP),
                        bool convert_name = false) {
        fs::remove_all(out());
        fs::create_directory(out());
        captured_.lines.clear();
        FileConverter converter({convert_name, true, romanizer, true, false}, captured_.log);
        return converter.Convert(Cp949Path(source), Cp949Path(out()));
    }
    void Tag(const std::vector<std::string>& texts) {
        std::vector<std::string> tag = {"/usr/bin/python3", kTagFile, source_.string()};
        tag.insert(tag.end(), texts.begin(), texts.end());
        ASSERT_TRUE(RunTool(tag));
    }
    fs::path out() const { return dir_ / "out"; }
    fs::path copy() const { return out() / source_.filename(); }

    TempDir dir_;
    fs::path source_;
    CapturedLog captured_;
};

TEST_P(FormatContractTest, CopyReadsRomanizedEverywhereAndPlaysAsTheSource) {
    ASSERT_TRUE(Convert(source_).copied()) << testing::PrintToString(captured_.lines);
    EXPECT_EQ(TagLibTexts(copy()), kRomanized);
    EXPECT_EQ(MutagenTexts(copy()), kRomanized);
    EXPECT_EQ(DecodedAudioDigest(copy()), DecodedAudioDigest(source_));
    // A line a text, each naming the format.
    EXPECT_GE(captured_.lines.size(), kKorean.size());
    for (const std::string& line : captured_.lines) {
        EXPECT_THAT(line, testing::StartsWith(std::string(GetParam().name) + " "));
    }
    // Romanized once, a copy has nothing left to romanize: its copy is the same bytes.
    const std::string first = ReadFile(copy());
    const fs::path again = dir_ / ("again" + std::string(GetParam().extension));
    WriteFile(again, first);
    ASSERT_TRUE(Convert(again).copied());
    EXPECT_TRUE(ReadFile(out() / again.filename()) == first);
}

// With names as names the artist is read as names, and the title and album, which hold none,
// as words: under "as pronounced" too, which a given name never takes.
TEST_P(FormatContractTest, ArtistsAreWrittenAsNamesAndOtherTextsAsWords) {
    Tag({"최백호", "김광석, 이선희", "김 광석"});
    const std::vector<std::string> romanized = {"Choebaeko", "Kim Gwangseok, Lee Seonhui",
                                                "Gim Gwangseok"};
    ASSERT_TRUE(
        Convert(source_, Styled(STYLE_WORD_CAP | STYLE_PRONUNCIATION | STYLE_NAMES)).copied())
        << testing::PrintToString(captured_.lines);
    EXPECT_EQ(TagLibTexts(copy()), romanized);
    EXPECT_EQ(MutagenTexts(copy()), romanized);
    // Off, the artist is a word as before.
    ASSERT_TRUE(Convert(source_, Styled(STYLE_WORD_CAP | STYLE_PRONUNCIATION)).copied());
    EXPECT_EQ(TagLibTexts(copy())[1], "Gimgwangseok, Iseonhui");
}

// A name "ARTIST - TITLE" whose artist is the file's own artist tag reads that part as names;
// with another artist in the tag, the name is a text as any other.
TEST_P(FormatContractTest, ArtistInTheNameIsANameWhereTheTagSaysSo) {
    const std::string extension = GetParam().extension;
    const fs::path named = dir_ / "src" / ("김광석 - 서른 즈음에" + extension);
    for (const auto& [artist, copied] : {std::pair{"김광석", "Kim Gwangseok - Seoreun Jeueume"},
                                         std::pair{"이선희", "Gimgwangseok - Seoreun Jeueume"}}) {
        Tag({"서른 즈음에", artist, "노래"});
        fs::copy_file(source_, named, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Convert(named, Styled(STYLE_WORD_CAP | STYLE_NAMES), true).copied())
            << testing::PrintToString(captured_.lines);
        EXPECT_TRUE(fs::exists(out() / (copied + extension))) << copied;
    }
}

// The user's dictionary spells its words in every text and in the copy's name.
TEST_P(FormatContractTest, DictionarySpellsItsWordsInTagsAndNames) {
    Tag({"아이유", "아이유", "봄날 노래"});
    const Romanizer romanizer =
        Styled(STYLE_WORD_CAP)
            .WithNames(DefaultSurnames(), {{"아이유", "IU"}, {"봄날", "Spring Day"}});
    ASSERT_TRUE(Convert(source_, romanizer, true).copied())
        << testing::PrintToString(captured_.lines);
    const fs::path copied = out() / ("Spring Day" + std::string(GetParam().extension));
    ASSERT_TRUE(fs::exists(copied));
    const std::vector<std::string> romanized = {"IU", "IU", "Spring Day Norae"};
    EXPECT_EQ(TagLibTexts(copied), romanized);
    EXPECT_EQ(MutagenTexts(copied), romanized);
}

// The second reading is no formality: a copy that another tagger changed differs.
TEST_P(FormatContractTest, SecondReadingFindsATextThatIsNotTheSources) {
    const TagFormat* step = TagFormatFor(source_.filename().string());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->name(), GetParam().name);
    const fs::path changed = dir_ / ("changed" + std::string(GetParam().extension));
    fs::copy_file(source_, changed);
    ASSERT_TRUE(RunTool(
        {"/usr/bin/python3", kTagFile, changed.string(), "Other", kRomanized[1], kRomanized[2]}));
    const TagSettings settings{Styled(STYLE_WORD_CAP | STYLE_SYLLABLE_CAP), true, {}};
    const Result<Difference> found = ReadBackFiles(*step, source_, changed, settings);
    ASSERT_TRUE(found);
    EXPECT_NE(found->what, "");
}

// Cut anywhere, a file is copied only as it plays, or not at all with a line that says why.
TEST_P(FormatContractTest, DamagedFileIsCopiedAsItPlaysOrNotAtAll) {
    const std::string whole = ReadFile(source_);
    for (const std::size_t cut : {std::size_t{10}, std::size_t{2000}, std::size_t{70'000},
                                  whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const fs::path damaged = dir_ / ("damaged" + std::string(GetParam().extension));
        WriteFile(damaged, whole.substr(0, cut));
        const FileOutcome outcome = Convert(damaged);
        const fs::path made = out() / damaged.filename();
        if (outcome.copied()) {
            EXPECT_EQ(DecodedAudioDigest(made), DecodedAudioDigest(damaged));
        } else {
            EXPECT_FALSE(fs::exists(made));
            EXPECT_EQ(outcome.kind, FileOutcome::Kind::kFailed);
            EXPECT_THAT(captured_.lines.back(), HasSubstr("CopyFile() "));
            EXPECT_THAT(FailureLine(outcome.failure, Language::kEnglish),
                        HasSubstr(Cp949Path(damaged)));
        }
    }
}

// Each read the conversion makes, made to fail in its turn.
TEST_P(FormatContractTest, EveryFailingReadFailsTheFileOrLeavesTheCleanCopy) {
    FailingReads::Count();
    ASSERT_TRUE(Convert(source_).copied());
    const int reads = FailingReads::counted();
    const std::string clean = ReadFile(copy());
    EXPECT_GE(reads, 3);
    int failed = 0;
    for (int read = 1; read <= reads; ++read) {
        SCOPED_TRACE("read " + std::to_string(read) + " of " + std::to_string(reads));
        FailingReads::FailAt(read);
        const FileOutcome outcome = Convert(source_);
        FailingReads::Count();
        if (outcome.copied()) {
            EXPECT_TRUE(ReadFile(copy()) == clean);
        } else {
            ++failed;
            EXPECT_FALSE(fs::exists(copy()));
            EXPECT_EQ(outcome.failure.error.code, EIO);
            EXPECT_THAT(captured_.lines.back(), HasSubstr("CopyFile() failed with error 5"));
        }
        EXPECT_THAT(captured_.lines,
                    testing::Not(testing::Contains(HasSubstr("kept as they were"))));
    }
    EXPECT_GT(failed, 0);  // the failing reads reached the conversion
}

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

INSTANTIATE_TEST_SUITE_P(EveryFamily, FormatContractTest, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& family) {
                             return std::string(family.param.name);
                         });

}  // namespace
}  // namespace tavelin
