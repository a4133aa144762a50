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
// bits are kept. False when anything fails; the old file is then untouched. flush: the new
// bytes are on the device before they take the old ones' place.
bool ReplaceFile(const std::string& path, std::string_view content, bool flush = true);

// A file that lines are added to at its end, each in one write, so that a process that is
// killed leaves every line it wrote whole but perhaps the last.
class AppendingFile {
  public:
    AppendingFile() = default;
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // The file at path (CP949), made when missing (hidden, on Windows); false on an error
    // (errno set).
    bool Open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    bool Append(std::string_view bytes);

  private:
    int fd_ = -1;
};

// Hides the file at path from a folder's usual view where a name's leading "." does not
// (Windows); nothing where it does.
void HideFile(const std::string& path);

// Makes the folders that path's parent needs (mode 0700: they hold the user's own files).
bool CreateParentFolders(const std::string& path);

}  // namespace tavelin
