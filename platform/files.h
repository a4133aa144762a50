// File operations on CP949 paths. Each sets errno when it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// Copies source to a new file target; an existing target is never touched. The copy keeps
// the source's permission bits and modification time. After a failure no part of the target
// is left behind. A source that is a folder fails with EISDIR.
bool CopyFileExclusive(const std::string& source, const std::string& target);

// The same, with head written in place of the source's first `replaced` bytes.
bool CopyFileExclusive(const std::string& source, const std::string& target, std::string_view head,
                       std::uint64_t replaced);

// A file is read-only when its owner lacks write permission; this gives it back (u+w).
bool ClearReadOnly(const std::string& path);

// Creates the last level of path (mode 0777 under the umask).
bool CreateFolder(const std::string& path);

// A file's permission bits (0777), or nothing; and setting them.
std::optional<unsigned> FilePermissions(const std::string& path);
bool SetFilePermissions(const std::string& path, unsigned permissions);

// The size of a regular file, or nothing.
std::optional<std::uint64_t> FileSize(const std::string& path);

}  // namespace tavelin
