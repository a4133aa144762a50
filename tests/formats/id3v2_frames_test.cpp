/*
 * Takes ID3v2 tags apart from byte strings and puts them together again, comparing whole rendered
 * tags with expected bytes. Parse returns a RawTag, or null for a tag it will not change; Replace
 * gives one of its frames new data, and RenderId3v2Tag writes the result. The table checks which
 * tags are accepted and that they render back unchanged, and the later tests change a frame and
 * check sizes, flags, CRC and inserted zeros. Passing true to Parse admits 2.4 tags, which it
 * otherwise refuses. The tests keep the parser and the source bytes alive until rendering is done.
 */
#include "formats/id3/id3v2_frames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"

namespace tavelin {
namespace {

using namespace test;
using namespace std::string_literals;

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The flag changeable says whether Parse must return a tag.
struct Case {
    const char* name;
    std::string tag;
    bool changeable;
};

// In a 2.3 frame this byte holds compression (80), encryption (40) and grouping (20). The tag must
// have at least one frame.
std::string WithFrameFlags(std::string tag, char flags) {
    tag[10 + 9] = flags;  // the first frame's second flag byte
    return tag;
}

// Has to stay above kTag23, which is built from it: constants in one file are initialised in order
// of definition.
const std::string kTitle = Latin1Text("title");
const std::string kTag23 = Id3v2Tag(3, {{"TIT2", kTitle}, {"TPE1", kTitle}}, 16);

class ParseId3v2TagTest : public testing::TestWithParam<Case> {};

// A tag that can be taken apart renders back to the very same bytes.
TEST_P(ParseId3v2TagTest, TakesApartOnlyTagsItCanPutTogetherAgain) {
    Id3v2Parser parser;
    const RawTag* tag = parser.Parse(GetParam().tag);
    ASSERT_EQ(tag != nullptr, GetParam().changeable);
    if (tag) {
        EXPECT_EQ(RenderId3v2Tag(*tag), GetParam().tag);
    }
}

// Compressed and encrypted frames are refused, while grouped ones pass, even without data. Offsets
// count from the tag's start: 5 is the header flags, 6 the tag size, 14 the first frame's size and
// 19 its second flag byte. Flag 40 means compression in a 2.2 header but an extended header in
// 2.3, where a size of 6 passes and 4 does not. In the unsynchronised case the frame size 3 counts
// the data without the inserted zero, while the tag size 14 counts it: 10 header bytes and 4
// stored ones.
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
    Id3v2Parser parser;
    RawTag* parsed = parser.Parse(tag);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->frames.size(), 1u);
    EXPECT_EQ(parsed->frames[0].data, "\0\xFF\xE0"s);
    parsed->frames[0].Replace(std::string(parsed->frames[0].data) + "\xFF");
    // The added FF ends the tag, so it gets a zero too. The data counts 4 bytes in the frame's
    // size but 6 as stored, which makes the tag size 10 + 6 = 16.
    EXPECT_EQ(RenderId3v2Tag(*parsed),
              "ID3\x03\0\x80"s + SyncSafe(16) + "TIT2\0\0\0\x04\0\0\0\xFF\0\xE0\xFF\0"s);
}

TEST(Id3v2Frames, ExtendedHeaderCrcIsComputedAnew) {
    const std::string frames = "TIT2\0\0\0\x02\0\0\0a"s;
    const std::string extended = "\0\0\0\x0A\x80\0\0\0\0\0"s + "\0\0\0\0"s;  // CRC to come
    const std::string tag = "ID3\x03\0\x40"s + SyncSafe(14 + 12) + extended + frames;
    Id3v2Parser parser;
    RawTag* parsed = parser.Parse(tag);
    ASSERT_TRUE(parsed);
    parsed->frames[0].Replace("\0bc"s);
    const std::string rendered = RenderId3v2Tag(*parsed);
    const std::string new_frames = "TIT2\0\0\0\x03\0\0\0bc"s;
    // The 2.3 CRC covers the frames with their headers but not the extended header. It is stored
    // as four plain bytes, highest first.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(new_frames.data()),
                                         static_cast<uInt>(new_frames.size())));
    const std::string crc_bytes{static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                                static_cast<char>(crc >> 8), static_cast<char>(crc)};
    EXPECT_EQ(rendered, "ID3\x03\0\x40"s + SyncSafe(14 + 13) + extended.substr(0, 10) + crc_bytes +
                            new_frames);
}

std::string Tag24(unsigned char flags, const std::string& body) {
    return "ID3\x04\0"s + static_cast<char>(flags) +
           SyncSafe(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(Id3v2Frames, PlainFrameSizesOf24AreToldFromSyncSafeOnes) {
    // 200 bytes: the size's last byte is not sync-safe; 256: sync-safe it would read 128.
    for (const std::size_t picture_size : {200u, 256u}) {
        // An APIC frame puts 14 bytes before this image, so the sizes are 214 (hex D6, not
        // sync-safe) and 270 (hex 01 0E). Read as sync-safe, the second would be 142 and the next
        // frame would seem to start among the p bytes.
        const std::string picture = Picture("image/jpeg", "", std::string(picture_size, 'p'));
        const std::string tag = Tag24(0, PlainSizedFrame("TIT2", Latin1Text("title")) +
                                             PlainSizedFrame("APIC", picture) +
                                             PlainSizedFrame("TPE1", Latin1Text("artist")));
        Id3v2Parser parser;
        RawTag* parsed = parser.Parse(tag, true);
        ASSERT_TRUE(parsed) << picture_size;
        EXPECT_TRUE(parsed->plain_sizes);
        ASSERT_EQ(parsed->frames.size(), 3u);
        EXPECT_EQ(parsed->frames[1].data, picture);
        parsed->frames[0].Replace(Latin1Text("new"));
        // Written back with sync-safe sizes, every frame's data as it was.
        EXPECT_EQ(RenderId3v2Tag(*parsed), Id3v2Tag(4, {{"TIT2", Latin1Text("new")},
                                                        {"APIC", picture},
                                                        {"TPE1", Latin1Text("artist")}}));
    }
}

TEST(Id3v2Frames, ExtendedHeaderOf24KeepsItsCrcUpToDate) {
    const std::string frames = "TIT2"s + SyncSafe(2) + "\0\0\0a"s;
    const std::string padding(8, '\0');
    // Size 6 + 6: one flag byte with CRC present, then the CRC's length 5 and its data.
    const std::string extended = SyncSafe(12) + "\x01\x20\x05"s + std::string(5, '\x7F');
    const std::string tag = Tag24(0x40, extended + frames + padding);
    Id3v2Parser parser;
    RawTag* parsed = parser.Parse(tag, true);
    ASSERT_TRUE(parsed);
    parsed->frames[0].Replace("\0bc"s);
    // In 2.4 the CRC covers the padding as well as the frames, so the eight zero bytes belong to
    // the expected input.
    const std::string new_frames = "TIT2"s + SyncSafe(3) + "\0\0\0bc"s + padding;
    auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(new_frames.data()),
                                         static_cast<uInt>(new_frames.size())));
    std::string crc_bytes;
    // Five groups of seven bits, highest first, hold the 32-bit CRC in sync-safe form; the first
    // carries just its top four bits.
    for (int shift = 28; shift >= 0; shift -= 7)
        crc_bytes += static_cast<char>((crc >> shift) & 0x7F);
    EXPECT_EQ(RenderId3v2Tag(*parsed), Tag24(0x40, extended.substr(0, 7) + crc_bytes + new_frames));
}

// An extended header laid out against the standard cannot be kept up to date: it goes, with
// its flag.
TEST(Id3v2Frames, ExtendedHeaderOf24ThatCannotBeKeptIsDropped) {
    const std::string frames = "TIT2"s + SyncSafe(2) + "\0\0\0a"s;
    const std::string odd_extended = SyncSafe(8) + "\x02\x20\x05\x00"s;  // two flag bytes
    const std::string tag = Tag24(0x40, odd_extended + frames);
    Id3v2Parser parser;
    RawTag* parsed = parser.Parse(tag, true);
    ASSERT_TRUE(parsed);
    parsed->frames[0].Replace("\0b"s);
    // The flag 40 is gone from the header and the tag size is smaller by the eight bytes of the
    // extended header.
    EXPECT_EQ(RenderId3v2Tag(*parsed), Tag24(0, "TIT2"s + SyncSafe(2) + "\0\0\0b"s));
}

// A frame nobody changes comes back as stored, whatever its flags say: this PRIV frame is
// flagged unsynchronised, but its writer left FF E0 as it was.
TEST(Id3v2Frames, UntouchedFramesComeBackAsStored) {
    // The data is FF 00 FF E0 after the owner. Taking the zero out and unsynchronising again would
    // give FF 00 FF 00 E0, one byte more, so the stored bytes themselves have to be kept.
    const std::string priv = "PRIV"s + SyncSafe(10) + "\0\x02"s + "owner\0\xFF\0\xFF\xE0"s;
    const std::string title = "TIT2"s + SyncSafe(2) + "\0\0\0a"s;
    const std::string tag = Tag24(0, priv + title);
    Id3v2Parser parser;
    RawTag* parsed = parser.Parse(tag, true);
    ASSERT_TRUE(parsed);
    parsed->frames[1].Replace("\0b"s);
    EXPECT_EQ(RenderId3v2Tag(*parsed), Tag24(0, priv + "TIT2"s + SyncSafe(2) + "\0\0\0b"s));

    // The same in a 2.3 tag unsynchronised as a whole.
    const std::string odd = "PRIV\0\0\0\x03\0\0\xFF\0\xFF\xE0"s;  // FF E0 left as it was
    const std::string tag23 = "ID3\x03\0\x80"s + SyncSafe(14 + 11) + odd + "TIT2\0\0\0\x01\0\0a"s;
    parsed = parser.Parse(tag23);
    ASSERT_TRUE(parsed);
    parsed->frames[1].Replace("b");
    EXPECT_EQ(RenderId3v2Tag(*parsed),
              "ID3\x03\0\x80"s + SyncSafe(14 + 11) + odd + "TIT2\0\0\0\x01\0\0b"s);
}

// The standard asks that a changed frame's read-only flag be cleared.
TEST(Id3v2Frames, ChangedFramesLoseTheirReadOnlyFlag) {
    // The read-only bit is 20 in the first flag byte of 2.3 and 10 in that of 2.4. The two bits
    // above it are set as well and must stay: E0 becomes C0, and 70 becomes 60.
    const struct {
        int version;
        std::string flags;
        std::string cleared;
    } cases[] = {{3, "\xE0\0"s, "\xC0\0"s}, {4, "\x70\0"s, "\x60\0"s}};
    for (const auto& c : cases) {
        std::string tag = Id3v2Tag(c.version, {{"TIT2", "\0a"s}, {"TPE1", "\0b"s}});
        tag.replace(10 + 8, 2, c.flags);
        // Each frame takes 12 bytes, 10 of header and 2 of data. The second one is not changed, so
        // it keeps its read-only flag.
        tag.replace(10 + 12 + 8, 2, c.flags);
        Id3v2Parser parser;
        RawTag* parsed = parser.Parse(tag, true);
        ASSERT_TRUE(parsed);
        parsed->frames[0].Replace("\0c"s);
        std::string expected = tag;
        expected.replace(10 + 8, 2, c.cleared);
        expected[10 + 11] = 'c';
        EXPECT_EQ(RenderId3v2Tag(*parsed), expected) << c.version;
    }
}

TEST(Id3v2Frames, TagLengthCountsHeaderAndFooter) {
    EXPECT_EQ(Id3v2TagLength(kTag23), kTag23.size());
    // The length comes from the header alone: 100 bytes, 10 for the header and 10 for the footer
    // that flag 10 announces. A size byte with its top bit set gives 0, as does a string that does
    // not start with ID3.
    EXPECT_EQ(Id3v2TagLength("ID3\x04\0\x10"s + SyncSafe(100)), 120u);
    EXPECT_EQ(Id3v2TagLength("ID3\x03\0\0\x80\0\0\0"s), 0u);
    EXPECT_EQ(Id3v2TagLength("TAG"), 0u);
}

}  // namespace
}  // namespace tavelin
