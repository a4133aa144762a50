// Vorbis comments, the tags of FLAC, Ogg Vorbis and Opus: a vendor string and a list of
// "FIELD=value" texts in UTF-8, each with its length in four little-endian bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

// Romanizes every value of a comment block: each of several values of one field on its own;
// field names, the vendor string, pictures (METADATA_BLOCK_PICTURE, COVERART) and what follows
// the list (Opus may keep binary data there) come through unchanged. Adds one line per value
// to lines: "<format> tag FIELD : <value> --> <romanized>". Nothing when the block is damaged.
// With padded (Opus, whose comments may be followed by padding: zeros here), padding that
// follows the list, or none, takes up the change where it can, so that the block keeps its
// length.
std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 unsigned style, std::vector<std::string>& lines,
                                                 bool padded = false);

}  // namespace tavelin
