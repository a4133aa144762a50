// An ID3v2.2, 2.3 or 2.4 tag taken apart into its frames and put together again, losing
// nothing: frames that nobody changed come back byte for byte, flags and all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

inline constexpr std::size_t kId3v2HeaderSize = 10;

struct RawFrame {
    std::string id;     // as written: 3 characters in 2.2, 4 in 2.3 and 2.4 ("TT2\0" included)
    std::string flags;  // 2 bytes in 2.3 and 2.4, none in 2.2
    std::string data;   // everything after the frame header, resynchronised (2.4)
    int version = 3;
    // Compressed or encrypted (2.4), or too short for its flags: kept as written, never changed.
    bool opaque = false;
    bool unsynchronised = false;  // 2.4: written unsynchronised, and so written again

    // Where the content starts in data: after a group byte and a 2.4 data length indicator,
    // which the writer keeps up to date.
    std::size_t ContentStart() const;
};

struct RawTag {
    std::string header;           // the 10 header bytes; the size is written anew
    std::string extended_header;  // 2.3, as read
    std::vector<RawFrame> frames;
    std::string after_frames;  // padding, as read

    int version() const { return header[3]; }
    bool Unsynchronised() const;
};

// The length of the ID3v2 tag that bytes start with, header (and 2.4 footer) included; 0
// when they start with none or its size is not sync-safe.
std::size_t Id3v2TagLength(std::string_view bytes);

// Nothing when the tag is not one to change: another version (2.4 only when with_version_24),
// header flags this writer does not know, an extended header or frame sizes that do not fit,
// a frame id that is not one, compressed or encrypted frames in 2.3, a 2.4 extended header
// with a CRC.
std::optional<RawTag> ParseId3v2Tag(std::string_view tag, bool with_version_24 = false);

// The tag in its own version and header flags, unsynchronised again where it was (the tag in
// 2.2 and 2.3, each frame in 2.4); a CRC in a 2.3 extended header is computed anew, and a
// 2.4 footer follows the frames again.
std::string RenderId3v2Tag(const RawTag& tag);

}  // namespace tavelin
