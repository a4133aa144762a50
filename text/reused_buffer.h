// Buffers kept from one use to the next: they only grow, so a byte is zero-filled when the
// buffer first reaches it and never again, and the heap is not grown and shrunk each time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace tavelin {

// At least size bytes of room at buffer.data(), keeping the bytes it held.
inline char* Room(std::string& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(std::max(size, buffer.size() + buffer.size() / 2));
    return buffer.data();
}

// A conversion into a reused buffer, made to give a string of its own: convert(buffer) writes
// into buffer and returns a view of its start.
template <typename Convert>
std::string OwnedResult(Convert convert) {
    std::string buffer;
    buffer.resize(convert(buffer).size());
    return buffer;
}

}  // namespace tavelin
