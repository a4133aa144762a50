/*
 * Scans a CP949 path once, keeping the position after each separator passed: "a/b" gives 2, "a/"
 * gives 2.
 */
#include "platform/folders.h"

#include "platform/cp949.h"

namespace tavelin {

std::size_t FileNameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < path.size(); pos += Cp949CharLength(path, pos)) {
        if (IsPathSeparator(path[pos])) start = pos + 1;
    }
    return start;
}

}  // namespace tavelin
