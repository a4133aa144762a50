// Copies as other programs read them: mutagen, the tag library of many Linux players.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::ElementsAre;

constexpr const char* kPython = "/usr/bin/python3";

// Each frame mutagen reads: its id and, for text frames, its values joined by "|".
constexpr const char* kListFrames = R"(
import sys, mutagen.id3
tag = mutagen.id3.ID3(sys.argv[1])
print(tag.version[1])
for frame in tag.values():
    text = getattr(frame, "text", None)
    print(frame.FrameID + (" " + "|".join(str(t) for t in text) if text is not None else ""))
)";

std::vector<std::string> MutagenFrames(const std::filesystem::path& file) {
    const CliResult result = RunCliAt(kPython, {"-c", kListFrames, file.string()}, "",
                                      {"LC_ALL=C.UTF-8", "PYTHONIOENCODING=utf-8"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < result.out.size();) {
        const std::size_t end = result.out.find('\n', start);
        lines.push_back(result.out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// An iTunes-style 2.4 tag, converted, is a 2.4 tag that mutagen reads whole.
TEST(OtherReaders, MutagenReadsEveryFrameOfAConvertedItunesTag) {
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << "python3 is missing";
    TempDir dir;
    const std::string body =
        PlainSizedFrame("TIT2", "\x01\xFF\xFE"s + "\x04\xBD\xA0\xB0"s + "\0\0\xFF\xFE"s) +
        PlainSizedFrame("APIC", Picture("image/png", "", std::string(300, '\x89'))) +
        PlainSizedFrame("TPE1", "\x03가수"s) + PlainSizedFrame("TCON", "\0Ballad"s) +
        std::string(16, '\0');
    WriteFile(dir / "song.mp3", "ID3\x04\0\0"s + SyncSafe(static_cast<std::uint32_t>(body.size())) +
                                    body + MpegAudio());
    std::filesystem::create_directory(dir / "out");
    CapturedLog captured;
    ASSERT_TRUE(ConvertFile(Cp949Path(dir / "song.mp3"), Cp949Path(dir / "out"), false, true,
                            STYLE_WORD_CAP | STYLE_SYLLABLE_CAP, captured.log, true));
    // 봄날 (U+BD74 U+B0A0) and an empty second value.
    EXPECT_THAT(MutagenFrames(dir / "out" / "song.mp3"),
                ElementsAre("4", "TIT2 BomNal|", "APIC", "TPE1 GaSu", "TCON Ballad"));
}

}  // namespace
}  // namespace tavelin
