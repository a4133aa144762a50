// Covers as small players and car units show them: baseline JPEG of a bounded size. Decoding
// is bounded in memory: a JPEG is decoded scaled down by its decoder, a PNG only up to a size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// What a cover becomes for a device that shows baseline JPEG of at most side × side pixels.
struct DeviceCover {
    std::optional<std::string> jpeg;  // the new picture; none where the cover stays as it is
    std::string what;                 // what was done, or why it could not be, for the log
};

// A JPEG that is progressive, or a JPEG or PNG larger than side on either edge, as a baseline
// JPEG that fits in side × side with its proportions; nothing for a picture that fits already
// or that is neither (GIF, say). A picture that cannot be decoded (damaged, CMYK, more pixels
// than kMostPixels) stays, what saying why.
DeviceCover CoverForDevice(std::string_view picture, int side);

// The size of a baseline JPEG; nothing for any other picture.
std::optional<ImageSize> BaselineJpegSize(std::string_view picture);

// The size of a JPEG or PNG, as its header tells it; nothing for any other picture.
std::optional<ImageSize> PictureSize(std::string_view picture);

// Whether copy is source made small for a device that shows side × side: a baseline JPEG of
// source's proportions within it.
bool IsSmallCoverOf(std::string_view source, std::string_view copy, int side);

// The largest size within side × side in the proportions of size (size where it fits).
ImageSize Fitted(ImageSize size, int side);

// Pictures larger than this are not decoded (a 200-megapixel cover); PNG and progressive JPEG,
// which are held whole, no larger than 16 megapixels.
inline constexpr long long kMostPixels = 100'000'000;

}  // namespace tavelin
