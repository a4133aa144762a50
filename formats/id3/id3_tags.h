// The ID3v1 and ID3v2 tag texts of an MP3 file romanized, in memory: the copy is then written
// once, with the new tags around the source's audio.
#pragma once

#include <cstddef>

#include "formats/source_bytes.h"
#include "formats/tag_edit.h"
#include "formats/tag_format.h"

namespace tavelin {

inline constexpr std::size_t kId3v1Size = 128;

// The copy of an MP3 file with its ID3v1 and ID3v2 texts romanized, worked out in memory. Pass
// 1 links id3lib to the ID3v1 tag; pass 2 goes through the ID3v2 tag's frames. Every frame with
// an 8-bit text gives one line "mp3 ID3V1 tag <id> : <text> --> <romanized>" (ID3V2 in pass 2);
// an 8-bit text is Korean or Western (IsWesternText), and a Western one keeps its bytes. The
// ID3v2 tag keeps its version and every frame in its order, each not converted as it was
// stored; tags that are not safe to change (another version, compressed or encrypted frames,
// sizes that do not fit) stay byte for byte. The ID3v1 tag keeps the source's fields,
// romanized, where the ID3v2 tag gives nothing in their place. unicode_tags: also UTF-16 and
// UTF-8 texts, ID3v2.4 tags, and ID3v1 fields in UTF-8. The copy holds the new ID3v2 tag, the
// source's bytes between its tags, and the new ID3v1 tag where the source had one or its audio
// ends with a whole frame. After a failed read (see bytes.error()) it counts for nothing.
TagEdit EditMp3(SourceBytes& bytes, const TagSettings& settings);

}  // namespace tavelin
