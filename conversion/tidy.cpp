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
    return HoldsEntries(entry.relative.empty() ? FolderOfPath(entry.listed) : entry.listed);
}

// Whether path lies inside a listed entry, or a link leads to it from the record's folder.
bool Untouchable(const CopyRecord& record, const std::string& copy, const SourcesSeen& seen) {
    const std::string path = CopyPathOf(record, copy);
    for (const std::string& listed : seen.listed) {
        if (path.starts_with(listed) && path.size() > listed.size() &&
            IsPathSeparator(path[listed.size()])) {
            return true;
        }
    }
    // Each name on the way from the record's folder: a folder, no link; the copy no link.
    std::string on_the_way;
    for (const std::string_view name : PathNames(copy)) {
        if (!on_the_way.empty()) on_the_way += '/';
        on_the_way += name;
        const EntryFacts facts = LookAt(CopyPathOf(record, on_the_way));
        if (facts.link) return true;
        if (on_the_way.size() < copy.size() && facts.kind != EntryFacts::Kind::kFolder) return true;
    }
    return false;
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
        if (there && Untouchable(record, entry.copy, seen)) {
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
        for (std::string folder = FolderOfPath(path);
             folder.size() > root.size() && folder.starts_with(root) && RemoveEmptyFolder(folder);
             folder = FolderOfPath(folder)) {
            log.LogText(LineKind::kStep, "Deleted the empty folder %s",
                        ReadablePath(folder).c_str());
        }
    }
    return count;
}

}  // namespace tavelin
