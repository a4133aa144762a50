// Whole-file reads and writes on CP949 paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// The file's bytes, or nullopt when it cannot be opened or read (a folder, no access).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes content to a new file beside path and renames it over path, so that path holds
// either its old bytes or all the new ones, never a part. An existing file's permission
// bits are kept. False when anything fails; the old file is then untouched.
bool ReplaceFile(const std::string& path, std::string_view content);

// Makes the folders that path's parent needs (mode 0700: they hold the user's own files).
bool CreateParentFolders(const std::string& path);

}  // namespace tavelin
