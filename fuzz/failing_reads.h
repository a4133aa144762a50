// Reads made to fail as a device fails them: the fuzz target sets which read of an input fails
// with EIO, so that every read of a file, those past the read-ahead too, is tried failing.
// Defined here, pread takes the place of the C library's for the program's own reads.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace tavelin::fuzz {

inline int g_reads_until_failure = 0;  // 0: no read fails

// The read numbered `read` (from 1) from now on fails; 0: none does.
inline void FailRead(int read) { g_reads_until_failure = read; }

}  // namespace tavelin::fuzz

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    if (tavelin::fuzz::g_reads_until_failure > 0 && --tavelin::fuzz::g_reads_until_failure == 0) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_pread64, fd, buffer, count, offset);
}
