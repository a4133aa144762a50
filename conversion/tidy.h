// The copies a record lists that no longer match a source: their sources are gone, or the
// sources now have copies of other names. Listed after a run; deleted only when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/copy_record.h"
#include "conversion/failure.h"

namespace tavelin {

// What a run found of the sources: the listed entries (whole paths, see ListedPathOf), those
// it walked whole, and the sources whose own copies stand under the names it gives now
// (see FileOutcome::own), as the sorted Fnv1a of their paths.
struct SourcesSeen {
    std::vector<std::string> listed;
    std::set<std::string> walked;
    std::vector<std::uint64_t> own;
};

// The entries of record that the run did not plan (see CopyRecord::Met) and whose sources
// are gone (nothing has the source's name, and the folder it was listed from is there and
// not empty: a library on a disk that is not plugged in is not gone), or have their own copy
// under another name now (see SourcesSeen). Entries of copies that are no longer there, or
// whose names differ in case alone from a copy the run planned, leave the record.
std::vector<CopyEntry> UnmatchedCopies(CopyRecord& record, const SourcesSeen& seen);

// "Copies that no longer match a source (N):" and a line for each.
void LogUnmatched(const std::vector<CopyEntry>& copies, const CopyRecord& record,
                  ConversionLog& log);

struct TidyCount {
    std::size_t deleted = 0;
    std::size_t kept = 0;  // changed since they were made: never deleted
    std::vector<Failure> failures;
};

// Deletes each copy that is still as the record says it was left, and each folder that its
// deletion leaves empty (but the record's own), with a line each; each deleted leaves the
// record. Never one inside a listed entry (a source), nor one reached through a link.
TidyCount DeleteCopies(const std::vector<CopyEntry>& copies, CopyRecord& record,
                       const SourcesSeen& seen, ConversionLog& log);

}  // namespace tavelin
