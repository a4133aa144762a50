/*
 * Takes ID3v2 tags apart into frames and puts them together again, expecting the same bytes back
 * or a refusal. Tags written byte by byte go through ParseId3v2Tag into a RawTag, whose frames the
 * later tests edit in place before RenderId3v2Tag writes them out. Sizes, inserted zeros and the
 * extended header's CRC must then follow the edit.
 */
#include "conversion/id3v2_frames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/id3_reader.h"
#include "tests/mp3_builder.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;

struct Case {
    const char* name;
    std::string tag;
    bool changeable;
};

// Index 19 is the last byte of the first frame's header: 10 bytes of tag header, then byte 9 of a
// 10-byte frame header. A 2.2 tag does not fit, as its frame headers have six bytes.
std::string WithFrameFlags(std::string tag, char flags) {
    tag[10 + 9] = flags;  // the first frame's second flag byte
    return tag;
}

const std::string kTitle = Latin1Text("title");
const std::string kTag23 = Id3v2Tag(3, {{"TIT2", kTitle}, {"TPE1", kTitle}}, 16);

class ParseId3v2TagTest : public testing::TestWithParam<Case> {};

// A tag that can be taken apart renders back to the very same bytes.
TEST_P(ParseId3v2TagTest, TakesApartOnlyTagsItCanPutTogetherAgain) {
    const std::optional<RawTag> tag = ParseId3v2Tag(GetParam().tag);
    ASSERT_EQ(tag.has_value(), GetParam().changeable);
    if (tag) {
        EXPECT_EQ(RenderId3v2Tag(*tag), GetParam().tag);
    }
}

// Offsets passed to replace count from the tag's start: 5 is the header flags, 6 the tag size, 14
// the first frame's size, 19 its second flag byte. Header flag 0x40 means compression in 2.2 but
// an extended header in 2.3, so one is refused and the other accepted. An extended header's size
// leaves out its own four bytes: 6 makes 10 bytes, while 4 makes 8 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseId3v2TagTest,
    testing::Values(
        Case{"NoTag", MpegAudio(1), false}, Case{"Empty", "", false},
        Case{"Version23", kTag23, true}, Case{"Version22", Id3v2Tag(2, {{"TT2", kTitle}}), true},
        Case{"Version24", Id3v2Tag(4, {{"TIT2", kTitle}}), false},
        Case{"UnknownVersion", "ID3\x07\0\0\0\0\0\0"s, false},
        Case{"CompressedFrame", WithFrameFlags(kTag23, '\x80'), false},
        Case{"EncryptedFrame", WithFrameFlags(kTag23, '\x40'), false},
        Case{"GroupedFrame", WithFrameFlags(kTag23, '\x20'), true},
        Case{"GroupedFrameWithoutData",
             Id3v2Tag(3, {{"TYER", ""}, {"TIT2", kTitle}}).replace(19, 1, "\x20"), true},
        Case{"FramePastTheTag", Id3v2Tag(3, {{"TIT2", kTitle}}).replace(14, 4, "\0\0\x10\0"s),
             false},
        Case{"TagPastTheBytes", kTag23.substr(0, 20), false},
        Case{"SizeNotSyncSafe", std::string(kTag23).replace(6, 1, "\x80"), false},
        Case{"GarbageFrameId", Id3v2Tag(3, {{"T\x01T2", kTitle}}), false},
        Case{"ThreeLetterIdsIn23", Id3v2Tag(3, {{"TT2\0"s, kTitle}, {"TP1 ", kTitle}}), true},
        Case{"UnknownHeaderFlag", std::string(kTag23).replace(5, 1, "\x10"), false},
        Case{"CompressedVersion22Tag",
             std::string(Id3v2Tag(2, {{"TT2", kTitle}})).replace(5, 1, "\x40"), false},
        Case{"ExtendedHeader",
             "ID3\x03\0\x40"s + SyncSafe(10 + 11) + "\0\0\0\x06\0\0\0\0\0\0"s +
                 "TIT2\0\0\0\x01\0\0\0"s,
             true},
        Case{"ExtendedHeaderOfOddSize",
             "ID3\x03\0\x40"s + SyncSafe(8 + 11) + "\0\0\0\x04\0\0\0\0"s + "TIT2\0\0\0\x01\0\0\0"s,
             false},
        Case{"Unsynchronised", "ID3\x03\0\x80"s + SyncSafe(14) + "TIT2\0\0\0\x03\0\0\0\xFF\0\xE0"s,
             true}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(Id3v2Frames, UnsynchronisedTagsAreReadResynchronisedAndWrittenUnsynchronised) {
    // FF E0 would look like an MPEG sync: the writer put a zero between them.
    const std::string tag = "ID3\x03\0\x80"s + SyncSafe(14) + "TIT2\0\0\0\x03\0\0\0\xFF\0\xE0"s;
    std::optional<RawTag> parsed = ParseId3v2Tag(tag);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->frames.size(), 1u);
    EXPECT_EQ(parsed->frames[0].data, "\0\xFF\xE0"s);
    parsed->frames[0].data += "\xFF";
    // The data is now 00 FF E0 FF, and the frame size 4 counts it before zeros are inserted.
    // Written, it takes six bytes, 00 FF 00 E0 FF 00, since a closing FF gets a zero too; with the
    // frame header that makes 16.
    EXPECT_EQ(RenderId3v2Tag(*parsed),
              "ID3\x03\0\x80"s + SyncSafe(16) + "TIT2\0\0\0\x04\0\0\0\xFF\0\xE0\xFF\0"s);
}

TEST(Id3v2Frames, ExtendedHeaderCrcIsComputedAnew) {
    const std::string frames = "TIT2\0\0\0\x02\0\0\0a"s;
    const std::string extended = "\0\0\0\x0A\x80\0\0\0\0\0"s + "\0\0\0\0"s;  // CRC to come
    // The extended header takes 14 bytes (0x0A plus its four size bytes), the frame 12. The parse
    // must accept the zero CRC.
    const std::string tag = "ID3\x03\0\x40"s + SyncSafe(14 + 12) + extended + frames;
    std::optional<RawTag> parsed = ParseId3v2Tag(tag);
    ASSERT_TRUE(parsed);
    parsed->frames[0].data = "\0bc"s;
    const std::string rendered = RenderId3v2Tag(*parsed);
    const std::string new_frames = "TIT2\0\0\0\x03\0\0\0bc"s;
    // The CRC covers the frame bytes alone, without either header, and is stored high byte first.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(new_frames.data()), new_frames.size()));
    const std::string crc_bytes{static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                                static_cast<char>(crc >> 8), static_cast<char>(crc)};
    EXPECT_EQ(rendered, "ID3\x03\0\x40"s + SyncSafe(14 + 13) + extended.substr(0, 10) + crc_bytes +
                            new_frames);
}

TEST(Id3v2Frames, TagLengthCountsHeaderAndFooter) {
    EXPECT_EQ(Id3v2TagLength(kTag23), kTag23.size());
    // 10 bytes of header, 100 of body and 10 of footer, though only the header is passed in.
    EXPECT_EQ(Id3v2TagLength("ID3\x04\0\x10"s + SyncSafe(100)), 120u);
    EXPECT_EQ(Id3v2TagLength("ID3\x03\0\0\x80\0\0\0"s), 0u);
    EXPECT_EQ(Id3v2TagLength("TAG"), 0u);
}

}  // namespace
}  // namespace tavelin
