/*
 * Finds the program's own folder, the user's home and the configuration folder, as CP949 paths to
 * which a caller can append "/name". For that reason the root folder is given as an empty string.
 */
#include "text/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "text/utf8.h"
#include "os/program_folders.h"

namespace tavelin {

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    std::string folder = exe.parent_path().string();
    if (folder == "/") folder.clear();
    return SystemNameToCp949(folder);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. A user without an entry in the user database gets an empty
    // folder, the same as the root.
    if (home == nullptr || *home == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : "";
    }
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    // The loop above leaves a lone "/"; kept, it would make "//.config/tavelin".
    if (folder == "/") folder.clear();
    return SystemNameToCp949(folder);
}

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME holds only an absolute path; a relative one counts as unset.
    if (config != nullptr && config[0] == '/') return SystemNameToCp949(config) + "/tavelin";
    return HomeFolder() + "/.config/tavelin";
}

}  // namespace tavelin
