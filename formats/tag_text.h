// The line each text a tag step romanizes gives the log.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// "<format> tag <field> : <text> --> <romanized>", in CP949 as its parts are.
std::string TagLine(std::string_view format, std::string_view field, std::string_view text,
                    std::string_view romanized);

}  // namespace tavelin
