#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {

std::size_t FileNameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < path.size(); pos += Cp949CharLength(path, pos)) {
        if (path[pos] == kPathSeparator) start = pos + 1;
    }
    return start;
}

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
    if (home == nullptr || *home == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : "";
    }
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    if (folder == "/") folder.clear();
    return SystemNameToCp949(folder);
}

}  // namespace tavelin
