// The names one run gives its copies: no two of its sources get one name in one folder, as the
// output folder's file system compares names (case aside on FAT, exFAT, NTFS and Windows,
// where trailing dots and spaces are gone from names already).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/taken_names.h"
#include "conversion/target_names.h"
#include "os/folder_entries.h"

namespace tavelin {

class CopyNames {
  public:
    // A source as the run meets it: the same file listed twice has one copy.
    struct Source {
        std::string path;          // CP949, as listed or found in a tree
        std::optional<FileId> id;  // where the system tells it (else looked at where needed)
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

    // Room for the names of a folder's entries, whose copies go into out_dir: their names
    // and the bytes of those names.
    void Expect(const std::string& out_dir, std::size_t names, std::size_t bytes,
                bool windows_names);

  private:
    std::string PathOf(const TakenNames::Taker& taker) const;
    // The number of the folder a source lies in (see source_folders_).
    std::uint32_t FolderOf(std::string_view path);

    // By output folder, the names its copies have, as its file system compares them. A
    // source is held as its folder's number and its name, so that a tree's many files share
    // their folder's path.
    std::unordered_map<std::string, TakenNames> folders_;
    std::vector<std::string> source_folders_;  // each with its last separator
    std::unordered_map<std::string, std::uint32_t> source_folder_numbers_;
};

}  // namespace tavelin
