// The second reading of FLAC, Ogg Vorbis and Opus copies: their Vorbis comments and pictures
// as TagLib reads them.
#pragma once

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include <string>
#include "romanize/romanizer.h"

namespace tavelin {

// Type, description, size and data of each picture, in order (compared as stored, not
// rendered anew); with cover_side, a copy's picture may be the source's made small for a
// device (see IsSmallCoverOf), its size as the JPEG's.
bool SamePictures(const TagLib::List<TagLib::FLAC::Picture*>& source,
                  const TagLib::List<TagLib::FLAC::Picture*>& copy, int cover_side = 0);

// The vendor string, every field with its values (the source's romanized) and the pictures:
// what differs, or "".
std::string CompareXiph(TagLib::Ogg::XiphComment* source, TagLib::Ogg::XiphComment* copy,
                        const Romanizer& romanizer, int cover_side = 0);

}  // namespace tavelin
