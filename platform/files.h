// File operations on CP949 paths. Each sets errno when it fails.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

class HeldFolder;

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
    bool Open(const std::string& path, bool follow_link = true);
    int fd() const { return fd_; }
    const FileStatus& status() const { return status_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }

    // Whether the file is still as it was opened: its size, modification and status-change
    // times (on Windows its size and last-write time). False also when that cannot be told
    // (errno set; 0 when it changed).
    bool Unchanged() const;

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

// What a copy is made of, in order: pieces, each some bytes of the copy's own followed by a
// range of the source's bytes. It owns its bytes, so it may outlive whatever made it.
class CopyLayout {
  public:
    struct Piece {
        std::size_t own = 0;     // the next `own` bytes of own_bytes() come first
        std::uint64_t from = 0;  // then the source's bytes [from, to)
        std::uint64_t to = 0;    // kToTheEnd: to the end of the source, which must hold at
                                 // least the size it had when it was opened
    };

    // The source as it is, to its end.
    static CopyLayout WholeSource();

    void Add(std::string_view bytes);
    void AddSource(std::uint64_t from, std::uint64_t to);

    const std::string& own_bytes() const { return own_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

  private:
    std::string own_;
    std::vector<Piece> pieces_;
};

enum class CopyResult {
    kCopied,
    kFailed,          // errno set
    kSourceChanged,   // the source changed while it was copied (its size, its times)
    kCheckFailed,     // the check of the finished copy said no
    kFolderReplaced,  // the folder's path came to name another folder during the run
};

// What a look at a finished copy found.
enum class CheckResult {
    kPassed,
    kFailed,   // the copy is not as it should be
    kUnread,   // it could not be read (errno set)
};
// Looks at a finished copy, through a descriptor open for reading, before it gets its name.
using CopyCheck = std::function<CheckResult(int fd)>;

// Writes the copy of source to a new file named name (CP949) in folder, never touching an
// existing one; the copy appears under its name only when every planned byte arrived, and only
// while the folder is still in its place (see HeldFolder). It keeps the source's modification
// time and permission bits (writable by its owner, less the umask) where the file system can
// hold them. flush: the copy is on the device before it gets its name. A copy that check turns
// down is dropped; one it could not read fails; so does one whose source changed meanwhile.
CopyResult WriteCopy(const SourceFile& source, const HeldFolder& folder, const std::string& name,
                     const CopyLayout& layout = CopyLayout::WholeSource(), bool flush = false,
                     const CopyCheck& check = {});

// The mode a copy of a file with this mode gets: its permission bits and owner write, less
// the process's umask.
mode_t CopyMode(mode_t source_mode);

// The process's umask, read without changing it.
mode_t ProcessUmask();

// Writes what the file system holds of folder's files and entries to its device.
bool FlushFolder(const HeldFolder& folder);

// Whether anything (a file, a folder, a dangling link) has this name.
bool PathExists(const std::string& path);

// Creates the last level of path (mode 0777 under the umask).
bool CreateFolder(const std::string& path);

}  // namespace tavelin
