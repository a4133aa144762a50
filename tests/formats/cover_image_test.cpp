// Covers for devices where they cannot be made small: too large to decode, damaged, or of a
// kind that is left as it is.
#include "formats/cover_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;

// A baseline JPEG of 64 × 48 pixels, made by cjpeg.
std::string SmallJpeg(const TempDir& dir) {
    const auto ppm = dir / "small.ppm";
    const auto jpeg = dir / "small.jpg";
    EXPECT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=64x48", "-frames:v", "1", ppm.string()}));
    EXPECT_TRUE(RunTool({"/usr/bin/cjpeg", "-outfile", jpeg.string(), ppm.string()}));
    return ReadFile(jpeg);
}

TEST(CoverImage, WhatCannotBeMadeSmallStaysAsItIs) {
    if (access("/usr/bin/cjpeg", X_OK) != 0) GTEST_SKIP() << "cjpeg is missing";
    TempDir dir;
    const std::string jpeg = SmallJpeg(dir);
    ASSERT_EQ(BaselineJpegSize(jpeg)->width, 64);

    // Its frame header claiming 20000 × 10000: 200 megapixels are not decoded.
    std::string huge = jpeg;
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, std::string("\x27\x10\x4E\x20", 4));
    DeviceCover cover = CoverForDevice(huge, 500);
    EXPECT_FALSE(cover.jpeg);
    EXPECT_THAT(cover.what, HasSubstr("20000x10000 JPEG, is too large to be read: kept"));

    // Cut within its scan, larger than the device takes: decoded as decoders show it, with a
    // warning, and made small.
    std::string cut = jpeg;
    cut.replace(frame + 5, 4, std::string("\x03\x00\x04\x00", 4));
    cut.resize(cut.find("\xFF\xDA") + 20);
    cover = CoverForDevice(cut, 500);
    EXPECT_TRUE(cover.jpeg);
    EXPECT_THAT(cover.what, HasSubstr("1024x768 JPEG, made a baseline JPEG of 500x375"));
    // Cut before its frame header: no size to be read.
    cover = CoverForDevice(jpeg.substr(0, frame + 2), 500);
    EXPECT_FALSE(cover.jpeg);
    EXPECT_THAT(cover.what, HasSubstr("cannot be read: kept"));

    // A GIF, or nothing a picture, stays without a word; a small baseline JPEG too.
    for (const std::string& kept :
         {std::string("GIF89a\x01\x00\x01\x00"), std::string("junk"), jpeg}) {
        cover = CoverForDevice(kept, 500);
        EXPECT_FALSE(cover.jpeg);
        EXPECT_EQ(cover.what, "");
    }
    // Fitted to the side, in proportion.
    EXPECT_EQ(Fitted({1000, 250}, 500).height, 125);
    EXPECT_EQ(Fitted({250, 1000}, 500).width, 125);
    EXPECT_EQ(Fitted({300, 200}, 500).width, 300);
}

}  // namespace
}  // namespace tavelin
