// File descriptors: one that closes itself, keeping errno as the failure that ended its use
// left it, and a write of all bytes.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tavelin {

class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ < 0) return;
        const int saved = errno;
        close(fd_);
        errno = saved;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }

    // Closes now and tells whether the close succeeded (it reports late write errors).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

// Writes every byte, through short writes and interruptions; false on an error (errno set).
inline bool WriteAll(int fd, std::string_view bytes) {
#ifdef _WIN32
    using WriteSize = unsigned int;  // what the C library's write takes there
#else
    using WriteSize = std::size_t;
#endif
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const auto count = static_cast<WriteSize>(std::min(bytes.size(), kLargestWrite));
        const auto n = write(fd, bytes.data(), count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace tavelin
