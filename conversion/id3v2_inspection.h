// A look at the ID3v2 tag at the start of a file before id3lib is given it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavelin {

struct Id3v2Inspection {
    int version = 0;              // major version; 0 when the file has no ID3v2 tag
    bool safe_for_id3lib = true;  // false: leave the tag to nobody, byte for byte
};

// id3lib reads versions 2.2 and 2.3 only, and it crashes on some damaged tags (a compressed
// frame whose data does not inflate). A tag is safe when its version is 2.2 or 2.3, its size
// fits the file, and its frames lie inside it, neither compressed nor encrypted; tags that
// follow it at once (id3lib reads them with it) must be safe too.
// system_path: the file system's name.
Id3v2Inspection InspectId3v2(const std::string& system_path);

// The file's ID3v2 tag with `padding` more zero bytes after its frames, and the size of the
// tag it stands in for. Nothing when the tag is not safe for id3lib, is followed by another
// tag, or has an extended header (whose padding field would then be wrong).
struct PaddedId3v2 {
    std::string tag;
    std::uint32_t replaces = 0;
};
std::optional<PaddedId3v2> Id3v2WithPadding(const std::string& system_path, std::uint32_t padding);

}  // namespace tavelin
