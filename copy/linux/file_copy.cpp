#include "copy/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "copy/copy.h"
#include "copy/held_folder.h"
#include "os/unique_fd.h"

namespace tavelin {
namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

// Reads from the current position; a pipe or a device has no other. Returns the bytes
// copied, fewer than length at the end of the source; nothing on an error (errno set).
std::optional<std::uint64_t> CopyWithReadWrite(int from, int to, std::uint64_t length) {
    std::vector<char> buffer(kCopyBlock);
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t n =
            read(from, buffer.data(), std::min<std::uint64_t>(buffer.size(), length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            return std::nullopt;
        }
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

// File systems that copy_file_range has copy on the server: NFS, SMB.
bool CopiesOnTheServer(int fd) {
    constexpr long kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42;
    struct statfs system {};
    if (fstatfs(fd, &system) != 0) return true;  // unknown: the general road
    const auto type = static_cast<long>(system.f_type);
    return type == kNfs || type == kSmb || type == static_cast<long>(kCifs) ||
           type == static_cast<long>(kSmb2);
}

// Bytes moved to another offset within a block can share no extent with the source, and
// copy_file_range then splices them through a pipe of 64 KiB, which ext4 writes a page at a
// time: half as fast as cp (measured). Through a pipe of kMovedPipe bytes the kernel writes
// large runs and keeps pace with cp. Sets refused, having written nothing, where such a pipe
// cannot be had or the system refuses the splice, so that the general road takes over.
std::optional<std::uint64_t> SpliceMoved(int from, int to, off_t& position, std::uint64_t length,
                                         bool& refused) {
    constexpr int kMovedPipe = 1 << 20;
    refused = true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const UniqueFd read_end(ends[0]), write_end(ends[1]);
    const int pipe_size = fcntl(ends[1], F_SETPIPE_SZ, kMovedPipe);
    if (pipe_size < kMovedPipe) return std::nullopt;
    std::uint64_t done = 0;
    while (done < length) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - done, static_cast<std::uint64_t>(pipe_size)));
        const ssize_t in = splice(from, &position, ends[1], nullptr, chunk, SPLICE_F_MOVE);
        if (in < 0 && errno == EINTR) continue;
        if (in < 0) return std::nullopt;
        if (in == 0) break;
        for (auto left = static_cast<std::size_t>(in); left > 0;) {
            const ssize_t out = splice(ends[0], nullptr, to, nullptr, left, SPLICE_F_MOVE);
            if (out < 0 && errno == EINTR) continue;
            if (out < 0 && done == 0 && left == static_cast<std::size_t>(in)) return std::nullopt;
            refused = false;
            if (out == 0) errno = EIO;
            if (out <= 0) return std::nullopt;
            left -= static_cast<std::size_t>(out);
        }
        done += static_cast<std::uint64_t>(in);
    }
    refused = false;
    return done;
}

}  // namespace

// The kernel copies without the data passing through the program where it can.
std::optional<std::uint64_t> CopyRange(int from, int to, std::uint64_t offset, std::uint64_t length,
                                       std::uint64_t at) {
    auto position = static_cast<off_t>(offset);
    constexpr std::uint64_t kBlock = 4096;
    if ((offset - at) % kBlock != 0 && !CopiesOnTheServer(to)) {
        bool refused = false;
        const std::optional<std::uint64_t> moved = SpliceMoved(from, to, position, length, refused);
        if (!refused) return moved;
        position = static_cast<off_t>(offset);
    }
    std::uint64_t done = 0;
    while (done < length) {
        const std::size_t chunk = std::min<std::uint64_t>(length - done, 1u << 30);
        const ssize_t n = copy_file_range(from, &position, to, nullptr, chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == ESPIPE)) {
            if (lseek(from, position, SEEK_SET) != position && position != 0) return std::nullopt;
            const auto rest = CopyWithReadWrite(from, to, length - done);
            if (!rest) return std::nullopt;
            return done + *rest;
        }
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

mode_t CopyMode(mode_t source_mode) { return ((source_mode & 0777) | S_IWUSR) & ~ProcessUmask(); }

Status FlushFolder(const HeldFolder& folder) {
    // The entries through the folder itself; what else the file system holds through syncfs.
    const Status entries = fsync(folder.fd()) == 0 || errno == EINVAL
                               ? Status()
                               : Status(SystemError(Error::Stage::kCopy));
    if (syncfs(folder.fd()) != 0) return SystemError(Error::Stage::kCopy);
    return entries;
}

}  // namespace tavelin
