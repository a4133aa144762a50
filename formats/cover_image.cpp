/*
 * Turns a JPEG or PNG cover into a baseline JPEG that fits a square, and tells the sizes of such
 * pictures. CoverForDevice knows the kind by the first bytes and the size by the header, and
 * returns early for what needs no change or is too large, before any pixels are decoded. What
 * remains is decoded, shrunk to the exact target and encoded. A JPEG is already scaled down in the
 * decoder where a scale allows, while a PNG comes whole. IsSmallCoverOf works out the expected
 * size with the same Fitted as the conversion, so the two must stay in step.
 */
#include "formats/cover_image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavelin {
namespace {

constexpr int kQuality = 90;
constexpr std::size_t kChannels = 3;  // RGB
// A PNG is decoded whole, and a progressive JPEG's coefficients are held whole: no larger
// than this (some 48 MB).
constexpr long long kMostWholePixels = 16'000'000;

// Rows lie one after another without padding, RgbBytes(size) bytes in all. The decoders and the
// encoder are given a row stride of 0, which means just that.
struct Pixels {
    ImageSize size;
    std::vector<unsigned char> rgb;
};

// Owns the handle and destroys it on every return path. It cannot be copied, as two owners would
// destroy the same handle. The handle is null when the library could not make one, so users test
// it first.
struct TurboJpeg {
    explicit TurboJpeg(tjhandle h) : handle(h) {}
    ~TurboJpeg() {
        if (handle != nullptr) tjDestroy(handle);
    }
    TurboJpeg(const TurboJpeg&) = delete;
    TurboJpeg& operator=(const TurboJpeg&) = delete;
    tjhandle handle;
};

// Bytes of RGB pixels of a size.
std::size_t RgbBytes(ImageSize size) {
    // Each factor is widened before multiplying, so the product is not worked out in int.
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * kChannels;
}

// Where the pixel at x, y of an image width wide starts.
std::size_t PixelAt(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           kChannels;
}

bool IsJpeg(std::string_view picture) { return picture.starts_with("\xFF\xD8"); }
bool IsPng(std::string_view picture) { return picture.starts_with("\x89PNG\r\n\x1A\n"); }

// Whether the JPEG's first frame is progressive (SOF2, SOF6, SOF10, SOF14), by its markers up
// to the first scan.
bool IsProgressive(std::string_view jpeg) {
    // Starts behind the two bytes of FF D8. Each step needs four bytes: the marker's two and the
    // two of the segment's length.
    for (std::size_t pos = 2; pos + 4 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[pos]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
        // A marker may have extra FF bytes in front of it; they are passed one at a time.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE) return true;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xDA) return false;
        const std::size_t length = std::size_t{static_cast<unsigned char>(jpeg[pos + 2])} << 8 |
                                   std::size_t{static_cast<unsigned char>(jpeg[pos + 3])};
        // The length counts its own two bytes but not the marker's: FF E0 00 10 moves pos on by
        // 18.
        pos += 2 + length;
    }
    return false;
}

// The pixels scaled down to size, each the mean of the pixels it covers.
Pixels Shrunk(const Pixels& from, ImageSize to) {
    Pixels shrunk{to, std::vector<unsigned char>(RgbBytes(to))};
    // Where output row or column i starts in the source, of count of them across length.
    const auto start = [](int i, int length, int count) {
        // Neighbours share their borders, so when shrinking no source row or column is skipped or
        // counted twice: 5 rows made 2 start at 0 and 2 and end at 5, the first covering two rows
        // and the second three.
        return static_cast<int>(1LL * i * length / count);
    };
    for (int y = 0; y < to.height; ++y) {
        const int y0 = start(y, from.size.height, to.height);
        // At least one row is taken, so count below is never 0.
        const int y1 = std::max(y0 + 1, start(y + 1, from.size.height, to.height));
        for (int x = 0; x < to.width; ++x) {
            const int x0 = start(x, from.size.width, to.width);
            const int x1 = std::max(x0 + 1, start(x + 1, from.size.width, to.width));
            std::uint64_t sum[kChannels] = {};
            for (int sy = y0; sy < y1; ++sy) {
                const unsigned char* row = from.rgb.data() + PixelAt(x0, sy, from.size.width);
                for (int sx = x0; sx < x1; ++sx, row += kChannels) {
                    for (std::size_t c = 0; c < kChannels; ++c) sum[c] += row[c];
                }
            }
            const auto count =
                static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
            unsigned char* out = shrunk.rgb.data() + PixelAt(x, y, to.width);
            for (std::size_t c = 0; c < kChannels; ++c) {
                // Adding half the count rounds to the nearest value instead of down: a sum of 7
                // over 2 pixels gives 4.
                out[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
            }
        }
    }
    return shrunk;
}

// A JPEG decoded at the smallest of the decoder's scales that still holds target.
std::optional<Pixels> DecodedJpeg(std::string_view jpeg, ImageSize size, ImageSize target) {
    TurboJpeg decoder(tjInitDecompress());
    if (decoder.handle == nullptr) return std::nullopt;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // Full size is the fallback when no smaller scale holds the target, as for a progressive JPEG
    // that fits already.
    ImageSize scaled = size;
    for (int i = 0; i < count; ++i) {
        const ImageSize candidate{TJSCALED(size.width, factors[i]),
                                  TJSCALED(size.height, factors[i])};
        // Both edges must hold the target, so that Shrunk only ever reduces. For 3000x2000 and a
        // target of 500x333, 1/8 gives 375x250 and is passed over, while 1/4 gives 750x500 and
        // beats 1/2.
        if (candidate.width >= target.width && candidate.height >= target.height &&
            1LL * candidate.width * candidate.height < 1LL * scaled.width * scaled.height) {
            scaled = candidate;
        }
    }
    // The decoder finds its scale from the width and height it is given, so the buffer and the
    // call must both use scaled.
    Pixels pixels{scaled, std::vector<unsigned char>(RgbBytes(scaled))};
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    // A warning (bytes out of place, a file cut short) leaves a picture that decoders show.
    if (tjDecompress2(decoder.handle, bytes, static_cast<unsigned long>(jpeg.size()),
                      pixels.rgb.data(), scaled.width, 0, scaled.height, TJPF_RGB,
                      TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(decoder.handle) != TJERR_WARNING) {
        return std::nullopt;
    }
    return pixels;
}

// A PNG decoded whole, its transparency laid on white.
std::optional<Pixels> DecodedPng(std::string_view png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which counts bytes per pixel by it.
    image.format = PNG_FORMAT_RGB;
    // 16-bit samples as the sRGB they mostly are, not as linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    Pixels pixels{{static_cast<int>(image.width), static_cast<int>(image.height)},
                  std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    const png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, pixels.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pixels;
}

std::optional<std::string> EncodedJpeg(const Pixels& pixels) {
    TurboJpeg encoder(tjInitCompress());
    if (encoder.handle == nullptr) return std::nullopt;
    // A null buffer has the encoder allocate one, which must go back through tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed =
        tjCompress2(encoder.handle, pixels.rgb.data(), pixels.size.width, 0, pixels.size.height,
                    TJPF_RGB, &out, &size, TJSAMP_420, kQuality, 0);
    // Takes ownership before the result is tested, so the buffer is freed on failure too; the
    // returned string is a copy.
    const std::unique_ptr<unsigned char, decltype(&tjFree)> owned(out, tjFree);
    if (failed != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string SizeText(ImageSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Reads the header only and takes progressive JPEGs as well.
std::optional<ImageSize> JpegSize(std::string_view jpeg) {
    TurboJpeg decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (decoder.handle == nullptr ||
        tjDecompressHeader3(decoder.handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                            &colorspace) != 0) {
        return std::nullopt;
    }
    return ImageSize{width, height};
}

}  // namespace

// The longer edge becomes side and the other is rounded down: 1500x1000 within 500 gives 500x333.
// The shorter edge is kept at 1 or more, as 5000x3 would otherwise come to 500x0.
ImageSize Fitted(ImageSize size, int side) {
    if (size.width <= side && size.height <= side) return size;
    if (size.width >= size.height) {
        return {side, std::max(1, static_cast<int>(1LL * size.height * side / size.width))};
    }
    return {std::max(1, static_cast<int>(1LL * size.width * side / size.height)), side};
}

std::optional<ImageSize> PictureSize(std::string_view picture) {
    if (IsJpeg(picture)) return JpegSize(picture);
    if (!IsPng(picture)) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::optional<ImageSize> size;
    if (png_image_begin_read_from_memory(&image, picture.data(), picture.size())) {
        size = ImageSize{static_cast<int>(image.width), static_cast<int>(image.height)};
    }
    // The read is begun but never finished here, so what libpng holds for it has to be released by
    // hand.
    png_image_free(&image);
    return size;
}

// Compares kind and size, not what the pictures show. The match is exact: for a 1500x1000 source
// and side 500 only 500x333 will do, so a change to the rounding in Fitted would make copies
// written before it fail.
bool IsSmallCoverOf(std::string_view source, std::string_view copy, int side) {
    const std::optional<ImageSize> before = PictureSize(source);
    const std::optional<ImageSize> after = BaselineJpegSize(copy);
    if (!before || !after) return false;
    const ImageSize expected = Fitted(*before, side);
    return after->width == expected.width && after->height == expected.height;
}

std::optional<ImageSize> BaselineJpegSize(std::string_view picture) {
    if (!IsJpeg(picture) || IsProgressive(picture)) return std::nullopt;
    return JpegSize(picture);
}

// The result has three forms: both fields empty when there is nothing to do, what alone when the
// cover is kept for a reason worth logging, and both set when there is a new picture.
DeviceCover CoverForDevice(std::string_view picture, int side) {
    const bool jpeg = IsJpeg(picture);
    if (!jpeg && !IsPng(picture)) return {};
    const std::optional<ImageSize> size = PictureSize(picture);
    const char* kind = jpeg ? (IsProgressive(picture) ? "progressive JPEG" : "JPEG") : "PNG";
    if (!size || size->width <= 0 || size->height <= 0) {
        return {std::nullopt, std::string("the cover, a ") + kind + ", cannot be read: kept"};
    }
    // Only a JPEG that is not progressive can leave here. A progressive JPEG or a PNG goes on even
    // when it fits, to be encoded anew at its own size.
    if (jpeg && !IsProgressive(picture) && size->width <= side && size->height <= side) return {};
    const long long pixels = 1LL * size->width * size->height;
    // The higher limit is for JPEGs that need not be held whole: 5000x4000, 20 million pixels,
    // passes as such a JPEG but is refused as a PNG or a progressive one.
    if (pixels > (jpeg && !IsProgressive(picture) ? kMostPixels : kMostWholePixels)) {
        return {std::nullopt,
                "the cover, a " + SizeText(*size) + " " + kind + ", is too large to be read: kept"};
    }
    const ImageSize target = Fitted(*size, side);
    std::optional<Pixels> decoded =
        jpeg ? DecodedJpeg(picture, *size, target) : DecodedPng(picture);
    if (!decoded) {
        return {std::nullopt, std::string("the cover, a ") + kind + ", cannot be decoded: kept"};
    }
    // Pixels already at the target size are moved on without averaging, as when 4000x4000 is
    // decoded at 1/8 for a side of 500.
    const Pixels fitted =
        decoded->size.width == target.width && decoded->size.height == target.height
            ? std::move(*decoded)
            : Shrunk(*decoded, target);
    std::optional<std::string> written = EncodedJpeg(fitted);
    if (!written) return {std::nullopt, "the cover could not be written as JPEG: kept"};
    return {std::move(written), "the cover, a " + SizeText(*size) + " " + kind +
                                    ", made a baseline JPEG of " + SizeText(target)};
}

}  // namespace tavelin
