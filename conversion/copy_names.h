// The names one run gives its copies: no two of its sources get one name in one folder, as the
// output folder's file system compares names (case aside on FAT, exFAT, NTFS and Windows,
// where trailing dots and spaces are gone from names already).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "conversion/target_names.h"
#include "os/folder_entries.h"

namespace tavelin {

class CopyNames {
  public:
    // A source as the run meets it: the same file listed twice has one copy.
    struct Source {
        std::string path;          // CP949, as listed or found in a tree
        std::optional<FileId> id;  // where the system tells it; else the path tells
        bool folder = false;
    };

    enum class Claim {
        kNamed,        // plan names the source's own copy
        kListedAgain,  // an earlier entry of the run is the same source: plan names its copy
    };

    // Gives plan a name no earlier source of the run has in its folder: its own where it is
    // free or a folder's that this folder merges with; the name of the same source listed
    // before; else its name with " (2)", " (3)", ... before its extension, plan.taken_name and
    // plan.taken_by saying which source took the name. The same sources in the same order
    // always get the same names.
    Claim Name(TargetPlan& plan, const Source& source, bool windows_names);

  private:
    std::map<std::string, Source> taken_;  // by the copy's path, as the file system compares it
};

}  // namespace tavelin
