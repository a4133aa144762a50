// A file descriptor that closes itself, keeping errno as the failure that ended its use left it.
#pragma once

#include <unistd.h>

#include <cerrno>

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

}  // namespace tavelin
