// Where a console program waits for a key before its console closes, and where a wildcard
// matches a name: the decisions themselves, on every system.
#include "os/console.h"

#include <gtest/gtest.h>

#include <iterator>

#include "os/file_patterns.h"

namespace tavelin {
namespace {

// Started from Explorer, a program is alone in the console made for it, which shows its
// output and takes keys: only then does it wait.
TEST(ConsoleClosesWithProgram, OnlyAConsoleOfItsOwnThatShowsAndTakesKeys) {
    struct Case {
        ConsoleFacts facts;
        bool waits;
        const char* what;
    };
    const Case cases[] = {
        {{1, true, true, false}, true, "a double-click in Explorer, a shortcut, the Run box"},
        {{2, true, true, false}, false, "typed in cmd or PowerShell, which share the console"},
        {{3, true, true, false}, false, "a batch file run by cmd"},
        {{0, false, false, false}, false, "no console: started by another program with pipes"},
        {{1, false, true, false}, false, "input from a file or pipe: no key to read"},
        {{1, true, false, false}, false, "output into a file or pipe: nothing shown to wait for"},
        {{1, true, true, true}, false, "Wine in a Unix terminal, which stays open"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConsoleClosesWithProgram(c.facts), c.waits) << c.what;
}

// Where the system has no consoles of its own, nothing waits.
TEST(ConsoleClosesWithProgram, TheTestsOwnConsoleIsNoneToWaitFor) {
    EXPECT_FALSE(ConsoleClosesWithProgram(ThisConsole()));
}

TEST(WildcardMatches, StarsAndQuestionMarks) {
    struct Case {
        std::u16string_view pattern;
        std::u16string_view name;
        bool matches;
    };
    const Case cases[] = {
        {u"*.MP3", u"노래.MP3", true},
        {u"*.MP3", u"노래.MP3X", false},  // the extension whole
        {u"*.MP3", u".MP3", true},        // "*" takes no character too
        {u"*.MP3", u"A.B.MP3", true},
        {u"*.TAR.GZ", u"A.TAR.GZ", true},
        {u"노래?.MP3", u"노래1.MP3", true},
        {u"노래?.MP3", u"노래.MP3", false},  // "?" is one character
        {u"노래?.MP3", u"노래10.MP3", false},
        {u"노래??.MP3", u"노래10.MP3", true},
        {u"?", u"\U0001F3B5", true},  // a character of two units is one
        {u"*", u"", true},
        {u"*", u"아무거나", true},
        {u"*A*B*", u"XAYBZ", true},
        {u"*A*B*", u"XBYAZ", false},
        {u"A*A", u"A", false},
        {u"앨*", u"앨범", true},
        {u"*.*", u"README", true},  // as Windows takes ".*" at the end
        {u"노래.*", u"노래", true},
        {u"노래.*", u"노래.MP3", true},
        {u"노래.*", u"노래방", false},
        {u"*.", u"README", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(WildcardMatches(cases[i].pattern, cases[i].name), cases[i].matches)
            << "case " << i;
    }
}

}  // namespace
}  // namespace tavelin
