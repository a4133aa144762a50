#include "platform/file_systems.h"

#include "platform/windows_api.h"

namespace tavelin {

bool HasWindowsNameRules(const std::string&) { return true; }

FolderFileSystem FileSystemOf(const std::string& folder) {
    // The volume is found from the path alone, so a folder a run has yet to make has one too.
    wchar_t volume[MAX_PATH + 1] = {};
    const bool removable = GetVolumePathNameW(WideName(folder).c_str(), volume, MAX_PATH) &&
                           GetDriveTypeW(volume) == DRIVE_REMOVABLE;
    return {true, removable};
}

}  // namespace tavelin
