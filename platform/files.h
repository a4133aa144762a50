// File operations on CP949 paths. Each sets errno when it fails.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

inline constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// A listed file, open for reading only.
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // A folder fails with EISDIR.
    bool Open(const std::string& path);
    int fd() const { return fd_; }
    const struct stat& status() const { return status_; }
    bool IsRegular() const { return S_ISREG(status_.st_mode); }

    // Up to length bytes from offset; fewer at the end of the file.
    std::optional<std::string> Read(std::uint64_t offset, std::size_t length) const;

  private:
    int fd_ = -1;
    struct stat status_ {};
};

// The parts a copy is made of: head, the source's bytes from `from` up to `to` (or its end),
// tail.
struct CopyLayout {
    std::string_view head;
    std::uint64_t from = 0;
    std::uint64_t to = kToTheEnd;
    std::string_view tail;
};

// Writes the copy of source to a new file target, never touching an existing one; the copy
// appears under its name only when whole. It keeps the source's permission bits and
// modification time where the file system can hold them, and is writable by its owner.
bool WriteCopy(const SourceFile& source, const std::string& target, const CopyLayout& layout);

// Whether anything (a file, a folder, a dangling link) has this name.
bool PathExists(const std::string& path);

// Creates the last level of path (mode 0777 under the umask).
bool CreateFolder(const std::string& path);

}  // namespace tavelin
