#include "conversion/tidy.h"

#include <cerrno>

#include "os/files.h"
#include "os/folder_entries.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// The copy's path (CP949) in the record's folder.
std::string CopyPathOf(const CopyRecord& record, const std::string& copy) {
    std::string relative = copy;
    for (char& c : relative) {
        if (c == '/') c = kPathSeparator;
    }
    return record.folder().PathOf(relative);
}

std::string ParentOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && IsPathSeparator(path[end - 1])) --end;
    const std::size_t separator = path.find_last_of(kPathSeparator == '/' ? "/" : "\\/", end - 1);
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

// A folder that is there and holds something: an empty one may be where a disk that is
// not plugged in is mounted.
bool HoldsEntries(const std::string& folder) {
    FolderListing listing;
    return FolderEntries(folder, listing) && listing.size() > 0;
}

// Whether the entry's copy no longer matches its source (see UnmatchedCopies).
bool Unmatched(const CopyEntry& entry, const SourcesSeen& seen) {
    const std::string source = SourcePathOf(entry);
    const EntryFacts facts = LookAt(source);
    if (facts.kind == EntryFacts::Kind::kFile) {
        return seen.walked.count(entry.listed) > 0 &&
               std::binary_search(seen.own.begin(), seen.own.end(), Fnv1a(source));
    }
    // A link whose target cannot be found leads to a disk that is not plugged in.
    if (facts.kind != EntryFacts::Kind::kMissing ||
        (facts.error != ENOENT && facts.error != ENOTDIR)) {
        return false;
    }
    return HoldsEntries(entry.relative.empty() ? ParentOf(entry.listed) : entry.listed);
}

// Whether path lies inside a listed entry, or a link leads to it from the record's folder.
bool Untouchable(const std::string& path, const std::string& root, const SourcesSeen& seen) {
    for (const std::string& listed : seen.listed) {
        if (path.starts_with(listed) && path.size() > listed.size() &&
            IsPathSeparator(path[listed.size()])) {
            return true;
        }
    }
    for (std::size_t at = path.find_first_of(kPathSeparator == '/' ? "/" : "\\/", root.size() + 1);
         at != std::string::npos;
         at = path.find_first_of(kPathSeparator == '/' ? "/" : "\\/", at + 1)) {
        const EntryFacts facts = LookAt(path.substr(0, at));
        if (facts.link || facts.kind != EntryFacts::Kind::kFolder) return true;
    }
    return LookAt(path).link;
}

}  // namespace

std::vector<CopyEntry> UnmatchedCopies(CopyRecord& record, const SourcesSeen& seen) {
    std::vector<CopyEntry> unmatched;
    std::vector<std::string> gone;
    for (CopyRecord::Unmet& unmet : record.UnmetEntries()) {
        const std::string path = CopyPathOf(record, unmet.entry.copy);
        if (!PathExists(path)) {
            gone.push_back(unmet.entry.copy);
        } else if (!unmet.case_twin.empty()) {
            gone.push_back(unmet.entry.copy);  // the run's copy now, under its new name
        } else if (Unmatched(unmet.entry, seen)) {
            unmatched.push_back(std::move(unmet.entry));
        }
    }
    for (const std::string& copy : gone) record.Remove(copy);
    return unmatched;
}

void LogUnmatched(const std::vector<CopyEntry>& copies, const CopyRecord& record,
                  ConversionLog& log) {
    if (copies.empty()) return;
    log.LogText(LineKind::kStep, "Copies that no longer match a source (%zu):", copies.size());
    for (const CopyEntry& entry : copies) {
        log.LogLine("    %s", ReadablePath(CopyPathOf(record, entry.copy)).c_str());
    }
}

TidyCount DeleteCopies(const std::vector<CopyEntry>& copies, CopyRecord& record,
                       const SourcesSeen& seen, ConversionLog& log) {
    TidyCount count;
    const std::string root = record.folder().path();
    for (const CopyEntry& entry : copies) {
        const std::string path = CopyPathOf(record, entry.copy);
        const std::string shown = ReadablePath(path);
        const std::optional<FileStamp> there = StampAt(path);
        if (!there && errno == ENOENT) {
            record.Remove(entry.copy);  // gone meanwhile
            continue;
        }
        if (there && Untouchable(path, root, seen)) {
            log.LogText(LineKind::kAlreadyThere,
                        "%s lies in a listed folder or is reached through a link: not deleted",
                        shown.c_str());
            ++count.kept;
            continue;
        }
        if (!there || !SameStamp(*there, entry.stamp)) {
            log.LogText(LineKind::kAlreadyThere, "%s changed since it was copied: not deleted",
                        shown.c_str());
            ++count.kept;
            continue;
        }
        if (!RemoveFile(path)) {
            const Error error = SystemError(Error::Stage::kCopy);
            LogFailure(log, "DeleteFile()", error);
            count.failures.push_back({path, error});
            continue;
        }
        log.LogText(LineKind::kStep, "Deleted %s", shown.c_str());
        ++count.deleted;
        record.Remove(entry.copy);
        // The folders its deletion left empty, up to the record's.
        for (std::string folder = ParentOf(path);
             folder.size() > root.size() && folder.starts_with(root) && RemoveEmptyFolder(folder);
             folder = ParentOf(folder)) {
            log.LogText(LineKind::kStep, "Deleted the empty folder %s",
                        ReadablePath(folder).c_str());
        }
    }
    return count;
}

}  // namespace tavelin
