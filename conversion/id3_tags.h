// Romanizes the ID3v1 and ID3v2 tag texts of an MP3 file, in memory: the copy is then
// written once, with the new tags around the source's audio.
#pragma once

#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "platform/files.h"

namespace tavelin {

inline constexpr std::size_t kId3v1Size = 128;

// The tags of a source, as read.
struct SourceTags {
    std::string id3v2;  // the ID3v2 tag the file starts with, whole; empty when none fits
    bool starts_with_id3v2 = false;  // "ID3" at the start: no new tag goes in front of it
    std::string id3v1;  // the last 128 bytes when they hold an ID3v1 tag after the ID3v2 tag
};

// Nothing when the file cannot be read (errno set).
std::optional<SourceTags> ReadSourceTags(const SourceFile& file);

// What the copy carries in place of the source's tags.
struct ConvertedTags {
    std::string id3v2;  // in place of SourceTags::id3v2; new when a source had none
    std::string id3v1;  // in place of SourceTags::id3v1; there is always one
};

// Pass 1 links id3lib to the ID3v1 tag; pass 2 goes through the ID3v2 tag's frames. Every
// frame with an 8-bit text gives one log line "mp3 ID3V1 tag <id> : <text> --> <romanized>"
// (ID3V2 in pass 2). The ID3v2 tag keeps its version and every frame in its order; tags
// that are not safe to change (another version, compressed or encrypted frames, sizes that
// do not fit) stay byte for byte. id3lib renders the ID3v1 tag, and the ID3v2.3 tag it builds
// from an ID3v1 tag for a source without an ID3v2 tag.
// unicode_tags: also UTF-16 and UTF-8 texts, ID3v2.4 tags, and ID3v1 fields in UTF-8.
ConvertedTags ConvertId3Tags(const SourceTags& source, unsigned style, ConversionLog& log,
                             bool unicode_tags = false);

}  // namespace tavelin
