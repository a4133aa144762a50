#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/cli_runner.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;

class CliConvertTest : public testing::Test {
  protected:
    CliConvertTest() : sources_(dir_) {}
    void TearDown() override { EXPECT_TRUE(sources_.Untouched()); }

    std::string Source(const std::string& name, const std::string& content) {
        sources_.Add(name, content);
        return (sources_.folder() / name).string();
    }
    std::string out() const { return (dir_ / "out").string(); }

    TempDir dir_;
    SourceFiles sources_;
};

TEST_F(CliConvertTest, MakesRomanizedCopiesOfKoreanNamedFiles) {
    const std::string song =
        Source("봄날 노래.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날"))}}) + MpegAudio(1));
    const std::string text = Source("가사.txt", "lyrics");
    const auto result = RunCli({"convert", "--out", out(), song, text});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out,
              "봄날 노래.mp3 --> BomNal NoRae.mp3\n"
              "mp3 ID3V2 tag TIT2 : 봄날 --> BomNal\n"
              "가사.txt --> GaSa.txt\n"
              "2 copied, 0 failed\n");
    EXPECT_EQ(ReadFile(dir_ / "out" / "GaSa.txt"), "lyrics");
    const auto tag = ReadId3v2(ReadFile(dir_ / "out" / "BomNal NoRae.mp3"));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Find("TIT2")->data, Latin1Text("BomNal"));
}

// Names as names in the artist frame only, and --dictionary for the run, in names and tags.
TEST_F(CliConvertTest, NamesAsNamesAndADictionaryForTheRun) {
    const std::string song =
        Source("아이유 노래.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("김광석"))},
                                               {"TPE1", Latin1Text(Cp949("김광석, 아이유"))}}) +
                                      MpegAudio(1));
    const std::string dictionary = (dir_ / "dictionary.txt").string();
    WriteFile(dictionary, "아이유\tIU\n");
    const auto result =
        RunCli({"convert", "--style", "33", "--dictionary", dictionary, "--out", out(), song});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out,
              "아이유 노래.mp3 --> IU Norae.mp3\n"
              "mp3 ID3V2 tag TIT2 : 김광석 --> Gimgwangseok\n"
              "mp3 ID3V2 tag TPE1 : 김광석, 아이유 --> Kim Gwangseok, IU\n"
              "1 copied, 0 failed\n");
    EXPECT_EQ(ReadId3v2(ReadFile(dir_ / "out" / "IU Norae.mp3"))->Find("TPE1")->data,
              Latin1Text("Kim Gwangseok, IU"));
    // Lists of roles and names: the names as names, the roles as words, in 8-bit text (2.3's
    // IPLS) and in UTF-16 (2.4's TMCL).
    using namespace std::string_literals;
    const std::string credits = Source(
        "크레딧.mp3",
        Id3v2Tag(3, {{"IPLS", Latin1Text(Cp949("기타\0김광석\0북\0이선희"s))}}) + MpegAudio(1));
    const std::string musicians =
        Source("연주.mp3", Id3v2Tag(4, {{"TMCL", Utf16Text(u"기타\0김광석"s)}}) + MpegAudio(1));
    const auto credited =
        RunCli({"convert", "--style", "33", "--unicode-tags", "--out", out(), credits, musicians});
    EXPECT_EQ(credited.exit_code, 0) << credited.err << credited.out;
    for (const auto& [copy, id, text] :
         {std::tuple{"Keuredis.mp3", "IPLS", "Gita\0Kim Gwangseok\0Buk\0Lee Seonhui"s},
          std::tuple{"Yeonju.mp3", "TMCL", "Gita\0Kim Gwangseok"s}}) {
        const auto tag = ReadId3v2(ReadFile(dir_ / "out" / copy));
        ASSERT_TRUE(tag && tag->Find(id)) << copy;
        EXPECT_EQ(tag->Find(id)->data, Latin1Text(text)) << copy;
    }
    // An empty value in such a list is none, as readers take it: the next value has its turn.
    const std::string empty_value =
        Source("빈칸.mp3",
               Id3v2Tag(3, {{"IPLS", Latin1Text(Cp949("기타\0\0드럼\0한복남"s))}}) + MpegAudio(1));
    const auto with_empty = RunCli({"convert", "--style", "33", "--out", out(), empty_value});
    EXPECT_EQ(with_empty.exit_code, 0) << with_empty.err;
    EXPECT_EQ(with_empty.out.find("kept as"), std::string::npos) << with_empty.out;
    EXPECT_EQ(ReadId3v2(ReadFile(dir_ / "out" / "Binkan.mp3"))->Find("IPLS")->data,
              Latin1Text("Gita\0\0Deureom\0Hanboknam"s));
    // 2.2's original lyricist (TOL, TagLib's TOLY) as names, on both readings.
    const std::string lyricist =
        Source("작사.mp3", Id3v2Tag(2, {{"TOL", Latin1Text(Cp949("김광석"))}}) + MpegAudio(1));
    const auto v22 = RunCli({"convert", "--style", "33", "--out", out(), lyricist});
    EXPECT_EQ(v22.out.find("kept as"), std::string::npos) << v22.out;
    EXPECT_NE(v22.out.find("TOL : 김광석 --> Kim Gwangseok"), std::string::npos) << v22.out;
    // A spelling with what CP949 lacks: its nearest letters in an 8-bit frame.
    WriteFile(dictionary, "아이유\tIU\n김광석\tKim Kwangsök\n");
    const std::string umlaut =
        Source("가수.mp3", Id3v2Tag(3, {{"TPE1", Latin1Text(Cp949("김광석"))}}) + MpegAudio(1));
    const auto spelled =
        RunCli({"convert", "--style", "33", "--dictionary", dictionary, "--out", out(), umlaut});
    EXPECT_EQ(spelled.out.find("kept as"), std::string::npos) << spelled.out;
    EXPECT_EQ(ReadId3v2(ReadFile(dir_ / "out" / "Gasu.mp3"))->Find("TPE1")->data,
              Latin1Text("Kim Kwangsok"));
    // The artist in the name, where the 8-bit artist frame holds it.
    const std::string named = Source(
        "김광석 - 노래.mp3", Id3v2Tag(3, {{"TPE1", Latin1Text(Cp949("김광석"))}}) + MpegAudio(1));
    const auto named_run = RunCli({"convert", "--style", "33", "--out", out(), named});
    EXPECT_EQ(named_run.exit_code, 0) << named_run.err;
    EXPECT_NE(named_run.out.find("김광석 - 노래.mp3 --> Kim Gwangseok - Norae.mp3\n"),
              std::string::npos)
        << named_run.out;
    // The same name decomposed into jamo, as macOS writes names.
    const std::string decomposed = Source(
        "\u1100\u1175\u11B7\u1100\u116A\u11BC\u1109\u1165\u11A8 - \u1102\u1169\u1105\u1162.mp3",
        Id3v2Tag(3, {{"TPE1", Latin1Text(Cp949("김광석"))}}) + MpegAudio(1));
    const auto decomposed_run =
        RunCli({"convert", "--style", "33", "--out", (dir_ / "out2").string(), decomposed});
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out2" / "Kim Gwangseok - Norae.mp3"))
        << decomposed_run.out;
}

// --style overrides the options file's style for the run, the pronunciation flag too.
TEST_F(CliConvertTest, StyleGoesToNamesAndTags) {
    const std::string song =
        Source("신라.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("같이 좋아"))}}) + MpegAudio(1));
    const auto result = RunCli({"convert", "--style", "9", "--out", out(), song});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out,
              "신라.mp3 --> Silla.mp3\n"
              "mp3 ID3V2 tag TIT2 : 같이 좋아 --> Gachi Joa\n"
              "1 copied, 0 failed\n");
    EXPECT_EQ(ReadId3v2(ReadFile(dir_ / "out" / "Silla.mp3"))->Find("TIT2")->data,
              Latin1Text("Gachi Joa"));
}

// Style flag 16 reads Hanja as words, in names and tags, in a dry run as in the run. A tag's
// line shows the text as read.
TEST_F(CliConvertTest, HanjaReadAsWordsInNamesAndTags) {
    const std::string song =
        Source("女子의 一生.mp3",
               Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("金剛山 歷史"))}}) + MpegAudio(1));
    const std::string expected =
        "女子의 一生.mp3 --> Yeojaui Ilsaeng.mp3\n"
        "mp3 ID3V2 tag TIT2 : 금강산 역사 --> Geumgangsan Yeoksa\n";
    const auto dry = RunCli({"convert", "--style", "17", "--dry-run", "--out", out(), song});
    EXPECT_EQ(dry.out.substr(0, expected.size()), expected) << dry.err;
    const auto result = RunCli({"convert", "--style", "17", "--out", out(), song});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, expected + "1 copied, 0 failed\n");
    EXPECT_EQ(ReadId3v2(ReadFile(dir_ / "out" / "Yeojaui Ilsaeng.mp3"))->Find("TIT2")->data,
              Latin1Text("Geumgangsan Yeoksa"));
}

// A folder given with separators at its end, as Tab completion writes it, is the folder.
TEST_F(CliConvertTest, AFolderEndingInASeparatorIsTheFolder) {
    std::filesystem::create_directories(sources_.folder() / Utf8Path("가요 모음"));
    Source("가요 모음/노래.txt", "a");
    const std::string folder = (sources_.folder() / "가요 모음").string();
    for (const std::string end : {"/", "//"}) {
        const std::string copies = "out" + std::to_string(end.size());
        const auto result =
            RunCli({"convert", "--out", (dir_ / copies).string() + end, folder + end});
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        EXPECT_EQ(result.out.substr(std::min(result.out.find("노래.txt"), result.out.size())),
                  "노래.txt --> NoRae.txt\n1 copied, 0 failed\n")
            << result.out;
        EXPECT_EQ(ReadFile(dir_ / copies / "GaYo MoEum" / "NoRae.txt"), "a");
    }
}

// The shell expands wildcards on Linux: what it leaves is a name like any other, a file of
// that name or none (tavelin-cli.exe expands them on Windows, see tests/windows/cli_check.py).
TEST_F(CliConvertTest, AWildcardTheShellLeftIsAName) {
    const std::string starred = Source("노래*.txt", "star");
    Source("노래1.txt", "one");
    const auto result = RunCli({"convert", "--out", out(), starred});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "노래*.txt --> NoRae*.txt\n1 copied, 0 failed\n");
    EXPECT_EQ(ReadFile(dir_ / "out" / "NoRae*.txt"), "star");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "NoRae1.txt"));
    const std::string none = (sources_.folder() / "없는*.txt").string();
    const auto missing = RunCli({"convert", "--out", out(), none}, "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(missing.out.ends_with("Failed: " + none + " — the file is gone (error 2)\n"))
        << missing.out;
}

// A second run over the same list is the usual case: the copies it finds are no failure.
TEST_F(CliConvertTest, RerunCountsExistingCopiesApartAndSucceeds) {
    const std::string a = Source("가.txt", "a");
    const std::string b = Source("나.txt", "b");
    RunCli({"convert", "--out", out(), a});
    const auto result = RunCli({"convert", "--out", out(), a, b});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out,
              "가.txt --> Ga.txt\n"
              "CopyFile() failed with error 17: File exists\n"
              "나.txt --> Na.txt\n"
              "1 copied, 1 already there, 0 failed\n");
}

// A real failure among existing copies stands out: listed with its path after the summary,
// in the user's language, and the exit status says so.
TEST_F(CliConvertTest, RerunWithARealFailureListsItAndFails) {
    const std::string a = Source("가.txt", "a");
    const std::string gone = (sources_.folder() / "없는.txt").string();
    RunCli({"convert", "--out", out(), a});
    const struct {
        std::vector<std::string> env;
        std::string summary;
        std::string line;
    } languages[] = {
        {{"LC_ALL=C.UTF-8"},
         "0 copied, 1 already there, 1 failed\n",
         "Failed: " + gone + " — the file is gone (error 2)\n"},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=ko_KR.UTF-8"},
         "복사 0개, 이미 있음 1개, 실패 1개\n",
         "실패: " + gone + " — 파일이 없습니다 (오류 2)\n"},
    };
    for (const auto& language : languages) {
        const auto result = RunCli({"convert", "--out", out(), a, gone}, "", language.env);
        EXPECT_EQ(result.exit_code, 1);
        // The system's own texts in the lines before follow the locale too, where it is
        // installed.
        EXPECT_TRUE(result.out.starts_with("가.txt --> Ga.txt\nCopyFile() failed with error 17: "));
        EXPECT_TRUE(result.out.ends_with(language.summary + language.line)) << result.out;
    }
}

TEST_F(CliConvertTest, DryRunTouchesNothing) {
    const std::string a = Source("한글.txt", "a");
    const auto result = RunCli({"convert", "--dry-run", "--out", out(), a});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "한글.txt --> HanGeul.txt\n    " + out() + "/HanGeul.txt\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

TEST_F(CliConvertTest, SwitchesComeFromTheOptionsFileAndOutIsNotSaved) {
    const std::string options = (dir_ / "options.xml").string();
    const std::string xml = "<Options><Default file_name=\"0\" id3=\"0\" /><OutDir>" +
                            (dir_ / "saved").string() +
                            "</OutDir><sound_1/><sound_2/><sound_3/></Options>";
    WriteFile(options, xml);
    const std::string song = Source("노래.mp3", MpegAudio(1));
    const auto result = RunCli({"convert", "--options", options, "--out", out(), song});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "1 copied, 0 failed\n");
    EXPECT_EQ(ReadFile(dir_ / "out" / "노래.mp3"), MpegAudio(1));  // no tag step
    EXPECT_EQ(ReadFile(options), xml);
    // Without --out the options file's folder is used.
    EXPECT_EQ(RunCli({"convert", "--options", options, song}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "saved" / "노래.mp3"));
}

TEST_F(CliConvertTest, UsageErrors) {
    EXPECT_EQ(RunCli({"convert"}).exit_code, 2);
    EXPECT_EQ(RunCli({"convert", "--out"}).exit_code, 2);
    EXPECT_EQ(RunCli({"convert", "--frobnicate", "x"}).exit_code, 2);
    // A script's empty variable names no folder; the default one is not taken for it.
    const CliResult empty_out = RunCli({"convert", "--out", "", "x"});
    EXPECT_EQ(empty_out.exit_code, 2);
    EXPECT_EQ(empty_out.err, "tavelin-cli: --out needs a folder, not an empty name\n");
}

}  // namespace
}  // namespace tavelin
