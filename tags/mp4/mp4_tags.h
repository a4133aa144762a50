// The iTunes items of an MP4 file (M4A, M4B), romanized in a new movie atom: only the text
// data atoms change; every other item (numbers, flags, cover art, binary free-form items, items
// of names no tag library knows) and every other atom come through byte for byte.
#pragma once

#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "tags/tag_edit.h"
#include "platform/files.h"

namespace tavelin {

// What the items grow or shrink by is taken up by a free atom near them, or one inserted where
// they shrink, so that the media data stays where it was; where there is none, the chunk
// offsets are moved with it. A fragmented file that would need that is kept whole. buffer:
// kept from file to file. Nothing when the source cannot be read (errno set).
std::optional<TagEdit> EditMp4Tags(const SourceFile& source, std::string& buffer, unsigned style,
                                   ConversionLog& log);

}  // namespace tavelin
