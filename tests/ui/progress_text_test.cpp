// The progress line's time left comes from the work left and the speed of the copies made.
#include "ui/progress_text.h"

#include <gtest/gtest.h>

namespace tavelin {
namespace {

TEST(ProgressText, TimeLeftComesFromTheCopiesMadeNotFromThoseThere) {
    struct Case {
        RunProgress progress;
        double seconds;
        const char* left;  // the end of the line
    };
    constexpr std::uint64_t kMb = 1'000'000;
    const Case cases[] = {
        // 12,000 of 36,000 files done, most of them there already: 10 MB copied in 10 s, and
        // 2,400 MB still to look at make 40 minutes and some, not the 20 s the share done gives.
        // (The window tests speak Korean.)
        {{12'000, 36'000, 1'200 * kMb, 3'600 * kMb, 10 * kMb}, 10, "남은 시간 약 41분"},
        {{5, 10, 50 * kMb, 100 * kMb, 50 * kMb}, 10, "남은 시간 약 11초"},
        {{5, 10, 50 * kMb, 100 * kMb, 50 * kMb}, 1, "100.0 MB"},  // too early to tell
        {{5, 10, 50 * kMb, 100 * kMb, 0}, 10, "100.0 MB"},        // nothing copied yet
        {{10, 10, 100 * kMb, 100 * kMb, 100 * kMb}, 10, "100.0 MB"},
    };
    for (const Case& c : cases) {
        const std::string line = ProgressText(c.progress, c.seconds).utf8_string();
        EXPECT_TRUE(line.ends_with(c.left)) << line;
    }
}

}  // namespace
}  // namespace tavelin
