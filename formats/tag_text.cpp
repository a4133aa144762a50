/*
 * Joins the parts of a tag's log line with fixed separators.
 */
#include "formats/tag_text.h"


namespace tavelin {

std::string TagLine(std::string_view format, std::string_view field, std::string_view text,
                    std::string_view romanized) {
    std::string line;
    // The separators take 13 bytes, so 16 spare leave no append to reallocate.
    line.reserve(format.size() + field.size() + text.size() + romanized.size() + 16);
    line.append(format).append(" tag ").append(field).append(" : ").append(text);
    return line.append(" --> ").append(romanized);
}

}  // namespace tavelin
