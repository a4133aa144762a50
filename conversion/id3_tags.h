// Romanizes the ID3v1 and ID3v2 tag texts of an MP3 copy, in place.
#pragma once

#include <string>

#include "conversion/conversion_log.h"

namespace tavelin {

// copy_path: CP949. Two passes through id3lib, ID3v1 then ID3v2; every frame with an 8-bit
// text gives one log line "mp3 ID3V1 tag <id> : <text> --> <romanized>" (ID3V2 in pass 2).
// Nothing else of the copy is lost: no frame, picture or tag that id3lib cannot read.
void ConvertId3Tags(const std::string& copy_path, unsigned style, ConversionLog& log);

}  // namespace tavelin
