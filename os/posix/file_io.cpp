/*
 * Writes files either whole or by appending. ReplaceFile fills a temporary file and renames it
 * over the target, so a reader finds the old content or the new, not a part. AppendingFile holds a
 * descriptor together with a lock on it, and closing the one gives up the other.
 */
#include "os/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/files.h"
#include "os/unique_fd.h"
#include "text/utf8.h"

namespace tavelin {

bool ReplaceFile(const std::string& path, std::string_view content, bool flush) {
    const std::string target = Cp949ToSystemName(path);
    // Beside the target, as rename cannot cross file systems. mkostemp writes the real name over
    // the X's, for rename and unlink below.
    std::string temp_name = target + ".XXXXXX";
    UniqueFd temp(mkostemp(temp_name.data(), O_CLOEXEC));
    if (temp.get() < 0) return false;

    struct stat old {};
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
        // mkostemp creates the file as 0600, so the replaced file's mode is carried over; a new
        // file gets the usual one, 0644 under umask 022.
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~ProcessUmask();
    }
    // A file system without permission bits (FAT through FUSE) has none to give.
    const bool moded =
        fchmod(temp.get(), mode) == 0 || errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP;
    // Flushed before the rename, so that after a crash the name does not lead to content that
    // never reached the disk.
    const bool written = WriteAll(temp.get(), content) && moded &&
                         (!flush || fsync(temp.get()) == 0) && temp.Close();
    if (!written || rename(temp_name.c_str(), target.c_str()) != 0) {
        unlink(temp_name.c_str());
        return false;
    }
    return true;
}

AppendingFile::~AppendingFile() {
    if (fd_ >= 0) close(fd_);
}

bool AppendingFile::Open(const std::string& path) {
    if (fd_ >= 0) close(fd_);
    fd_ = open(Cp949ToSystemName(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    // A file system that has no locks (a server's, say) has it alone as far as can be known.
    alone_ = fd_ >= 0 && (flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    return fd_ >= 0;
}

bool AppendingFile::OpenAlone(const std::string& path) {
    const std::string name = Cp949ToSystemName(path);
    for (;;) {
        if (!Open(path)) return false;
        while (!alone_) {
            // Waits for the holder to let go; a signal only restarts the wait.
            alone_ = flock(fd_, LOCK_EX) == 0 || errno != EINTR;
        }
        // The process it waited for may have put another file in its place.
        struct stat held {
        }, named{};
        if (fstat(fd_, &held) != 0) return false;
        // The same device and inode mean that the path still leads to the locked file. Otherwise
        // the lock is on a file no longer reached by that name, and the loop opens the path again.
        if (stat(name.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            return true;
        }
    }
}

bool AppendingFile::Append(std::string_view bytes) { return WriteAll(fd_, bytes); }

void AppendingFile::BeforeReplace() {}

void HideFile(const std::string&) {}

bool CreateParentFolders(const std::string& path) {
    const std::string name = Cp949ToSystemName(path);
    // "/a/b/c" makes "/a" and "/a/b" but not "c". Starting at 1 skips the leading slash, which
    // would give an empty name.
    for (std::size_t slash = name.find('/', 1); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
        if (mkdir(name.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace tavelin
