/*
 * Starts the command-line program as a separate process for each case and compares its exit code,
 * standard output and standard error with fixed text. Input reaches it as arguments or as standard
 * input, and a case may replace the environment that sets the locale.
 */
#include <gtest/gtest.h>

#include "tests/cli_runner.h"

namespace tavelin {
namespace {

using test::RunCli;

TEST(CliRomanize, RomanizesEachArgumentWithTheDefaultStyle) {
    // Each argument gives one output line. The Hanja are romanized by their Korean readings, so
    // 大韓民國 comes out like 대한민국.
    const auto result = RunCli({"romanize", "한글", "大韓民國"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "HanGeul\nDaeHanMinGuk\n");
}

TEST(CliRomanize, RomanizesEachLineOfStandardInput) {
    // The input mixes line ends on purpose: CRLF comes out as a bare newline, the empty line
    // stays, and the unterminated "abc" gains a newline.
    const auto result = RunCli({"romanize", "--style", "5"}, "서울 2007\r\n얘기\n\nabc");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Seo-ul 2007\nYae-gi\n\nabc\n");
}

TEST(CliRomanize, PosixLocaleCountsAsUtf8) {
    // The third argument replaces the default LC_ALL=C.UTF-8, so the program really starts in the
    // C locale.
    const auto result = RunCli({"romanize", "--style", "0", "한글"}, "", {"LC_ALL=C"});
    EXPECT_EQ(result.out, "hangeul\n");
}

TEST(CliRomanize, CharactersCp949LacksBecomeQuestionMarks) {
    const auto result = RunCli({"romanize", "한\U0001F600"});
    EXPECT_EQ(result.out, "Han?\n");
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
        {{"frobnicate"}, "", 2, "unknown command"},
    };
    for (const BadInput& c : cases) {
        const auto result = RunCli(c.args, c.input);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(CliRomanize, HelpExplainsTheCommands) {
    const auto result = RunCli({"--help"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("romanize [--style N]"), std::string::npos);
}

}  // namespace
}  // namespace tavelin
