// What tells one version of a file from another without reading it: its size and its
// modification time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavelin {

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // since 1970, UTC
    bool operator==(const FileStamp&) const = default;
};

// FAT keeps modification times to two seconds; some drivers round, others cut.
inline constexpr std::int64_t kStampWindowNs = 2'000'000'000;

// Times no further apart than a FAT stick can make them.
inline bool SameTime(std::int64_t a_ns, std::int64_t b_ns) {
    return (a_ns > b_ns ? a_ns - b_ns : b_ns - a_ns) <= kStampWindowNs;
}

// The same size, and the same time.
inline bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && SameTime(a.modified_ns, b.modified_ns);
}

// The stamp of the regular file at path (CP949), a link followed; nothing for anything else
// or when it cannot be looked at (errno set; ENOENT when nothing has the name).
std::optional<FileStamp> StampAt(const std::string& path);

}  // namespace tavelin
