// Preloaded into tavelin-cli by tests that interrupt a run in the middle of a copy: the first
// call of copy_file_range (from a source of at least TAVELIN_TEST_COPY_HOLD_SIZE bytes, where
// that is set) marks a file (TAVELIN_TEST_COPY_MARK) and then waits the milliseconds of
// TAVELIN_TEST_COPY_DELAY_MS, signals or not, before it copies. So a test knows when a copy is
// under way, with its temporary file made, and has time to send its signals or change folders.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

void WaitFully(long milliseconds) {
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool LargeEnough(int source) {
    const char* hold_size = std::getenv("TAVELIN_TEST_COPY_HOLD_SIZE");
    struct stat st {};
    return hold_size == nullptr || (fstat(source, &st) == 0 && st.st_size >= std::atoll(hold_size));
}

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset,
                                   size_t length, unsigned int flags) {
    using Real = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "copy_file_range"));
    static bool waited = false;
    if (!waited && LargeEnough(in)) {
        waited = true;
        const int saved = errno;
        if (const char* mark = std::getenv("TAVELIN_TEST_COPY_MARK")) {
            const int fd = open(mark, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0) close(fd);
        }
        if (const char* delay = std::getenv("TAVELIN_TEST_COPY_DELAY_MS")) {
            WaitFully(std::atol(delay));
        }
        errno = saved;
    }
    return real(in, in_offset, out, out_offset, length, flags);
}
