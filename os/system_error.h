// The system's own words for an error, for the log.
#pragma once

#include <cstdint>
#include <string>

#include "os/result.h"

namespace tavelin {

// The text of an errno code (CP949). On Windows, Windows' text of its own error behind the
// code (system_code, or else the last error Windows gave this thread that became this code),
// in the user's language.
std::string SystemErrorText(int code, std::uint32_t system_code = 0);

}  // namespace tavelin
