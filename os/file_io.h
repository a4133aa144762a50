// Whole-file reads and writes on CP949 paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "os/result.h"

namespace tavelin {

// The bytes of a regular file of at most max_size bytes, or why not (EISDIR for a folder,
// ENODEV for a pipe or device, EFBIG when larger).
Result<std::string> ReadWholeFile(const std::string& path,
                                  std::size_t max_size = std::size_t{16} << 20);

// Writes content to a new file beside path and renames it over path, so that path holds
// either its old bytes or all the new ones, never a part. An existing file's permission
// bits are kept. False when anything fails; the old file is then untouched.
bool ReplaceFile(const std::string& path, std::string_view content);

// Makes the folders that path's parent needs (mode 0700: they hold the user's own files).
bool CreateParentFolders(const std::string& path);

}  // namespace tavelin
