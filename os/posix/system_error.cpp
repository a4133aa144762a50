#include "os/system_error.h"

#include <cstring>

#include "text/locale_text.h"

namespace tavelin {

// strerror's text is in the locale's encoding; the log holds CP949.
std::string SystemErrorText(int code) {
    const char* text = std::strerror(code);
    const auto converted = LocaleToCp949(text != nullptr ? text : "");
    if (converted && !converted->empty()) return *converted;
    return "unknown error";
}

}  // namespace tavelin
