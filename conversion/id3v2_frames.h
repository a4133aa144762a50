// An ID3v2.2 or 2.3 tag taken apart into its frames and put together again, losing nothing:
// frames that nobody changed come back byte for byte, flags and all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

inline constexpr std::size_t kId3v2HeaderSize = 10;

struct RawFrame {
    std::string id;     // as written: 3 characters in 2.2, 4 in 2.3 ("TT2\0" included)
    std::string flags;  // 2 bytes in 2.3, none in 2.2
    std::string data;   // everything after the frame header
    bool Grouped() const;  // data then starts with a group byte
};

struct RawTag {
    std::string header;  // the 10 header bytes; the size is written anew
    std::string extended_header;  // 2.3, as read
    std::vector<RawFrame> frames;
    std::string after_frames;  // padding, as read

    int version() const { return header[3]; }
    bool Unsynchronised() const;
};

// The length of the ID3v2 tag that bytes start with, header (and 2.4 footer) included; 0
// when they start with none or its size is not sync-safe.
std::size_t Id3v2TagLength(std::string_view bytes);

// Nothing when the tag is not one to change: another version, header flags this writer does
// not know, an extended header or frame sizes that do not fit, a frame id that is not one, or
// compressed or encrypted frames.
std::optional<RawTag> ParseId3v2Tag(std::string_view tag);

// The tag in its own version and header flags, unsynchronised again when it was; a CRC in
// the extended header is computed anew.
std::string RenderId3v2Tag(const RawTag& tag);

}  // namespace tavelin
