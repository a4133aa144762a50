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

// Whether the entry's copy no longer matches its source: the source is gone, where that can
// be told (the folder it was listed from, or the folder that holds a listed file, is there: a
// library on a disk that is not plugged in is not gone); or it is there and was walked, so
// that its copy now has another name, and that copy is there.
bool Unmatched(const CopyEntry& entry, const SourcesSeen& seen) {
    const std::string source = SourcePathOf(entry);
    if (StampAt(source))
        return seen.walked.count(entry.listed) > 0 && seen.uncopied.count(source) == 0;
    if (errno != ENOENT && errno != ENOTDIR) return false;
    const std::string root = entry.relative.empty() ? ParentOf(entry.listed) : entry.listed;
    return PathExists(root);
}

// Whether two paths name one file, as names that differ in case alone do on FAT, exFAT and
// NTFS; where the system cannot tell, they are taken to.
bool SameFile(const std::string& one, const std::string& other) {
    const EntryFacts a = LookAt(one), b = LookAt(other);
    if (b.kind == EntryFacts::Kind::kMissing) return false;
    return !a.id || !b.id || *a.id == *b.id;
}

}  // namespace

std::vector<CopyEntry> UnmatchedCopies(CopyRecord& record, const SourcesSeen& seen) {
    std::vector<CopyEntry> unmatched;
    std::vector<std::string> gone;
    for (CopyRecord::Unmet& unmet : record.UnmetEntries()) {
        const std::string path = CopyPathOf(record, unmet.entry.copy);
        if (!PathExists(path)) {
            gone.push_back(unmet.entry.copy);
        } else if (!unmet.case_twin.empty() &&
                   SameFile(path, CopyPathOf(record, unmet.case_twin))) {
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
                       ConversionLog& log) {
    TidyCount count;
    const std::string root = record.folder().path();
    for (const CopyEntry& entry : copies) {
        const std::string path = CopyPathOf(record, entry.copy);
        const std::string shown = ReadablePath(path);
        const std::optional<FileStamp> there = StampAt(path);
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
