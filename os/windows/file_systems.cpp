#include "os/file_systems.h"

#include <string>

#include "os/windows/windows_api.h"
#include "text/marked_text.h"

namespace tavelin {

bool HasWindowsNameRules(const std::string&) { return true; }

const char* const kAlwaysFlushedDrives =
    N_("(on removable drives, as USB\n                    sticks are, this is always done)");

FolderFileSystem FileSystemOf(const std::string& folder) {
    // The volume is found from the path alone, so a folder a run has yet to make has one too.
    wchar_t volume[MAX_PATH + 1] = {};
    // A copy is read back through a duplicate of its writing descriptor (see NewFile).
    if (!GetVolumePathNameW(WideName(folder).c_str(), volume, MAX_PATH)) {
        return {true, false, false, true};
    }
    // GetDriveTypeW takes a long root ("\\?\E:\") for a fixed drive's: ask by its plain root.
    std::wstring root = volume;
    if (root.starts_with(LR"(\\?\UNC\)")) {
        root = LR"(\\)" + root.substr(8);
    } else if (root.starts_with(LR"(\\?\)")) {
        root = root.substr(4);
    }
    return {true, GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE, false, true};
}

}  // namespace tavelin
