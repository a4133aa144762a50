#include "os/file_patterns.h"

#include <shlwapi.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "os/windows/windows_api.h"
#include "text/cp949.h"
#include "text/paths.h"

namespace tavelin {
namespace {

// As Windows compares names: each character by the system's table of capitals, as NTFS and
// FAT match names (of one length: no character becomes two).
std::u16string Capitals(std::wstring_view text) {
    std::wstring capitals(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    if (text.empty() || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size,
                                      capitals.data(), size, nullptr, nullptr, 0) != size) {
        capitals = text;
    }
    return std::u16string(capitals.begin(), capitals.end());
}

// Explorer's order: case aside, digits as numbers; names it takes for the same, by their
// units.
bool ExplorerOrder(const std::wstring& a, const std::wstring& b) {
    const int order = StrCmpLogicalW(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

Error NothingMatches() { return Error{ENOENT, Error::Stage::kSource, {}}; }

}  // namespace

std::optional<Result<std::vector<std::string>>> ExpandWildcards(const std::string& argument) {
    const std::size_t name_start = FileNameStart(argument);
    const std::string_view pattern = std::string_view(argument).substr(name_start);
    // "*" and "?" are below every trail byte of CP949 and in no carrier, and Windows names
    // hold neither: a name that holds one is a pattern.
    if (pattern.find_first_of("*?") == std::string_view::npos) return std::nullopt;
    const std::string folder = argument.substr(0, name_start);  // with its separator
    const std::u16string wide_pattern = Cp949ToUtf16(pattern);
    const std::u16string wanted = Capitals(std::wstring(wide_pattern.begin(), wide_pattern.end()));

    // Every entry, matched here: the file system would match the pattern against short 8.3
    // names too ("*.mp3" finding 노래.mp3x by its NORAE~1.MP3), and by DOS's rules.
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        FindFirstFileExW(WideName(folder + "*").c_str(), FindExInfoBasic, &entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_NO_MORE_FILES || error == ERROR_INVALID_NAME) {
            return Result<std::vector<std::string>>(NothingMatches());
        }
        FailWithLastError();
        return Result<std::vector<std::string>>(SystemError(Error::Stage::kSource));
    }
    std::vector<std::wstring> names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (WildcardMatches(wanted, Capitals(name))) names.emplace_back(name);
    } while (FindNextFileW(search, &entry));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        SetLastError(error);
        FailWithLastError();
        return Result<std::vector<std::string>>(SystemError(Error::Stage::kSource));
    }
    if (names.empty()) return Result<std::vector<std::string>>(NothingMatches());
    std::ranges::sort(names, ExplorerOrder);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::wstring& name : names) paths.push_back(folder + NameFromWide(name));
    return Result<std::vector<std::string>>(std::move(paths));
}

}  // namespace tavelin
