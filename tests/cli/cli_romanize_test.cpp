#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using test::CliResult;
using test::PipedCli;
using test::ReadUntil;
using test::RunCli;
using test::RunCliAt;
using test::StartPipedCli;
using test::TempDir;
using test::WriteFile;

TEST(CliRomanize, RomanizesEachArgumentWithTheDefaultStyle) {
    const auto result = RunCli({"romanize", "한글", "大韓民國"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "HanGeul\nDaeHanMinGuk\n");
}

TEST(CliRomanize, RomanizesEachLineOfStandardInput) {
    const auto result = RunCli({"romanize", "--style", "5"}, "서울 2007\r\n얘기\n\nabc");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Seo-ul 2007\nYae-gi\n\nabc\n");
}

// Input is handled in blocks of lines; what comes out must be what the lines give one by one.
TEST(CliRomanize, LongInputGivesOneResultPerLine) {
    std::string input, expected;
    for (int i = 0; i < 3000; ++i) {
        input += "한글 " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
        expected += "HanGeul " + std::to_string(i) + "\n";
    }
    input += "끝";  // no line end
    expected += "Kkeut\n";
    const auto result = RunCli({"romanize"}, input);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, expected);

    std::string bad = input;
    const std::size_t line_2500 = bad.find("한글 2499");
    bad.insert(line_2500, "\xFF");
    const auto failed = RunCli({"romanize"}, bad);
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.out, expected.substr(0, expected.find("HanGeul 2499")));
    EXPECT_NE(failed.err.find("line 2500 is not valid text"), std::string::npos) << failed.err;
}

// Style flag 32 reads each text as a name field's value; a dictionary file spells its words,
// with flag 32 or without, and says which lines are no entries.
TEST(CliRomanize, NamesAsNamesAndTheUsersDictionary) {
    EXPECT_EQ(RunCli({"romanize", "--style", "33", "김광석", "이선희, 조용필", "방탄소년단"}).out,
              "Kim Gwangseok\nLee Seonhui, Cho Yongpil\nBangtansonyeondan\n");
    EXPECT_EQ(RunCli({"romanize", "--style", "97"}, "남궁옥분\n").out, "Namgoong Ok-bun\n");
    TempDir dir;
    const std::string dictionary = (dir.path() / "사전.txt").string();
    WriteFile(dictionary, "\xEF\xBB\xBF# artists\n아이유\tIU\r\n서태지 \t Seo Taiji\nno tab\n\n");
    const auto result =
        RunCli({"romanize", "--style", "33", "--dictionary", dictionary, "아이유 & 서태지"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "IU & Seo Taiji\n");
    EXPECT_NE(result.err.find("line 4: no Korean text, tab and spelling"), std::string::npos)
        << result.err;
    EXPECT_EQ(RunCli({"romanize", "--style", "1", "--dictionary", dictionary}, "아이유 노래").out,
              "IU Norae\n");
    // Saved as "Unicode": UTF-16 after its mark; a spelling no file name can hold is no entry.
    const std::string utf16 = (dir.path() / "utf16.txt").string();
    std::string wide = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"아이유\tI/U\n서태지\tSeo Taiji\n")) {
        wide += static_cast<char>(c & 0xFF);
        wide += static_cast<char>(c >> 8);
    }
    WriteFile(utf16, wide);
    const auto from_utf16 =
        RunCli({"romanize", "--style", "1", "--dictionary", utf16, "서태지", "아이유"});
    EXPECT_EQ(from_utf16.out, "Seo Taiji\nAiyu\n");
    EXPECT_NE(from_utf16.err.find("line 1:"), std::string::npos) << from_utf16.err;
    const auto missing = RunCli({"romanize", "--dictionary", (dir.path() / "none").string(), "가"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

// Style flag 8 spells as pronounced, alone and with the other flags.
TEST(CliRomanize, StyleEightSpellsAsPronounced) {
    EXPECT_EQ(RunCli({"romanize", "--style", "8", "신라", "같이 좋아"}).out, "silla\ngachi joa\n");
    EXPECT_EQ(RunCli({"romanize", "--style", "13"}, "독립문\n").out, "Dong-nim-mun\n");
}

// Style flag 16 reads Hanja as words, with the other flags too; without it each alone.
TEST(CliRomanize, StyleSixteenReadsHanjaAsWords) {
    EXPECT_EQ(RunCli({"romanize", "--style", "16", "女子", "確率"}).out, "yeoja\nhwakryul\n");
    EXPECT_EQ(RunCli({"romanize", "--style", "25"}, "確率 老人\n").out, "Hwangnyul Noin\n");
    EXPECT_EQ(RunCli({"romanize", "--style", "0", "女子"}).out, "nyeoja\n");
}

// The same input from a pipe and from a file, the way a shell gives either.
CliResult RomanizeFromFile(const std::string& input, const TempDir& dir) {
    const auto path = dir / "input.txt";
    WriteFile(path, input);
    return RunCliAt("/bin/sh",
                    {"-c", "exec \"$0\" romanize < \"$1\"", TAVELIN_CLI_PATH, path.string()});
}

// A large input is romanized in parts, side by side on the cores there are: the output stays
// in order, and a line that is no text is found by its number wherever the parts are cut
// (the first line, inside a part, the last line), with every line before it written.
TEST(CliRomanize, LargeInputGivesItsLinesInOrder) {
    const TempDir dir;
    constexpr int kLines = 200000;  // 3 MB: reads of 1 MiB, each cut into parts
    std::string input, expected;
    std::vector<std::size_t> line_starts, expected_starts;
    for (int i = 1; i <= kLines; ++i) {
        line_starts.push_back(input.size());
        expected_starts.push_back(expected.size());
        input += "노래 " + std::to_string(i) + "\n";
        expected += "NoRae " + std::to_string(i) + "\n";
    }
    EXPECT_TRUE(RunCli({"romanize"}, input).out == expected);
    const auto whole = RomanizeFromFile(input, dir);
    EXPECT_EQ(whole.exit_code, 0) << whole.err;
    EXPECT_TRUE(whole.out == expected) << whole.out.size();

    for (const int bad_line : {1, 10000, 50000, 77777, 150001, kLines}) {
        std::string bad = input;
        const auto at = static_cast<std::size_t>(bad_line - 1);
        bad.insert(line_starts[at], "\xFF");
        const std::string said = "line " + std::to_string(bad_line) + " is not valid text";
        for (const auto& failed : {RunCli({"romanize"}, bad), RomanizeFromFile(bad, dir)}) {
            EXPECT_EQ(failed.exit_code, 1) << bad_line;
            EXPECT_TRUE(failed.out == expected.substr(0, expected_starts[at]))
                << bad_line << ": " << failed.out.size() << " bytes";
            EXPECT_NE(failed.err.find(said), std::string::npos) << failed.err;
        }
    }
}

// Standard input as a filter takes it: lines of any length and any line ends, the same result
// wherever the reads cut a line, and no hang on input without line ends.
TEST(CliRomanize, LinesOfAnyLengthAndAnyLineEnds) {
    std::string long_line, long_expected;
    while (long_line.size() < 1'200'000) {
        long_line += "한글 노래 ";
        long_expected += "HanGeul NoRae ";
    }
    // One line of 1.2 MB, with and without a line end, piped and from a file (where the
    // reads end at a word end the line has).
    const TempDir dir;
    for (const std::string end : {"\n", ""}) {
        for (const auto& result :
             {RunCli({"romanize"}, long_line + end), RomanizeFromFile(long_line + end, dir)}) {
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(result.out == long_expected + "\n") << result.out.size();
        }
    }
    // Lines ended by CR alone, as old Macs ended them, and by CR LF: each its own line.
    std::string cr_lines, cr_expected;
    for (int i = 0; cr_lines.size() < 1'600'000; ++i) {
        cr_lines += "노래 " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\r");
        cr_expected += "NoRae " + std::to_string(i) + "\n";
    }
    const auto cr = RunCli({"romanize"}, cr_lines);
    EXPECT_EQ(cr.exit_code, 0);
    EXPECT_TRUE(cr.out == cr_expected) << cr.out.size();
    // 1.2 MB of noise: not text, said so, and the command ends.
    std::string noise(1'200'000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
    const auto binary = RunCli({"romanize"}, noise);
    EXPECT_EQ(binary.exit_code, 1);
    EXPECT_NE(binary.err.find("is not valid text"), std::string::npos);
}

// Each line comes out as soon as it is complete, while the input is still open.
TEST(CliRomanize, EachLineIsWrittenWhenItIsComplete) {
    const PipedCli cli = StartPipedCli({"romanize"});
    ASSERT_EQ(write(cli.in, "한글\n", 7), 7);
    EXPECT_EQ(ReadUntil(cli.out, "\n", 10), "HanGeul\n");
    ASSERT_EQ(write(cli.in, "노래 ", 7), 7);  // half a line: nothing yet
    ASSERT_EQ(write(cli.in, "한 줄\n", 8), 8);
    EXPECT_EQ(ReadUntil(cli.out, "\n", 10), "NoRae Han Jul\n");
    close(cli.in);
    EXPECT_EQ(ReadUntil(cli.out, "never", 10), "");
    close(cli.out);
    int status = 0;
    waitpid(cli.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A full disk must not pass for a whole output.
TEST(CliRomanize, FailedWriteEndsWithAMessage) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const auto result = RunCliAt("/bin/sh", {"-c", std::string(TAVELIN_CLI_PATH) +
                                                      " romanize >/dev/full; echo exit $?"},
                                 "한글\n");
    EXPECT_NE(result.err.find("tavelin-cli: cannot write the output: "), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "exit 1\n");
    const auto arguments = RunCliAt(
        "/bin/sh", {"-c", std::string(TAVELIN_CLI_PATH) + " romanize 한글 >/dev/full; echo exit $?"});
    EXPECT_EQ(arguments.out, "exit 1\n");
}

TEST(CliRomanize, PosixLocaleCountsAsUtf8) {
    const auto result = RunCli({"romanize", "--style", "0", "한글"}, "", {"LC_ALL=C"});
    EXPECT_EQ(result.out, "hangeul\n");
}

// Only Hangul and Hanja are the romanizer's; every other character comes through.
TEST(CliRomanize, CharactersCp949LacksComeThrough) {
    const auto result =
        RunCli({"romanize", "Beyoncé 노래 🎵", "Ñandú – 東京 𠮷 ö", "\u1102\u1169\u1105\u1162"});
    EXPECT_EQ(result.out, "Beyoncé NoRae 🎵\nÑandú – DongGyeong 𠮷 ö\nNoRae\n");
    EXPECT_EQ(RunCli({"romanize"}, "ab😀\n한\U0001F600\n").out, "ab😀\nHan\U0001F600\n");
}

struct BadInput {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string message;
};

TEST(CliRomanize, BadInputGetsAClearMessage) {
    const BadInput cases[] = {
        {{"romanize", "a\xFF"}, "", 1, "argument 1 is not valid text"},
        {{"romanize"}, "ok\nb\xC3(\n", 1, "line 2 is not valid text"},
        {{"romanize", "--style", "x"}, "", 2, "--style needs a number"},
        {{"romanize", "--style", "-1"}, "", 2, "--style needs a number"},
        {{"romanize", "--style"}, "", 2, "--style needs a number"},
        {{"romanize", "--bogus"}, "", 2, "unknown option --bogus"},
        {{"romanize", "--options"}, "", 2, "--options needs a path"},
        {{"frobnicate"}, "", 2, "unknown command"},
    };
    for (const BadInput& c : cases) {
        const auto result = RunCli(c.args, c.input);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

const char* const kHyphensNoCapitals =
    "<Options><Default word_cap=\"0\" syllable_cap=\"0\" syllable_strip=\"1\" />"
    "<OutDir></OutDir><sound_1><s00>k</s00></sound_1><sound_2 /><sound_3 /></Options>";

TEST(CliRomanize, TakesStyleAndTablesFromTheOptionsFile) {
    test::TempDir dir;
    test::WriteFile(dir / "my options.xml", kHyphensNoCapitals);
    const std::string path = (dir / "my options.xml").string();
    EXPECT_EQ(RunCli({"romanize", "--options", path, "한글"}).out, "han-keul\n");
    EXPECT_EQ(RunCli({"romanize", "--options", path, "--style", "1", "한글"}).out, "Hankeul\n");
    // A missing options file leaves the defaults.
    EXPECT_EQ(RunCli({"romanize", "--options", (dir / "none.xml").string(), "한글"}).out,
              "HanGeul\n");
}

TEST(CliRomanize, ReadsTheOptionsFileBesideTheProgram) {
    test::TempDir dir;
    std::filesystem::copy_file(TAVELIN_CLI_PATH, dir / "tavelin-cli");
    test::WriteFile(dir / "options.xml", kHyphensNoCapitals);
    const auto result = test::RunCliAt((dir / "tavelin-cli").string(), {"romanize", "한글"});
    EXPECT_EQ(result.out, "han-keul\n");
}

TEST(CliRomanize, HelpExplainsTheCommands) {
    const auto result = RunCli({"--help"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("romanize [--style N]"), std::string::npos);
}

}  // namespace
}  // namespace tavelin
