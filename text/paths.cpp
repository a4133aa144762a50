/*
 * Splits CP949 paths at their separators as plain text, without asking the file system; views
 * returned point into the caller's path, which must outlive them.
 */
#include "text/paths.h"

#include "text/cp949.h"

namespace tavelin {

std::size_t FileNameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < path.size(); pos += Cp949CharLength(path, pos)) {
        if (IsPathSeparator(path[pos])) start = pos + 1;
    }
    return start;
}

std::string_view WithoutTrailingSeparators(std::string_view path) {
    const auto is_root = [](std::string_view p) {
        return p.size() == 1 || (kPathSeparator == '\\' && p.size() == 3 && p[1] == ':');
    };
    // Looking at the last byte alone is enough, as no CP949 trail byte is "/" or "\\". "a//"
    // becomes "a", and "//" stops at "/".
    while (!path.empty() && IsPathSeparator(path.back()) && !is_root(path)) {
        path.remove_suffix(1);
    }
    return path;
}

std::vector<std::string_view> PathNames(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    for (std::size_t pos = 0;; pos += Cp949CharLength(path, pos)) {
        // The end of the path passes this test like a separator, so the last name is taken too:
        // "a//./b" gives "a" and "b".
        if (pos < path.size() && !IsPathSeparator(path[pos])) continue;
        const std::string_view name = path.substr(start, pos - start);
        if (!name.empty() && name != ".") names.push_back(name);
        if (pos >= path.size()) return names;
        start = pos + 1;
    }
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t start = FileNameStart(path);
    if (start == 0) return ".";
    // For "/a" the part kept is "/", which stays whole as a root.
    return std::string(WithoutTrailingSeparators(path.substr(0, start)));
}

}  // namespace tavelin
