// What a run finds on disk when it plans: the entries of folders and what each one is.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// What an entry of a folder was when the folder was read.
enum class EntrySeen {
    kUnknown,  // the file system did not say
    kLink,
    kFile,   // a regular file
    kOther,  // a folder, a pipe, a device, a socket
};

// The entries of a folder, their names (CP949) in one buffer, so that a folder of many
// thousand files costs little more than its names' bytes.
class FolderListing {
  public:
    std::size_t size() const { return seen_.size(); }
    std::string_view name(std::size_t i) const {
        return std::string_view(names_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }
    EntrySeen seen(std::size_t i) const { return seen_[i]; }
    std::size_t name_bytes() const { return names_.size(); }

    void Reserve(std::size_t entries, std::size_t bytes) {
        names_.reserve(bytes);
        starts_.reserve(entries + 1);
        seen_.reserve(entries);
    }
    void Add(std::string_view name, EntrySeen seen) {
        names_.append(name);
        starts_.push_back(static_cast<std::uint32_t>(names_.size()));
        seen_.push_back(seen);
    }

  private:
    std::string names_;
    std::vector<std::uint32_t> starts_{0};
    std::vector<EntrySeen> seen_;
};

// The entries of a folder, sorted by their system names.
Status FolderEntries(const std::string& folder, FolderListing& listing);

}  // namespace tavelin
