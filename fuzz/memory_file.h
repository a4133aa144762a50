// Fuzz inputs as files, for the code that reads sources through SourceFile.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace tavelin::fuzz {

// A file in memory holding bytes, or -1.
inline int MemoryFile(std::string_view bytes) {
    const int fd = memfd_create("fuzz", 0);
    if (fd < 0) return -1;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// The path that opens the file behind fd.
inline std::string PathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace tavelin::fuzz
