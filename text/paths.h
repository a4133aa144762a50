// Paths as text: CP949, parts between separators, without a trailing separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Windows takes "/" between a path's parts as well as its own "\\".
constexpr bool IsPathSeparator(char c) {
    return c == kPathSeparator || (kPathSeparator == '\\' && c == '/');
}

// Where the last part of a CP949 path starts: after its last separator, searched character
// by character so that no trail byte counts; 0 when it has none.
std::size_t FileNameStart(std::string_view path);

// The path without the separators at its end ("가요/" as Tab completion writes it names the
// folder 가요); a root ("/", "C:\\") keeps its own.
std::string_view WithoutTrailingSeparators(std::string_view path);

// The names between a CP949 path's separators, searched character by character as
// FileNameStart does, without the empty ones and "." (".." is a name like any other here).
std::vector<std::string_view> PathNames(std::string_view path);

// The folder a CP949 path names its last part in, without separators at its end; "." when
// the path has none before its last part.
std::string FolderOfPath(std::string_view path);

}  // namespace tavelin
