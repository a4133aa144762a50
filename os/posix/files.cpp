/*
 * Reads, writes and examines files through POSIX calls. SourceFile::Open records the status of the
 * descriptor it opened, and its size, stamp and later comparisons rest on that record rather than
 * on the path, which may come to name another file. ReadAt and WriteAt pass an offset with each
 * call, so the descriptor's own position plays no part.
 */
#include "os/files.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <vector>

#include "os/unique_fd.h"
#include "text/utf8.h"

namespace tavelin {
SourceFile::~SourceFile() {
    if (fd_ >= 0) close(fd_);
}

Status SourceFile::Open(const std::string& path, bool follow_link) {
    // Not waiting to open a pipe that no program writes to: only regular files are read.
    fd_ = open(Cp949ToSystemName(path).c_str(),
               O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
    // A file refused here or below leaves its descriptor in fd_, for the destructor to close.
    if (fd_ < 0 || fstat(fd_, &status_) != 0) return SystemError(Error::Stage::kSource);
    if (S_ISDIR(status_.st_mode)) return Error{EISDIR, Error::Stage::kSource, {}};
    // A pipe, socket or device: nothing to copy, and a read could wait or go on for ever.
    if (!S_ISREG(status_.st_mode)) return Error{ENODEV, Error::Stage::kSource, {}};
    return {};
}

namespace {

FileStamp StampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

FileStamp SourceFile::stamp() const { return StampOf(status_); }

bool SourceFile::IsSameFileAs(const SourceFile& other) const {
    // Both are needed: inode numbers are unique only within one device.
    return status_.st_dev == other.status_.st_dev && status_.st_ino == other.status_.st_ino;
}

std::optional<FileStamp> StampAt(const std::string& path) {
    struct stat st {};
    if (stat(Cp949ToSystemName(path).c_str(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        // stat succeeded and so left no errno of its own; these are the codes Open gives for the
        // same cases.
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return std::nullopt;
    }
    return StampOf(st);
}

// Compares to the nanosecond, without the window of SameTime, as both readings come from one open
// file. The status-change time catches a rewrite whose modification time was set back; it also
// moves on a mere chmod, which therefore counts as a change.
Status SourceFile::Unchanged() const {
    struct stat now {};
    if (fstat(fd_, &now) != 0) return SystemError(Error::Stage::kSource);
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (now.st_size == status_.st_size && same(now.st_mtim, status_.st_mtim) &&
        same(now.st_ctim, status_.st_ctim)) {
        return {};
    }
    return Error{kErrorSourceChanged, Error::Stage::kCopy, {}};
}

// pread may give less than asked before the end, so only 0 bytes ends the loop early. Asked for
// 100 bytes with 60 left, it reads 60, then 0, and returns 60; an offset past the end returns 0,
// not an error.
std::optional<std::size_t> ReadAt(int fd, std::uint64_t offset, char* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAt(int fd, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // no progress, and no error said
        if (n <= 0) return false;
        // After a partial write the rest follows on: 10 bytes at offset 100 of which 4 were
        // written leave 6 for offset 104.
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool FlushFile(int fd) { return fsync(fd) == 0; }

mode_t ProcessUmask() {
    // Setting the umask to read it would race with other threads creating files: the kernel
    // tells it in the process's status.
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // The value is octal, and stoul skips the blank before it: "0022" gives 022.
            if (line.starts_with("Umask:"))
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
        // Reached only where the status has no such line. umask tells the old value only by
        // setting a new one, so it is put back at once.
        const mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

std::optional<std::uint64_t> FileSizeOf(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a dangling one counts as existing.
    return lstat(Cp949ToSystemName(path).c_str(), &st) == 0;
}

bool CreateFolder(const std::string& path) {
    return mkdir(Cp949ToSystemName(path).c_str(), 0777) == 0;
}

std::string WholePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::string folder(PATH_MAX, '\0');
    // Where the current folder cannot be told, the path is returned still relative.
    if (getcwd(folder.data(), folder.size()) == nullptr) return path;
    // Cuts the buffer at the terminating zero; the filler after it would otherwise become part of
    // the path.
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    std::string rest = path;
    while (rest.starts_with("./")) rest.erase(0, 2);
    // In /music, "./a.mp3" gives "/music/a.mp3" and "." gives "/music". A ".." is left in the path
    // as it is.
    if (rest == ".") rest.clear();
    const std::string whole = SystemNameToCp949(folder);
    if (rest.empty()) return whole;
    return whole.ends_with('/') ? whole + rest : whole + '/' + rest;
}

bool RemoveFile(const std::string& path) { return unlink(Cp949ToSystemName(path).c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) {
    return rmdir(Cp949ToSystemName(path).c_str()) == 0;
}

}  // namespace tavelin
