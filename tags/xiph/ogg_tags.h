// The Vorbis comments of an Ogg Vorbis or Opus file, romanized in new header pages; the
// identification and setup headers and every audio page as they were.
#pragma once

#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "tags/tag_edit.h"
#include "platform/files.h"

namespace tavelin {

// The header packets are laid out again over as many pages as they had, so that every page
// after them keeps its number and the audio comes through byte for byte. A file whose new
// headers do not fit that many pages, or that holds other streams among them, is kept whole.
// buffer: kept from file to file. Nothing when the source cannot be read (errno set).
std::optional<TagEdit> EditOggTags(const SourceFile& source, std::string& buffer, unsigned style,
                                   ConversionLog& log);

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, no
// inversion; over the page with its checksum field zero.
std::uint32_t OggCrc(std::string_view page);

}  // namespace tavelin
