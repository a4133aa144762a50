/*
 * Holds folders open by descriptor and looks names up relative to it, so a folder that is moved,
 * or a path replaced above it, cannot redirect a lookup. Open starts from a path and follows
 * links; OpenChild goes one level down from its parent's descriptor and refuses a link. Both read
 * device and inode from the descriptor just opened, and InPlace later compares them with what the
 * path leads to.
 */
#include "copy/held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// An empty path stands for the root: the system calls would refuse an empty string with ENOENT.
std::string FolderSystemName(const std::string& path) {
    return path.empty() ? std::string(1, kPathSeparator) : Cp949ToSystemName(path);
}

// An inode number is unique only within its device, so both must match.
bool SameFolder(const struct stat& st, std::uint64_t device, std::uint64_t file) {
    return S_ISDIR(st.st_mode) && st.st_dev == device && st.st_ino == file;
}

// What the folder open at fd is; fd is closed when that cannot be told (errno set).
bool LookAtOpened(int fd, struct stat& st) {
    if (fstat(fd, &st) == 0) return true;
    // close may overwrite errno, which the callers turn into their error.
    const int error = errno;
    close(fd);
    errno = error;
    return false;
}

}  // namespace

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) close(fd_);
}

Result<std::shared_ptr<const HeldFolder>> HeldFolder::Open(const std::string& path, bool make) {
    const std::string name = FolderSystemName(path);
    // A name already there is no failure yet: if it is a file, O_DIRECTORY makes the open below
    // fail.
    const bool made = make && mkdir(name.c_str(), 0777) == 0;
    if (make && !made && errno != EEXIST) return SystemError(Error::Stage::kCopy);
    const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || !LookAtOpened(fd, st)) return SystemError(Error::Stage::kCopy);
    return std::shared_ptr<const HeldFolder>(
        new HeldFolder(path, fd, st.st_dev, st.st_ino, nullptr, {}, made));
}

Result<std::shared_ptr<const HeldFolder>> HeldFolder::OpenChild(
    std::shared_ptr<const HeldFolder> parent, const std::string& name) {
    std::string system_name = Cp949ToSystemName(name);
    const bool made = mkdirat(parent->fd(), system_name.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) return SystemError(Error::Stage::kCopy);
    const int fd =
        openat(parent->fd(), system_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // With O_DIRECTORY and O_NOFOLLOW together a link may be reported as ENOTDIR, just as a plain
    // file is, so a second look tells them apart.
    if (fd < 0 && errno == ENOTDIR &&
        fstatat(parent->fd(), system_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode)) {
        errno = ELOOP;  // what O_NOFOLLOW alone says of a link
    }
    if (fd < 0 || !LookAtOpened(fd, st)) return SystemError(Error::Stage::kCopy);
    // Taken before parent is moved from below.
    std::string path = parent->PathOf(name);
    return std::shared_ptr<const HeldFolder>(new HeldFolder(std::move(path), fd, st.st_dev,
                                                            st.st_ino, std::move(parent),
                                                            std::move(system_name), made));
}

// One look at the whole path: a folder above it that was moved, or replaced by a link to
// another, leads the path elsewhere too.
bool HeldFolder::InPlace() const {
    struct stat st {};
    return stat(FolderSystemName(path_).c_str(), &st) == 0 && SameFolder(st, device_, file_);
}

std::optional<FileStamp> HeldFolder::StampOf(const std::string& name) const {
    struct stat st {};
    // A link is not followed, so it has no stamp, even when it leads to a regular file.
    if (fstatat(fd_, Cp949ToSystemName(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // Nanoseconds since the epoch: 5 s and 20 ns give 5'000'000'020.
    return FileStamp{
        static_cast<std::uint64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool HeldFolder::Holds(const std::string& name) const {
    struct stat st {};
    return fstatat(fd_, Cp949ToSystemName(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace tavelin
