// The system's own words for an error, for the log.
#pragma once

#include <string>

namespace tavelin {

// The text of an errno code (CP949). On Windows, where the code stands for the last error
// Windows gave this thread, Windows' text of that error in the user's language.
std::string SystemErrorText(int code);

}  // namespace tavelin
