// The bytes of a source, read where a parser asks.
//
// The rule for views: a view that At() returns lives until the next call of At() on the same
// object, which may read into a new buffer and free the old one. A parser keeps offsets into
// the file, or copies what it needs longer.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/files.h"

namespace tavelin {

// The most tag data a step holds in memory for one file: tags larger than this stay as they
// are, and memory stays bounded whatever a file claims.
inline constexpr std::size_t kTagDataLimit = std::size_t{64} << 20;
// Why such tags stay as they are.
inline constexpr const char* kTagsTooLarge = "its tags take more than 64 MiB";

class SourceBytes {
  public:
    explicit SourceBytes(const SourceFile& source) : SourceBytes(source.fd(), source.size()) {}
    // A file open for reading at fd, of this size.
    SourceBytes(int fd, std::uint64_t size) : SourceBytes(fd, size, own_window_) {}
    // The same, read into room kept from file to file (it only grows, see Room), so that a
    // run's files do not each take fresh pages for their tags. One object uses it at a time.
    SourceBytes(const SourceFile& source, std::string& room)
        : SourceBytes(source.fd(), source.size(), room) {}
    SourceBytes(int fd, std::uint64_t size, std::string& room)
        : fd_(fd), size_(size), window_(room) {}
    SourceBytes(const SourceBytes&) = delete;
    SourceBytes& operator=(const SourceBytes&) = delete;

    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }

    // The source's bytes [pos, pos + length), fewer only where the file ends by size(). Empty
    // after a read error (see error(); kErrorSourceChanged where the file holds fewer bytes
    // than size() says) and for more than kTagDataLimit bytes (see too_large()).
    std::string_view At(std::uint64_t pos, std::size_t length);

    // The errno of a read that failed (or kErrorSourceChanged), or 0.
    int error() const { return error_; }
    // A parser asked for more than kTagDataLimit bytes at once.
    bool too_large() const { return too_large_; }

  private:
    static constexpr std::size_t kReadAhead = 1 << 16;
    static constexpr std::size_t kKeptHead = 1 << 20;

    // The window, which starts at the file's start, grown to hold its first end bytes; false
    // (the window emptied) when they could not be read.
    bool Grow(std::size_t end);

    int fd_;
    std::uint64_t size_;
    std::string own_window_;  // where no room is given
    std::string& window_;     // grows only (see Room); its first window_size_ bytes were read
    std::size_t window_size_ = 0;
    std::uint64_t window_at_ = 0;
    int error_ = 0;
    bool too_large_ = false;
};

}  // namespace tavelin
