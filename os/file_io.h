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
// killed leaves every line it wrote whole but perhaps the last. Two processes that append to
// one file at once overwrite each other's lines on some file systems (fusefat): a process
// that has it alone (see alone()) is the one that appends.
class AppendingFile {
  public:
    AppendingFile() = default;
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // The file at path (CP949), made when missing (hidden, on Windows), had alone where no
    // other process has it; false on an error (errno set).
    bool Open(const std::string& path);
    // The same, waiting until no other process has it: the file at path once it is had, the
    // one that replaced it meanwhile, if one did.
    bool OpenAlone(const std::string& path);
    // No other process appends to it while this one has it open.
    bool alone() const { return alone_; }
    bool Append(std::string_view bytes);
    // To be called before the file at its path is replaced (see ReplaceFile): on Windows an
    // open file is not replaced, and it is closed; elsewhere it is kept, and had, until then.
    void BeforeReplace();

  private:
    int fd_ = -1;
    bool alone_ = false;
};

// Hides the file at path from a folder's usual view where a name's leading "." does not
// (Windows); nothing where it does.
void HideFile(const std::string& path);

// Makes the folders that path's parent needs (mode 0700: they hold the user's own files).
bool CreateParentFolders(const std::string& path);

}  // namespace tavelin
