// Vorbis comments, the tags of FLAC, Ogg Vorbis and Opus: a vendor string and a list of
// "FIELD=value" texts in UTF-8, each with its length in four little-endian bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "romanize/romanizer.h"

namespace tavelin {

// What may follow the list of comments, and what of it may give or take room.
enum class CommentEnd {
    kKept,     // whatever follows stays as it is (FLAC: the block's length is its own)
    kPadding,  // Opus: zeros that follow are padding, which editors may resize
    // Vorbis: the framing bit's byte, then zeros that are padding, as taggers leave them
    kFramingThenPadding,
};

// Romanizes every value of a comment block: each of several values of one field on its own;
// field names, the vendor string, pictures (METADATA_BLOCK_PICTURE, COVERART) and what follows
// the list (Opus may keep binary data there) come through unchanged. Adds one line per value
// to lines: "<format> tag FIELD : <value> --> <romanized>". Nothing when the block is damaged.
// Where the end allows padding and what follows the list is padding or none, the padding takes
// up the change as far as it can, so that the block keeps its length: a shorter list leaves
// more of it, a longer one takes from it.
// With cover_side, a METADATA_BLOCK_PICTURE's picture is made small for a device (see
// DevicePictureBlock), with a line.
std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 const Romanizer& romanizer,
                                                 std::vector<std::string>& lines,
                                                 CommentEnd end = CommentEnd::kKept,
                                                 int cover_side = 0);

// The second reading of a comment block: what a copy's block differs in from the source's
// with its values romanized, or "": the vendor string, the number of fields, each field's
// name, a picture's base64 as it is stored (not decoded), every other value romanized. What
// follows the list (padding, the framing bit) is not compared.
// With cover_side, a picture may be the source's made small for a device.
std::string CompareVorbisComments(std::string_view source, std::string_view copy,
                                  const Romanizer& romanizer, int cover_side = 0);

}  // namespace tavelin
