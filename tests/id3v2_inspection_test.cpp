/*
 * Writes MP3 files with hand-made ID3v2 tags into a temporary folder and checks two judgements on
 * them: whether id3lib may be given the tag, and whether the tag can be rebuilt with more room
 * after its frames. One well-formed 2.3 tag is the base of many inputs, which change a few bytes
 * at a fixed offset or join copies of it. The last group converts stored broken files and expects
 * their bytes kept.
 */
#include "conversion/id3v2_inspection.h"

#include <gtest/gtest.h>

#include "conversion/id3_tags.h"
#include "tests/captured_log.h"
#include "tests/id3_reader.h"
#include "tests/mp3_builder.h"
#include "tests/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;

// The version is 0 when the file has no tag. The name becomes part of the gtest name, so it may
// hold only letters and digits and must be unique.
struct Case {
    const char* name;
    std::string file;
    int version;
    bool safe;
};

// Offset 19 is right for 2.3 and 2.4 tags without an extended header; a 2.2 frame has no flags.
// The tag is taken by value, so kTag23 stays unflagged.
std::string WithFrameFlags(std::string tag, char flags) {
    tag[10 + 9] = flags;  // the first frame's second flag byte
    return tag;
}

class InspectId3v2Test : public testing::TestWithParam<Case> {};

TEST_P(InspectId3v2Test, TellsWhetherId3libMayHaveTheTag) {
    TempDir dir;
    WriteFile(dir / "a.mp3", GetParam().file);
    const Id3v2Inspection inspection = InspectId3v2((dir / "a.mp3").string());
    EXPECT_EQ(inspection.version, GetParam().version);
    EXPECT_EQ(inspection.safe_for_id3lib, GetParam().safe);
}

const std::string kTitle = Latin1Text("title");
// Two frames of 10 + 6 bytes and 16 of padding make a body of 48 and a tag of 58. It must stay
// below kTitle, as globals of one file are initialised from top to bottom.
const std::string kTag23 = Id3v2Tag(3, {{"TIT2", kTitle}, {"TPE1", kTitle}}, 16);

INSTANTIATE_TEST_SUITE_P(
    Cases, InspectId3v2Test,
    testing::Values(
        Case{"NoTag", MpegAudio(1), 0, true}, Case{"EmptyFile", "", 0, true},
        Case{"Version23", kTag23 + MpegAudio(1), 3, true},
        Case{"Version22", Id3v2Tag(2, {{"TT2", kTitle}}) + MpegAudio(1), 2, true},
        Case{"Version24", Id3v2Tag(4, {{"TIT2", kTitle}}) + MpegAudio(1), 4, false},
        Case{"UnknownVersion", "ID3\x07\0\0\0\0\0\0"s + MpegAudio(1), 7, false},
        Case{"CompressedFrame", WithFrameFlags(kTag23, '\x80') + MpegAudio(1), 3, false},
        Case{"EncryptedFrame", WithFrameFlags(kTag23, '\x40') + MpegAudio(1), 3, false},
        Case{"GroupedFrame", WithFrameFlags(kTag23, '\x20') + MpegAudio(1), 3, true},
        Case{"FramePastTheTag",
             Id3v2Tag(3, {{"TIT2", kTitle}}).replace(14, 4, "\0\0\x10\0"s) + MpegAudio(1), 3,
             false},
        Case{"TagPastTheFile", kTag23.substr(0, 20), 3, false},
        Case{"SizeNotSyncSafe", std::string(kTag23).replace(6, 1, "\x80") + MpegAudio(1), 3, false},
        Case{"GarbageFrameId", Id3v2Tag(3, {{"T\x01T2", kTitle}}) + MpegAudio(1), 3, false},
        Case{"SecondTagWithCompressedFrame", kTag23 + WithFrameFlags(kTag23, '\x80') + MpegAudio(1),
             3, false},
        Case{"TwoSafeTags", kTag23 + kTag23 + MpegAudio(1), 3, true},
        Case{"UnknownHeaderFlag", std::string(kTag23).replace(5, 1, "\x10") + MpegAudio(1), 3,
             false},
        Case{"CompressedVersion22Tag",
             std::string(Id3v2Tag(2, {{"TT2", kTitle}})).replace(5, 1, "\x40") + MpegAudio(1), 2,
             false},
        Case{"ExtendedHeader",
             "ID3\x03\0\x40"s + SyncSafe(10 + 11) + "\0\0\0\x06\0\0\0\0\0\0"s +
                 "TIT2\0\0\0\x01\0\0\0"s + MpegAudio(1),
             3, true},
        Case{"ExtendedHeaderOfOddSize",
             "ID3\x03\0\x40"s + SyncSafe(8 + 11) + "\0\0\0\x04\0\0\0\0"s + "TIT2\0\0\0\x01\0\0\0"s +
                 MpegAudio(1),
             3, false},
        Case{"Unsynchronised",
             "ID3\x03\0\x80"s + SyncSafe(13) + "TIT2\0\0\0\x02\0\0\0\xFF\0"s + MpegAudio(1), 3,
             true}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(Id3v2WithPadding, GivesTheTagRoomAfterItsFrames) {
    TempDir dir;
    WriteFile(dir / "a.mp3", kTag23 + MpegAudio(1));
    const auto padded = Id3v2WithPadding((dir / "a.mp3").string(), 100);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->replaces, kTag23.size());
    const auto tag = ReadId3v2(padded->tag);
    ASSERT_TRUE(tag);
    // The size read back counts the 10-byte header: 58 + 100 = 158.
    EXPECT_EQ(tag->size, kTag23.size() + 100);
    EXPECT_EQ(tag->frames.size(), 2u);
    // The header is left out because its size field has to change, from 48 to 148.
    EXPECT_EQ(padded->tag.substr(10, kTag23.size() - 10), kTag23.substr(10));
    EXPECT_EQ(padded->tag.substr(kTag23.size()), std::string(100, '\0'));
}

TEST(Id3v2WithPadding, LeavesOtherTagsAlone) {
    TempDir dir;
    const std::string extended =
        "ID3\x03\0\x40"s + SyncSafe(14) + "\0\0\0\x06\0\0\0\0\0\0"s + "\0\0\0\0"s + MpegAudio(1);
    // Being fit for id3lib is not enough here: two good tags in a row pass the inspection above,
    // yet get no padding.
    for (const std::string& file : {MpegAudio(1), Id3v2Tag(4, {{"TIT2", kTitle}}) + MpegAudio(1),
                                    kTag23 + kTag23 + MpegAudio(1),
                                    WithFrameFlags(kTag23, '\x80') + MpegAudio(1), extended}) {
        WriteFile(dir / "a.mp3", file);
        EXPECT_FALSE(Id3v2WithPadding((dir / "a.mp3").string(), 100));
    }
}

// Found by the robustness test and the fuzzer: id3lib crashes, or asks for gigabytes, on a
// compressed frame whose data does not inflate, also in a second tag that follows the first
// (id3lib reads the two as one). The tags are kept as they are; the ID3v1 tag is written.
class BrokenFixture : public testing::TestWithParam<const char*> {};

TEST_P(BrokenFixture, IsLeftAlone) {
    TempDir dir;
    const std::string original = ReadFile(std::string(TAVELIN_FIXTURES) + "/" + GetParam());
    // A fixture must start with a readable ID3v2 tag, as the result is used without a check.
    const std::size_t tag_size = ReadId3v2(original)->size;
    WriteFile(dir / "copy.mp3", original);
    CapturedLog captured;
    ConvertId3Tags(Cp949Path(dir / "copy.mp3"), 3, captured.log);
    const std::string copy = ReadFile(dir / "copy.mp3");
    ASSERT_LT(tag_size, original.size());
    // Compares only the original's length, since an ID3v1 tag goes at the very end and may make
    // the copy longer.
    EXPECT_EQ(copy.substr(0, original.size()), original);
    EXPECT_TRUE(ReadId3v1(copy));
    EXPECT_TRUE(captured.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFixture,
                         testing::Values("compressed-frame-garbage.mp3",
                                         "second-tag-compressed-frame.mp3",
                                         "unknown-header-flags-hide-a-compressed-frame.mp3"));

}  // namespace
}  // namespace tavelin
