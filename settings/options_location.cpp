#include "settings/options_location.h"

#include "os/files.h"
#include "text/paths.h"
#include "os/program_folders.h"

namespace tavelin {
namespace {

const std::string kFileName = std::string(1, kPathSeparator) + "options.xml";

}  // namespace

std::string OptionsFilePath([[maybe_unused]] const std::string& program_folder) {
#if defined(TAVELIN_SETTINGS_IN_HOME)
    return UserConfigFolder() + kFileName;
#elif defined(_WIN32)
    // Portable where the marker says so (the zip holds it); an installed copy never writes
    // into Program Files, even where it could.
    if (PathExists(program_folder + kPathSeparator + kPortableMarker)) {
        return program_folder + kFileName;
    }
    return UserConfigFolder() + kFileName;
#else
    return program_folder + kFileName;
#endif
}

}  // namespace tavelin
