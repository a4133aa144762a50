#include "platform/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/folders.h"
#include "platform/temp_names.h"
#include "platform/unique_fd.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// The temporary name in hand, for the signal handler: plain memory and a lock-free flag are
// all a handler may touch.
char g_temp_path[PATH_MAX];
std::atomic<bool> g_temp_path_set{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void RememberTempPath(const std::string& path) {
    if (path.size() >= sizeof g_temp_path) return;
    std::memcpy(g_temp_path, path.c_str(), path.size() + 1);
    g_temp_path_set.store(true);
}

void ForgetTempPath() { g_temp_path_set.store(false); }

bool NoSuchFeature(int error) {
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS || error == EISDIR ||
           error == EPERM;
}

// Publishes a nameless file: through /proc as any user may, else by its descriptor, which
// needs CAP_DAC_READ_SEARCH.
bool LinkNameless(int fd, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Renames without replacing: atomically where the file system can; else (FAT through FUSE:
// no renameat2 flag, no links) the look and the rename are one step under an exclusive lock
// on the folder, which every run of this program takes there, so that two runs never replace
// each other's copies. (Another program may still write that name meanwhile.)
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!NoSuchFeature(errno)) return false;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (!NoSuchFeature(errno)) return false;
    const std::size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
    const UniqueFd lock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0) return false;
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;  // the lock ends as the folder closes
}

std::string FolderSystemName(const std::string& folder) {
    return folder.empty() ? std::string(1, kPathSeparator) : Cp949ToSystemName(folder);
}

}  // namespace

NewFile::~NewFile() { Discard(); }

bool NewFile::Create(const std::string& folder) {
    Discard();
    const std::string folder_name = FolderSystemName(folder);
    // Read and write: a copy may be read back before it is published.
    fd_ = open(folder_name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ >= 0) return true;
    if (!NoSuchFeature(errno)) return false;

    std::string name = folder_name + (folder_name.ends_with(kPathSeparator) ? "" : "/") +
                       TempFilePrefix() + "XXXXXX" + std::string(kTempFileSuffix);
    fd_ = mkostemps(name.data(), static_cast<int>(kTempFileSuffix.size()), O_CLOEXEC);
    if (fd_ < 0) return false;
    temp_name_ = name;
    RememberTempPath(temp_name_);
    return true;
}

int NewFile::OpenForReading() const {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    const int fd = open(proc.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    return fcntl(fd_, F_DUPFD_CLOEXEC, 0);  // no /proc: the same open file, at least
}

void NewFile::KeepModeAndTimesOf(const SourceFile& source) {
    const struct stat& st = source.status();
    const int saved = errno;
    fchmod(fd_, CopyMode(st.st_mode));
    times_ = {st.st_atim, st.st_mtim};
    futimens(fd_, times_->data());
    errno = saved;
}

bool NewFile::Publish(const std::string& target) {
    const std::string name = Cp949ToSystemName(target);
    bool published;
    if (temp_name_.empty()) {
        published = LinkNameless(fd_, name);
        const int saved = errno;
        // A late write error shows at close: the file is then not to be trusted.
        if (close(std::exchange(fd_, -1)) != 0 && published) {
            unlink(name.c_str());
            return false;
        }
        errno = saved;
    } else {
        published = close(std::exchange(fd_, -1)) == 0 && RenameNoReplace(temp_name_, name);
        // fusefat gives a renamed file the time of the rename: set it once more.
        if (published && times_) utimensat(AT_FDCWD, name.c_str(), times_->data(), 0);
    }
    if (!published) {
        Discard();
        return false;
    }
    temp_name_.clear();
    ForgetTempPath();
    return true;
}

void NewFile::Discard() {
    const int saved = errno;
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (!temp_name_.empty()) {
        unlink(temp_name_.c_str());
        temp_name_.clear();
        ForgetTempPath();
    }
    errno = saved;
}

void RemoveStaleTempFiles(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(FolderSystemName(folder).c_str()),
                                                  closedir);
    if (!dir) return;
    while (const dirent* entry = readdir(dir.get())) {
        const auto owner = static_cast<pid_t>(TempFileOwner(entry->d_name));
        if (owner <= 0 || owner == getpid()) continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir.get()), entry->d_name, 0);
    }
}

namespace {

std::atomic<std::atomic<bool>*> g_stop_request{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);

extern "C" void RemoveTempFileAndEnd(int signal_number) {
    if (g_temp_path_set.load()) unlink(g_temp_path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

extern "C" void StopAfterTheFileInHand(int) {
    if (std::atomic<bool>* stop = g_stop_request.load()) stop->store(true);
    struct sigaction now {};
    now.sa_handler = RemoveTempFileAndEnd;
    sigaction(SIGINT, &now, nullptr);
}

}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    g_stop_request.store(&stop);
    struct sigaction action {};
    action.sa_handler = StopAfterTheFileInHand;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void InstallTempFileCleanup() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler != SIG_DFL) continue;  // ignored, or handled by the front end
        struct sigaction action {};
        action.sa_handler = RemoveTempFileAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace tavelin
