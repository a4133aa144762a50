/*
 * Answers what one path is and what a folder holds, both through Win32 calls on names that
 * WideName has made. LookAt reads the attributes first, checks the tag only of a reparse point,
 * and opens only a link, to describe its target. FolderEntries gathers the whole listing before it
 * hands anything over. Failed calls go through FailWithLastError, whose errno value ends up in the
 * result.
 */
#include "os/folder_entries.h"

#include <algorithm>
#include <cerrno>

#include "text/paths.h"
#include "os/windows/windows_api.h"

namespace tavelin {
namespace {

// Symbolic links and junctions; other reparse points (OneDrive's placeholders, say) are
// the files and folders they stand for.
bool IsLink(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
            entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// The high half is widened before the shift, as shifting a 32-bit DWORD by 32 is undefined. High 1
// and low 5 give 4294967301.
std::uint64_t SizeOf(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Without a file's number, which only a handle tells: its path tells a file listed twice.
EntryFacts Facts(EntryFacts::Kind kind, std::uint64_t size = 0, bool link = false) {
    return {kind, size, link, std::nullopt, kind == EntryFacts::Kind::kDanglingLink ? errno : 0};
}

}  // namespace

EntryFacts LookAt(const std::string& path) {
    const std::wstring name = WideName(path);
    // These attributes also come for a drive's root and a path ending in a separator, which
    // FindFirstFileW does not take.
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &facts)) {
        FailWithLastError();
        return {EntryFacts::Kind::kMissing, 0, false, std::nullopt, errno};
    }
    WIN32_FIND_DATAW entry{};
    // Only the find data holds the reparse tag that IsLink needs, so this second lookup is made
    // for reparse points alone.
    const HANDLE search = (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                              ? FindFirstFileW(name.c_str(), &entry)
                              : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    // With no find data, or with a tag that is no link, the attributes read first describe the
    // entry itself.
    if (search == INVALID_HANDLE_VALUE || !IsLink(entry)) {
        if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return Facts(EntryFacts::Kind::kFolder);
        return Facts(EntryFacts::Kind::kFile, SizeOf(facts.nFileSizeHigh, facts.nFileSizeLow));
    }
    // The attributes are the link's own: open it to reach its target.
    const HANDLE file =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The open follows the link, since FILE_FLAG_OPEN_REPARSE_POINT is not given; without
    // FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened. A target that exists but refuses
    // the open counts as dangling too.
    if (file == INVALID_HANDLE_VALUE) {
        FailWithLastError();
        return Facts(EntryFacts::Kind::kDanglingLink, 0, true);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return Facts(EntryFacts::Kind::kDanglingLink, 0, true);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Facts(EntryFacts::Kind::kLinkToFolder, 0, true);
    }
    return Facts(EntryFacts::Kind::kFile, SizeOf(info.nFileSizeHigh, info.nFileSizeLow), true);
}

Status FolderEntries(const std::string& folder, FolderListing& listing) {
    // Must run straight after the failed call: FailWithLastError turns GetLastError() into the
    // errno that SystemError then reads.
    const auto failed = [] {
        FailWithLastError();
        return SystemError(Error::Stage::kSource);
    };
    // "C:\music" becomes "C:\music\*", "C:\" becomes "C:\*", and an empty folder becomes "*", the
    // current folder.
    const std::string pattern =
        folder + (folder.empty() || IsPathSeparator(folder.back()) ? "" : "\\") + "*";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(WideName(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return failed();
    std::vector<std::pair<std::wstring, EntrySeen>> system_names;
    do {
        const std::wstring_view name = entry.cFileName;
        const DWORD attributes = entry.dwFileAttributes;
        // The reparse bit is tested first because a junction has the directory bit as well. The
        // tag is not looked at here, so a placeholder is also seen as a link.
        const EntrySeen seen = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntrySeen::kLink
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? EntrySeen::kOther
                                                                           : EntrySeen::kFile;
        // The name is copied, as the view points into entry, which the next FindNextFileW
        // overwrites.
        if (name != L"." && name != L"..") system_names.emplace_back(name, seen);
    } while (FindNextFileW(search, &entry));
    // FindNextFileW returns false both at the end and on an error; only the last error tells them
    // apart, and it must be read before FindClose can change it.
    const Status complete = GetLastError() == ERROR_NO_MORE_FILES ? Status() : Status(failed());
    FindClose(search);
    // A listing that broke off midway adds nothing to the caller's.
    if (!complete) return complete;
    // Sorts by UTF-16 units, before the conversion to CP949, so the order does not depend on the
    // file system's.
    std::ranges::sort(system_names, {}, &std::pair<std::wstring, EntrySeen>::first);
    for (const auto& [name, seen] : system_names) listing.Add(NameFromWide(name), seen);
    return {};
}

}  // namespace tavelin
