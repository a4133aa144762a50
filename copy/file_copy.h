// What a copy is made with, as each system does it best.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelin {

// Copies length bytes of from, starting at offset, to the position of to, which is at. Returns
// the bytes copied, fewer than length at the end of the source; nothing on an error (errno
// set).
std::optional<std::uint64_t> CopyRange(int from, int to, std::uint64_t offset, std::uint64_t length,
                                       std::uint64_t at);

}  // namespace tavelin
