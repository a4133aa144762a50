// A copy's tags read back with TagLib, another program's reading of them, before the copy
// gets its name.
#pragma once

#include <string>

#include "tags/tag_edit.h"

namespace tavelin {

// Whether the copy at copy_fd reads as the source at source_fd does with every text value
// romanized: the same fields and items with their values (numbers, flags, pictures and cover
// art alike), the same vendor string, and the same audio properties. why: what differs.
bool ReadsBackRomanized(int source_fd, int copy_fd, TagFormat format, unsigned style,
                        std::string* why);

}  // namespace tavelin
