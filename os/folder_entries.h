// What a run finds on disk when it plans: the entries of folders and what each one is.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/result.h"

namespace tavelin {

// What a file is, wherever its path leads: its device and its number there.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    auto operator<=>(const FileId&) const = default;
};

struct EntryFacts {
    enum class Kind {
        kMissing,       // nothing of that name (errno set)
        kDanglingLink,  // a link whose target cannot be found (errno set)
        kFile,          // a regular file, or a link to one
        kFolder,        // a folder itself
        kLinkToFolder,  // a link whose target is a folder
        kOther,         // a pipe, device or socket, or a link to one
    };
    Kind kind = Kind::kMissing;
    std::uint64_t size = 0;  // of a file
    bool link = false;       // reached through a link
    std::optional<FileId> id;  // of a file or folder, where the system tells it (not on Windows)
    int error = 0;             // kMissing, kDanglingLink: why it could not be looked at

    // A folder, reached directly or through a link.
    bool IsFolder() const { return kind == Kind::kFolder || kind == Kind::kLinkToFolder; }
};

// path: CP949.
EntryFacts LookAt(const std::string& path);

// Entry names of a folder (CP949), sorted by their system names.
Status FolderEntries(const std::string& folder, std::vector<std::string>& names);

}  // namespace tavelin
