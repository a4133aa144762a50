// File descriptors: one that closes itself, keeping errno as the failure that ended its use
// left it, and a write of all bytes.
#pragma once

#include <unistd.h>

#include <cerrno>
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
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace tavelin
