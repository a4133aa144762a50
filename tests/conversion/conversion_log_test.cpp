/*
 * Checks how the log turns printf-style calls into lines and where those lines go. Text enters in
 * CP949; a sink set with SetSink receives each line, and without one the line is printed to
 * standard output.
 */
#include "conversion/conversion_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/captured_log.h"

namespace tavelin {
namespace {

using test::CapturedLog;
using test::Cp949;

TEST(ConversionLog, FormatsLinesLikePrintf) {
    CapturedLog captured;
    captured.log.LogLine("%s --> %s", Cp949("한글.mp3").c_str(), "HanGeul.mp3");
    captured.log.LogLine("%d", -80);
    EXPECT_EQ(captured.lines, (std::vector<std::string>{"한글.mp3 --> HanGeul.mp3", "-80"}));
}

TEST(ConversionLog, LongLinesAreCutAtACharacterBoundary) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A line holds at most 255 bytes, and a Hangul syllable takes two in CP949. After 254 letters
    // 한 would need byte 256, so it is dropped whole; after 253 letters 똠 ends exactly at 255 and
    // stays, while the x goes.
    const std::string a254(254, 'a');
    const Case cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {a254 + Cp949("한"), a254},  // 한 would end past byte 255
        {a254 + "b" + Cp949("한"), a254 + "b"},
        {std::string(253, 'a') + Cp949("똠x"), std::string(253, 'a') + Cp949("똠")},
    };
    for (const Case& c : cases) {
        ConversionLog log;
        // This sink keeps the bytes as they arrive, so the comparison is made in CP949, where the
        // limit counts, and not in UTF-8.
        struct Raw : LogSink {
            std::string line;
            void AddLine(std::string_view l) override { line = l; }
        } raw;
        log.SetSink(&raw);
        log.LogLine("%s", c.text.c_str());
        EXPECT_EQ(raw.line, c.expected);
    }
}

TEST(ConversionLog, ReportLastErrorGivesTheErrnoAndItsText) {
    CapturedLog captured;
    // errno is set directly before the call because ReportLastError reads it; a library call in
    // between could overwrite it.
    errno = EEXIST;
    captured.log.ReportLastError("CopyFile()");
    // A number without a known error still gives a full line, with whatever strerror says for it.
    errno = 99999;
    captured.log.ReportLastError("CopyFile()");
    ASSERT_EQ(captured.lines.size(), 2u);
    // The C library's own texts: glibc's and Microsoft's say the same in their own words.
    EXPECT_EQ(captured.lines[0], "CopyFile() failed with error " + std::to_string(EEXIST) + ": " +
                                     std::strerror(EEXIST));
    EXPECT_EQ(captured.lines[1],
              "CopyFile() failed with error 99999: " + std::string(std::strerror(99999)));
}

TEST(ConversionLog, LinesGoToStandardOutputUntilASinkTakesThem) {
    ConversionLog log;
    testing::internal::CaptureStdout();
    log.LogLine("%s", Cp949("먼저").c_str());
    CapturedLog captured;
    log.SetSink(&captured);
    log.LogLine("later");
    // Ending the capture here also shows that "later" went to the sink alone and was not printed
    // as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "먼저\n");
    EXPECT_EQ(captured.lines, std::vector<std::string>{"later"});
}

}  // namespace
}  // namespace tavelin
