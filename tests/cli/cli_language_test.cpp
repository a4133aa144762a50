// The command line speaks the user's language: Korean under a Korean locale, English under
// any other; the lines that other programs read stay as they are in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using test::RunCli;

// Runs the command-line program, and the window program where its path is defined at build time,
// under a table of locale variables and compares exit codes and texts with the expected wording.
// Each test walks the same kLanguages rows, passes the row's variables to the runner and picks the
// Korean or English text by the row's flag. The checks inside the loops do not stop a test, so
// after a failing row the later ones still run, and the trace tells which row failed.
struct Language {
    std::vector<std::string> env;
    // Set by hand, not worked out from env: a new row must state which wording it expects.
    bool korean;
};

// The last two rows pin precedence: a Korean LC_ALL outranks an English LANG, and so does a Korean
// LC_MESSAGES.
const Language kLanguages[] = {
    {{"LC_ALL=C.UTF-8"}, false},
    {{"LANG=en_US.UTF-8"}, false},
    {{"LANG=fr_FR.UTF-8"}, false},
    {{"LANG=ko_KR.UTF-8"}, true},
    {{"LC_ALL=ko_KR.UTF-8", "LANG=en_US.UTF-8"}, true},
    {{"LC_ALL=", "LC_MESSAGES=ko_KR.UTF-8", "LANG=en_US.UTF-8"}, true},
};

std::string Shown(const Language& language) {
    std::string shown;
    for (const std::string& variable : language.env) shown += variable + " ";
    return shown;
}

TEST(CliLanguage, HelpAndMessagesSpeakTheLocalesLanguage) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(Shown(language));
        const auto help = RunCli({"--help"}, "", language.env);
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_TRUE(help.out.starts_with(
            language.korean ? "사용법: tavelin-cli 명령 [옵션] [인수]\n"
                            : "Usage: tavelin-cli COMMAND [OPTIONS] [ARGUMENTS]\n"))
            << help.out;
        EXPECT_NE(help.out.find(language.korean ? "이곳의 옵션 파일: " : "The options file here: "),
                  std::string::npos);

        const auto unknown = RunCli({"frobnicate"}, "", language.env);
        EXPECT_EQ(unknown.exit_code, 2);
        // The whole error text is compared, so an extra warning on this stream fails the test too.
        EXPECT_EQ(unknown.err,
                  language.korean
                      ? "tavelin-cli: 알 수 없는 명령 \"frobnicate\" (tavelin-cli --help 참고)\n"
                      : "tavelin-cli: unknown command \"frobnicate\" (see tavelin-cli --help)\n");

        const auto style = RunCli({"romanize", "--style", "x", "한글"}, "", language.env);
        EXPECT_EQ(style.exit_code, 2);
        EXPECT_EQ(style.err, language.korean
                                 ? "tavelin-cli: --style 뒤에는 숫자가 와야 합니다 (\"x\"는 "
                                   "숫자가 아닙니다)\n"
                                 : "tavelin-cli: --style needs a number, not \"x\"\n");
    }
}

// The steps' lines are the same in every language; the summary is the user's.
TEST(CliLanguage, StepLinesStayAndTheSummaryIsTranslated) {
    test::TempDir dir;
    test::WriteFile(dir / "한글.txt", "x");
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(Shown(language));
        // The pointer difference is the row's index, giving out0 to out5; it needs language to be
        // a reference into kLanguages, not a copy. In one shared folder the second row would find
        // the first row's copy and not report 1 copied.
        const std::filesystem::path out = dir / ("out" + std::to_string(&language - kLanguages));
        const auto result = RunCli({"convert", "--out", out.string(), (dir / "한글.txt").string()},
                                   "", language.env);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out,
                  std::string("한글.txt --> HanGeul.txt\n") +
                      (language.korean ? "복사 1개, 실패 0개\n" : "1 copied, 0 failed\n"));
    }
}

#ifdef TAVELIN_WINDOW_PATH
TEST(CliLanguage, WindowProgramsHelpSpeaksTheLocalesLanguage) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(Shown(language));
        const auto help = test::RunCliAt(TAVELIN_WINDOW_PATH, {"--help"}, "", language.env);
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_TRUE(help.out.starts_with(language.korean ? "사용법: tavelin [FILE|FOLDER...]\n"
                                                         : "Usage: tavelin [FILE|FOLDER...]\n"))
            << help.out;
    }
}
#endif

}  // namespace
}  // namespace tavelin
