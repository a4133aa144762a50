#include "settings/options_location.h"

#include <memory>

#include "platform/folders.h"
#include "platform/held_folder.h"
#include "platform/new_file.h"

namespace tavelin {
namespace {

const std::string kFileName = std::string(1, kPathSeparator) + "options.xml";

[[maybe_unused]] bool CanCreateFilesIn(const std::string& folder) {
    const std::shared_ptr<const HeldFolder> held = HeldFolder::Open(folder, false);
    NewFile probe;
    return held != nullptr && probe.Create(*held);
}

}  // namespace

std::string OptionsFilePath([[maybe_unused]] const std::string& program_folder) {
#if defined(TAVELIN_SETTINGS_IN_HOME)
    return UserConfigFolder() + kFileName;
#elif defined(_WIN32)
    // Portable: beside the programs, unless they sit where the user cannot write (Program
    // Files, a read-only stick).
    const std::string beside = program_folder + kFileName;
    if (PathExists(beside) || CanCreateFilesIn(program_folder)) return beside;
    return UserConfigFolder() + kFileName;
#else
    return program_folder + kFileName;
#endif
}

}  // namespace tavelin
