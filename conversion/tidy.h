// The copies a record lists that no longer match a source: their sources are gone, or the
// sources now have copies of other names. Listed after a run; deleted only when asked.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/copy_record.h"
#include "conversion/failure.h"

namespace tavelin {

// What a run found of the sources: the listed entries it walked whole (whole paths), and the
// sources it found that have no copy under the names it gives now (a copy that failed, a
// name that cannot be).
struct SourcesSeen {
    std::set<std::string> walked;
    std::set<std::string> uncopied;
};

// The entries of record that the run did not plan (see CopyRecord::Met) and whose sources
// are gone (their listed folder is there, the source not) or have another copy now (they are
// there, in an entry the run walked, and not uncopied). Entries of copies that are no longer
// there leave the record.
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
// record.
TidyCount DeleteCopies(const std::vector<CopyEntry>& copies, CopyRecord& record,
                       ConversionLog& log);

}  // namespace tavelin
