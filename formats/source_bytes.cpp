#include "formats/source_bytes.h"

#include <algorithm>

#include "os/address_sanitizer.h"
#include "os/result.h"
#include "text/reused_buffer.h"

namespace tavelin {

std::string_view SourceBytes::At(std::uint64_t pos, std::size_t length) {
    if (length > kTagDataLimit) {
        too_large_ = true;
        return {};
    }
    if (pos >= window_at_ && pos - window_at_ <= window_size_ &&
        window_size_ - (pos - window_at_) >= length) {
        return std::string_view(window_.data() + (pos - window_at_), length);
    }
    if (pos >= size()) return {};
    // What follows the bytes kept from the file's start is added to them, up to kKeptHead:
    // a file's tags lie there, and the edit, a second edit and the second reading walk them
    // each in turn.
    if (window_at_ == 0 && pos <= window_size_ && pos + length <= kKeptHead) {
        const std::size_t end = static_cast<std::size_t>(
            std::min<std::uint64_t>(size(), std::max(pos + length, window_size_ + kReadAhead)));
        if (Grow(end)) return std::string_view(window_.data() + pos, std::min(length, end - pos));
        return {};
    }
    // What the file holds of the window, read ahead a little for the parser's next look.
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(size() - pos, std::max(length, kReadAhead)));
#ifdef TAVELIN_ADDRESS_SANITIZER
    // Each read frees the bytes read before, so that a view kept past its time is caught.
    std::string().swap(window_);
#endif
    const std::optional<std::size_t> done = ReadAt(fd_, pos, Room(window_, wanted), wanted);
    // Fewer bytes than the file held when it was opened: it shrank, and what was read of it
    // can no longer be trusted.
    if (!done || *done < wanted) {
        error_ = done ? kErrorSourceChanged : errno;
        window_size_ = 0;
        return {};
    }
    window_at_ = pos;
    window_size_ = *done;
    return std::string_view(window_.data(), std::min(length, window_size_));
}

bool SourceBytes::Grow(std::size_t end) {
    const std::size_t held = window_size_;
#ifdef TAVELIN_ADDRESS_SANITIZER
    // Each read moves the bytes, so that a view kept past its time is caught.
    std::string moved(window_, 0, held);
    window_.swap(moved);
#endif
    Room(window_, end);
    const std::optional<std::size_t> done = ReadAt(fd_, held, window_.data() + held, end - held);
    if (!done || *done < end - held) {
        error_ = done ? kErrorSourceChanged : errno;
        window_size_ = 0;
        return false;
    }
    window_size_ = end;
    return true;
}

}  // namespace tavelin
