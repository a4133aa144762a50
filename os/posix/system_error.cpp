#include "os/system_error.h"

#include <cerrno>
#include <cstring>

#include "text/locale_text.h"

namespace tavelin {

Error SystemError(Error::Stage stage) { return {errno, stage, {}, 0}; }

// strerror's text is in the locale's encoding; the log holds CP949.
std::string SystemErrorText(int code, std::uint32_t /*system_code*/) {
    const char* text = std::strerror(code);
    const auto converted = LocaleToCp949(text != nullptr ? text : "");
    if (converted && !converted->empty()) return *converted;
    return "unknown error";
}

}  // namespace tavelin
