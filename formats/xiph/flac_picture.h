// A FLAC picture block (also what METADATA_BLOCK_PICTURE holds in Ogg, as base64), with its
// cover made small for a device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// The fields of a picture block, as views into it.
struct PictureBlock {
    std::uint32_t type = 0;
    std::string_view mime;
    std::string_view description;
    std::string_view data;
};
std::optional<PictureBlock> ParsePictureBlock(std::string_view block);

// The block with its picture as CoverForDevice makes it for side: the MIME type, size and
// depth written anew; nothing where the picture stays (what then says why, or is empty).
std::optional<std::string> DevicePictureBlock(std::string_view block, int side, std::string& what);

}  // namespace tavelin
