/*
 * Tells what a path leads to and lists folders in a stable order. FolderEntries gathers the
 * system's names in a listing of its own, sorts them and only then appends them, converted, to the
 * caller's, which stays as it was when reading fails.
 */
#include "os/folder_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "text/utf8.h"

namespace tavelin {

EntryFacts LookAt(const std::string& path) {
    const std::string name = Cp949ToSystemName(path);
    struct stat link {
    }, st{};
    // lstat comes first so that a missing name can be told from a link whose target is missing.
    if (lstat(name.c_str(), &link) != 0)
        return {EntryFacts::Kind::kMissing, 0, false, std::nullopt, errno};
    const bool is_link = S_ISLNK(link.st_mode);
    if (!is_link) {
        // For anything but a link, lstat has already said all that stat would.
        st = link;
    } else if (stat(name.c_str(), &st) != 0) {
        return {EntryFacts::Kind::kDanglingLink, 0, true, std::nullopt, errno};
    }
    // Taken from the target, so a link and the file it leads to have the same id.
    const FileId id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (S_ISDIR(st.st_mode)) {
        return {is_link ? EntryFacts::Kind::kLinkToFolder : EntryFacts::Kind::kFolder, 0, is_link,
                id, 0};
    }
    if (S_ISREG(st.st_mode)) {
        return {EntryFacts::Kind::kFile, static_cast<std::uint64_t>(st.st_size), is_link, id, 0};
    }
    return {EntryFacts::Kind::kOther, 0, is_link, id, 0};
}

Status FolderEntries(const std::string& folder, FolderListing& listing) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(Cp949ToSystemName(folder).c_str()),
                                                  closedir);
    if (!dir) return SystemError(Error::Stage::kSource);
    // The system's names as read, then in their order, each made the program's.
    FolderListing read;
    // readdir returns null both at the end and on an error; only an errno changed from 0 tells
    // them apart.
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The type is the entry's own: a link to a regular file is a kLink here.
        read.Add(name, entry->d_type == DT_UNKNOWN ? EntrySeen::kUnknown
                       : entry->d_type == DT_LNK   ? EntrySeen::kLink
                       : entry->d_type == DT_REG   ? EntrySeen::kFile
                                                   : EntrySeen::kOther);
    }
    if (errno != 0) return SystemError(Error::Stage::kSource);
    std::vector<std::uint32_t> order(read.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, as the names lie packed in one buffer: "b", "a" as read give the order 1, 0.
    std::ranges::sort(order, {}, [&read](std::uint32_t i) { return read.name(i); });
    // A CP949 name is never longer than its UTF-8 but for characters CP949 lacks.
    listing.Reserve(listing.size() + read.size(), listing.name_bytes() + read.name_bytes());
    // Converted after sorting, as CP949 bytes need not sort like the system's; the shared index
    // keeps each name with its type.
    for (const std::uint32_t i : order) listing.Add(SystemNameToCp949(read.name(i)), read.seen(i));
    return {};
}

}  // namespace tavelin
