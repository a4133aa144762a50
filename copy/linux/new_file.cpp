#include "copy/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "text/paths.h"
#include "copy/temp_names.h"
#include "os/unique_fd.h"
#include "text/utf8.h"
#include "copy/copy.h"

namespace tavelin {
namespace {

// The temporary file in hand, for the signal handler: its folder's descriptor and its name, in
// plain memory and a lock-free flag, all a handler may touch.
char g_temp_name[NAME_MAX + 1];
std::atomic<int> g_temp_folder{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void RememberTempName(int folder, const std::string& name) {
    if (name.size() >= sizeof g_temp_name) return;
    std::memcpy(g_temp_name, name.c_str(), name.size() + 1);
    g_temp_folder.store(folder);
}

void ForgetTempName() { g_temp_folder.store(-1); }

bool NoSuchFeature(int error) {
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS || error == EISDIR ||
           error == EPERM;
}

// Publishes a nameless file: by its descriptor where the process may (CAP_DAC_READ_SEARCH),
// which spares the kernel the walk of a path; else through /proc, as any user may. Which one
// works is found once.
bool LinkNameless(int fd, int folder, const std::string& name) {
    static std::atomic<bool> by_descriptor{true};
    if (by_descriptor.load()) {
        if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT) return false;
        by_descriptor.store(false);
    }
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Renames within folder without replacing: atomically where the file system can; else (FAT
// through FUSE: no renameat2 flag, no links) the look and the rename are one step under an
// exclusive lock on the folder, which every run of this program takes there, so that two runs
// never replace each other's copies. (Another program may still write that name meanwhile.)
bool RenameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!NoSuchFeature(errno)) return false;
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
        unlinkat(folder, from.c_str(), 0);
        return true;
    }
    if (!NoSuchFeature(errno)) return false;
    while (flock(folder, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    struct stat st {};
    const bool taken = fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const bool renamed = !taken && renameat(folder, from.c_str(), folder, to.c_str()) == 0;
    const int error = taken ? EEXIST : errno;
    flock(folder, LOCK_UN);
    errno = error;
    return renamed;
}

// A name for a temporary file of this process, not yet taken in folder.
std::string TempNameIn(int folder) {
    static std::atomic<unsigned> serial{0};
    for (;;) {
        const std::string name =
            TempFilePrefix() + std::to_string(serial++) + std::string(kTempFileSuffix);
        struct stat st {};
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return name;
    }
}

}  // namespace

NewFile::~NewFile() { Discard(); }

bool NewFile::Create(const HeldFolder& folder, mode_t mode) {
    Discard();
    folder_ = &folder;
    // Read and write: a copy may be read back before it is published. Nameless, no one can
    // open it before then, so it may have its bits from the start.
    fd_ = openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    has_mode_ = fd_ >= 0;
    if (fd_ >= 0) return true;
    if (!NoSuchFeature(errno)) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TempNameIn(folder.fd());
        fd_ = openat(folder.fd(), name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC,
                     S_IRUSR | S_IWUSR);
        if (fd_ >= 0) {
            temp_name_ = std::move(name);
            RememberTempName(folder.fd(), temp_name_);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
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
    if (!has_mode_) fchmod(fd_, CopyMode(st.st_mode));
    times_ = {st.st_atim, st.st_mtim};
    futimens(fd_, times_->data());
    errno = saved;
}

bool NewFile::Publish(const std::string& name, bool replace) {
    const std::string system_name = Cp949ToSystemName(name);
    const int folder = folder_->fd();
    // A link cannot replace: a nameless file takes a temporary name first, to be renamed.
    if (replace && temp_name_.empty()) {
        std::string temp_name = TempNameIn(folder);
        if (!LinkNameless(fd_, folder, temp_name)) {
            Discard();
            return false;
        }
        temp_name_ = std::move(temp_name);
        RememberTempName(folder, temp_name_);
    }
    bool published;
    if (temp_name_.empty()) {
        published = LinkNameless(fd_, folder, system_name);
        const int saved = errno;
        // A late write error shows at close: the file is then not to be trusted.
        if (close(std::exchange(fd_, -1)) != 0 && published) {
            unlinkat(folder, system_name.c_str(), 0);
            return false;
        }
        errno = saved;
    } else {
        published =
            close(std::exchange(fd_, -1)) == 0 &&
            (replace ? renameat(folder, temp_name_.c_str(), folder, system_name.c_str()) == 0
                     : RenameNoReplace(folder, temp_name_, system_name));
        // fusefat gives a renamed file the time of the rename: set it once more.
        if (published && times_) utimensat(folder, system_name.c_str(), times_->data(), 0);
    }
    if (!published) {
        Discard();
        return false;
    }
    temp_name_.clear();
    ForgetTempName();
    return true;
}

void NewFile::Discard() {
    const int saved = errno;
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (!temp_name_.empty()) {
        unlinkat(folder_->fd(), temp_name_.c_str(), 0);
        temp_name_.clear();
        ForgetTempName();
    }
    errno = saved;
}

void RemoveStaleTempFiles(const HeldFolder& folder) {
    const int listed = fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listed), closedir);
    if (!dir) {
        close(listed);
        return;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        const std::optional<TempFileWriter> writer = TempFileWriterOf(name);
        if (!writer || name.starts_with(TempFilePrefix())) continue;  // none, or this process's
        if (WriterGone(*writer)) unlinkat(folder.fd(), entry->d_name, 0);
    }
}

namespace {

std::atomic<std::atomic<bool>*> g_stop_request{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);

extern "C" void RemoveTempFileAndEnd(int signal_number) {
    if (const int folder = g_temp_folder.load(); folder >= 0) unlinkat(folder, g_temp_name, 0);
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
