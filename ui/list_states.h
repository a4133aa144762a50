// What the file list says of an entry, or of a file of a listed folder, from what a preview
// found and what the last run failed on.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/failure.h"
#include "ui/file_list.h"

namespace tavelin {

// The last run's failures that befell a listed entry: the entry itself, or the files of its
// tree.
std::vector<const Failure*> FailuresOf(const std::string& entry,
                                       const std::vector<Failure>& failures);

// source: the whole path; folder: where the copy goes (CP949).
CFileList::Shown ShownOf(const wxString& source, const EntryPreview& target,
                         const std::string& folder, const std::vector<const Failure*>& failed);

}  // namespace tavelin
