#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

bool CopyWithReadWrite(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            return false;
        }
    }
}

// The kernel copies without the data passing through the program where it can.
bool CopyContent(int from, int to, off_t size) {
    off_t left = size;
    while (left > 0) {
        const ssize_t n =
            copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(left), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            return CopyWithReadWrite(from, to);
        }
        if (n < 0) return false;
        if (n == 0) break;  // the file shrank meanwhile: take what follows by reading
        left -= n;
    }
    return CopyWithReadWrite(from, to);  // whatever grew past the size seen at the start
}

}  // namespace

bool CopyFileExclusive(const std::string& source, const std::string& target) {
    return CopyFileExclusive(source, target, {}, 0);
}

bool CopyFileExclusive(const std::string& source, const std::string& target, std::string_view head,
                       std::uint64_t replaced) {
    UniqueFd from(open(Cp949ToSystemName(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) return false;
    struct stat st {};
    if (fstat(from.get(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }

    const std::string target_name = Cp949ToSystemName(target);
    UniqueFd to(
        open(target_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (to.get() < 0) return false;

    const auto skipped = static_cast<off_t>(std::min<std::uint64_t>(replaced, st.st_size));
    const timespec times[2] = {st.st_atim, st.st_mtim};
    const bool copied =
        WriteAll(to.get(), head) && lseek(from.get(), skipped, SEEK_SET) == skipped &&
        CopyContent(from.get(), to.get(), st.st_size - skipped) &&
        fchmod(to.get(), st.st_mode & 0777) == 0 && futimens(to.get(), times) == 0 && to.Close();
    if (!copied) {
        const int saved = errno;
        unlink(target_name.c_str());
        errno = saved;
    }
    return copied;
}

bool ClearReadOnly(const std::string& path) {
    const std::optional<unsigned> permissions = FilePermissions(path);
    return permissions && SetFilePermissions(path, *permissions | S_IWUSR);
}

bool CreateFolder(const std::string& path) {
    return mkdir(Cp949ToSystemName(path).c_str(), 0777) == 0;
}

std::optional<unsigned> FilePermissions(const std::string& path) {
    struct stat st {};
    if (stat(Cp949ToSystemName(path).c_str(), &st) != 0) return std::nullopt;
    return st.st_mode & 0777;
}

bool SetFilePermissions(const std::string& path, unsigned permissions) {
    return chmod(Cp949ToSystemName(path).c_str(), permissions & 0777) == 0;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat st {};
    if (stat(Cp949ToSystemName(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace tavelin
