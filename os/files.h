// The files a run reads, on CP949 paths. A call that gives no Status sets errno when it fails.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_stamps.h"
#include "os/result.h"

namespace tavelin {

#ifdef _WIN32
using FileStatus = struct _stat64;  // 64-bit sizes
#else
using FileStatus = struct stat;
#endif

inline constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// Reads up to length bytes at offset into out, fewer only at the end of the file; nothing on
// an error (errno set).
std::optional<std::size_t> ReadAt(int fd, std::uint64_t offset, char* out, std::size_t length);

// A listed file, open for reading only.
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // A regular file only: a folder fails with EISDIR, a pipe, socket or device with ENODEV.
    // follow_link false: a link in its place fails with ELOOP. (Windows follows it: a link to
    // a file there takes a privilege or the developer mode to make.)
    Status Open(const std::string& path, bool follow_link = true);
    int fd() const { return fd_; }
    const FileStatus& status() const { return status_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }
    // Its size and modification time as it was opened.
    FileStamp stamp() const;
    // Whether other, open too, is this very file (a link to it, or the same path).
    bool IsSameFileAs(const SourceFile& other) const;

    // Whether the file is still as it was opened: its size, modification and status-change
    // times (on Windows its size and last-write time); kErrorSourceChanged when not.
    Status Unchanged() const;

    // Up to length bytes from offset; fewer at the end of the file.
    std::optional<std::string> Read(std::uint64_t offset, std::size_t length) const;
    // The same into a buffer kept for the next read (see Room); the bytes are valid until then.
    std::optional<std::string_view> Read(std::uint64_t offset, std::size_t length,
                                         std::string& buffer) const;

  private:
    int fd_ = -1;
    FileStatus status_{};
#ifdef _WIN32
    std::uint64_t last_write_ = 0;  // FILETIME, as status_ holds whole seconds only
#endif
};

// Writes all of bytes to fd at offset, leaving its position; false on an error (errno set).
bool WriteAt(int fd, std::uint64_t offset, std::string_view bytes);

// Waits until what was written to fd is on its device.
bool FlushFile(int fd);

// The process's umask, read without changing it.
mode_t ProcessUmask();

// The size of the file open at fd; nothing on a failure (errno set).
std::optional<std::uint64_t> FileSizeOf(int fd);

// Whether anything (a file, a folder, a dangling link) has this name.
bool PathExists(const std::string& path);

// Creates the last level of path (mode 0777 under the umask).
bool CreateFolder(const std::string& path);

// path (CP949) as a whole path: a relative one from the current folder.
std::string WholePath(const std::string& path);
// Deletes the file at path (a link itself, not what it leads to); false on an error (errno
// set).
bool RemoveFile(const std::string& path);
// Deletes the folder at path if it is empty; false when it is not, or on an error (errno set).
bool RemoveEmptyFolder(const std::string& path);

}  // namespace tavelin
