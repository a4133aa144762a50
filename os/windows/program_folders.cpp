/*
 * Finds the program's, the user's and the settings folder, converting each wide answer to CP949.
 */
#include "text/paths.h"

#include <vector>

#include "os/windows/windows_api.h"
#include "os/program_folders.h"

namespace tavelin {
namespace {

// An environment variable as a CP949 path without a trailing separator; "" when unset.
std::string FolderFromEnvironment(const wchar_t* name) {
    // 32767 characters is the longest value Windows allows, plus the final null.
    std::vector<wchar_t> value(32768);
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size()) return {};
    std::string folder = NameFromWide(std::wstring_view(value.data(), length));
    while (folder.size() > 3 && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    std::vector<wchar_t> name(32768);
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A cut-off name reports the full buffer size, so that counts as failure too.
    if (length == 0 || length >= name.size()) return ".";
    const std::string path = NameFromWide(std::wstring_view(name.data(), length));
    // The 1 drops the separator: in "C:\app\t.exe" the name starts at 7, leaving the six
    // characters "C:\app".
    return path.substr(0, FileNameStart(path) - 1);
}

std::string HomeFolder() { return FolderFromEnvironment(L"USERPROFILE"); }

std::string UserConfigFolder() {
    std::string folder = FolderFromEnvironment(L"APPDATA");
    if (folder.empty()) folder = HomeFolder() + "\\AppData\\Roaming";
    return folder + "\\Tavelin";
}

}  // namespace tavelin
