#include "settings/options_location.h"

#include <cstdlib>

#include "platform/folders.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

constexpr const char* kFileName = "/options.xml";

[[maybe_unused]] std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME holds only an absolute path; a relative one counts as unset.
    if (config != nullptr && config[0] == '/') return SystemNameToCp949(config) + "/tavelin";
    return HomeFolder() + "/.config/tavelin";
}

}  // namespace

std::string OptionsFilePath([[maybe_unused]] const std::string& program_folder) {
#ifdef TAVELIN_SETTINGS_IN_HOME
    return UserConfigFolder() + kFileName;
#else
    return program_folder + kFileName;
#endif
}

}  // namespace tavelin
