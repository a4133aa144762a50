#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "platform/new_file.h"
#include "platform/unique_fd.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

// Reads from the current position; a pipe or a device has no other.
bool CopyWithReadWrite(int from, int to, std::uint64_t length) {
    std::vector<char> buffer(kCopyBlock);
    while (length > 0) {
        const ssize_t n = read(from, buffer.data(), std::min<std::uint64_t>(buffer.size(), length));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            return false;
        }
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

// The kernel copies without the data passing through the program where it can. Stops early
// at the end of the source.
bool CopyRange(int from, int to, std::uint64_t offset, std::uint64_t length) {
    auto position = static_cast<off_t>(offset);
    while (length > 0) {
        const std::size_t chunk = std::min<std::uint64_t>(length, 1u << 30);
        const ssize_t n = copy_file_range(from, &position, to, nullptr, chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == ESPIPE)) {
            if (lseek(from, position, SEEK_SET) != position && position != 0) return false;
            return CopyWithReadWrite(from, to, length);
        }
        if (n < 0) return false;
        if (n == 0) return true;
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    return start == 0 ? "." : path.substr(0, start - 1);
}

}  // namespace

SourceFile::~SourceFile() {
    if (fd_ >= 0) close(fd_);
}

bool SourceFile::Open(const std::string& path) {
    fd_ = open(Cp949ToSystemName(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (fstat(fd_, &status_) != 0) return false;
    if (S_ISDIR(status_.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return true;
}

std::optional<std::string> SourceFile::Read(std::uint64_t offset, std::size_t length) const {
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool WriteCopy(const SourceFile& source, const std::string& target, const CopyLayout& layout) {
    NewFile copy;
    if (!copy.Create(FolderOf(target))) return false;
    const std::uint64_t length = layout.to > layout.from ? layout.to - layout.from : 0;
    if (!WriteAll(copy.fd(), layout.head) ||
        !CopyRange(source.fd(), copy.fd(), layout.from, length) ||
        !WriteAll(copy.fd(), layout.tail)) {
        return false;
    }
    const struct stat& st = source.status();
    copy.KeepModeAndTimes((st.st_mode & 0777) | S_IWUSR, st.st_atim, st.st_mtim);
    return copy.Publish(target);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return lstat(Cp949ToSystemName(path).c_str(), &st) == 0;
}

bool CreateFolder(const std::string& path) {
    return mkdir(Cp949ToSystemName(path).c_str(), 0777) == 0;
}

}  // namespace tavelin
