// The Vorbis comments of a FLAC file, romanized in a new metadata head; every other block
// (stream info, seek table, pictures, cue sheets, application data) and the audio as they were.
#pragma once

#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "tags/tag_edit.h"
#include "platform/files.h"

namespace tavelin {

// The padding block takes up what the comments grow or shrink by where it can, so that the
// audio stays where it was. buffer: kept from file to file. Nothing when the source cannot be
// read (errno set).
std::optional<TagEdit> EditFlacTags(const SourceFile& source, std::string& buffer, unsigned style,
                                    ConversionLog& log);

}  // namespace tavelin
