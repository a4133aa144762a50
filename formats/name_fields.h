// The tag fields that hold people's or artists' names, which STYLE_NAMES reads as names.
#pragma once

#include <string_view>

#include "romanize/romanizer.h"

namespace tavelin {

// field: an ID3v2 frame's ID (of 2.2 too), a Vorbis comment's field name (in any case), an
// MP4 item's atom name (its first byte © as the byte A9).
bool HoldsNames(std::string_view field);

// Whether its values alternate a role and a name (ID3v2 TMCL, TIPL; 2.3's IPLS, 2.2's IPL).
bool HoldsRolesAndNames(std::string_view field);

// The romanizer for the values of that field.
Romanizer FieldRomanizer(const Romanizer& romanizer, std::string_view field);

}  // namespace tavelin
