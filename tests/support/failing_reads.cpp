// The C library's own pread, the one the program's modules call, whatever the window
// toolkit's flags ask off_t to be in this file (the two are one on 64-bit systems).
#undef _FILE_OFFSET_BITS
#include "tests/support/failing_reads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tavelin::test {
namespace {

std::atomic<int> g_counted{0};
std::atomic<int> g_fail_at{0};  // 0: none

}  // namespace

void FailingReads::Count() {
    g_fail_at = 0;
    g_counted = 0;
}

void FailingReads::FailAt(int read) {
    g_counted = 0;
    g_fail_at = read;
}

int FailingReads::counted() { return g_counted; }

}  // namespace tavelin::test

// Takes the C library's place for the whole test program.
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    using namespace tavelin::test;
    if (++g_counted == g_fail_at) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_pread64, fd, buffer, count, offset);
}
