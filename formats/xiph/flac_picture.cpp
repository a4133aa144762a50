/*
 * Takes a FLAC picture block apart and writes it again around a smaller JPEG. ParsePictureBlock
 * steps through the fields with Counted, the end of one string giving the start of the next field,
 * and returns views into the caller's block, which must outlive them. DevicePictureBlock hands the
 * picture's bytes to CoverForDevice and builds the new block from its JPEG, keeping only the type
 * and the description.
 */
#include "formats/xiph/flac_picture.h"

#include "formats/byte_order.h"
#include "formats/cover_image.h"

namespace tavelin {
namespace {

constexpr std::size_t kField = 4;     // every number of the block: 32 bits, big-endian
constexpr std::uint64_t kDepth = 24;  // bits a pixel of the JPEG written

// The block's length-prefixed string at pos, and where the field after it starts.
std::optional<std::pair<std::string_view, std::size_t>> Counted(std::string_view block,
                                                                std::size_t pos) {
    const std::optional<std::uint64_t> length =
        pos + kField <= block.size() ? std::optional(BigEndian(block, pos, kField)) : std::nullopt;
    // The subtraction cannot wrap, as pos + kField lies within the block: with 40 bytes and pos 4,
    // a length of 32 passes and 33 gives nothing.
    if (!length || *length > block.size() - pos - kField) return std::nullopt;
    return std::pair{block.substr(pos + kField, static_cast<std::size_t>(*length)),
                     pos + kField + static_cast<std::size_t>(*length)};
}

}  // namespace

std::optional<PictureBlock> ParsePictureBlock(std::string_view block) {
    // Picture type, MIME type, description, width, height, depth, colours, data.
    if (block.size() < kField) return std::nullopt;
    const auto mime = Counted(block, kField);
    if (!mime) return std::nullopt;
    const auto description = Counted(block, mime->second);
    if (!description) return std::nullopt;
    // Width, height, depth and colours, 16 bytes, are skipped unread; where they run past the end,
    // Counted gives nothing.
    const auto data = Counted(block, description->second + 4 * kField);
    if (!data) return std::nullopt;
    return PictureBlock{static_cast<std::uint32_t>(BigEndian(block, 0, kField)), mime->first,
                        description->first, data->first};
}

std::optional<std::string> DevicePictureBlock(std::string_view block, int side, std::string& what) {
    const std::optional<PictureBlock> picture = ParsePictureBlock(block);
    if (!picture) return std::nullopt;
    DeviceCover cover = CoverForDevice(picture->data, side);
    // Set before the returns below, so that the reason reaches the caller even where no block is
    // written.
    what = std::move(cover.what);
    if (!cover.jpeg) return std::nullopt;
    // Measured from the new JPEG, as the old block's numbers describe the picture before.
    const std::optional<ImageSize> size = BaselineJpegSize(*cover.jpeg);
    if (!size) return std::nullopt;
    constexpr std::string_view kJpeg = "image/jpeg";
    std::string written(block.substr(0, kField));
    AppendBigEndian(written, kJpeg.size(), kField);
    written += kJpeg;
    AppendBigEndian(written, picture->description.size(), kField);
    written += picture->description;
    AppendBigEndian(written, static_cast<std::uint64_t>(size->width), kField);
    AppendBigEndian(written, static_cast<std::uint64_t>(size->height), kField);
    AppendBigEndian(written, kDepth, kField);
    AppendBigEndian(written, 0, kField);  // no palette
    AppendBigEndian(written, cover.jpeg->size(), kField);
    written += *cover.jpeg;
    return written;
}

}  // namespace tavelin
