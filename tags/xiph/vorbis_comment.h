// Vorbis comments, the tags of FLAC, Ogg Vorbis and Opus: a vendor string and a list of
// "FIELD=value" texts in UTF-8, each with its length in four little-endian bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_log.h"

namespace tavelin {

// Romanizes every value of a comment block: each of several values of one field on its own;
// field names, the vendor string, pictures (METADATA_BLOCK_PICTURE, COVERART) and what follows
// the list (Opus may keep binary data there) come through unchanged. Logs one line per value:
// "<format> tag FIELD : <value> --> <romanized>". Nothing when the block is damaged.
std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 unsigned style, ConversionLog& log);

// A UTF-8 text romanized: Hangul and Hanja spelled, every other character as it was. shown: the
// text as the log shows it (Hanja read as Hangul), CP949.
std::string RomanizeUtf8(std::string_view utf8, unsigned style, std::string* shown = nullptr);

}  // namespace tavelin
