// What a run will do, step by step: listed files, and listed folders with their trees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "conversion/target_names.h"
#include "os/result.h"

namespace tavelin {

struct RunStep {
    enum class Kind {
        kFile,          // a file to convert into out_dir
        kFolder,        // a folder whose romanized copy is made in out_dir
        kListedAgain,   // a file or folder listed before in the run: one copy is made
        kLinkToFolder,  // met in a tree: not followed, so that no loop is possible
        kUnreadable,    // a folder whose entries could not be read (see unread)
        kNotAFile,      // met in a tree: a pipe, device or socket, not copied
        kOutputFolder,  // met in a tree: the run's output folder, not copied into itself
    };
    Kind kind = Kind::kFile;
    std::string source;      // CP949, as listed or as found in the tree
    std::string out_dir;     // CP949: the folder its copy goes into
    // kUnreadable: the failed read; kFile: a look at it that failed for a reason other than
    // its absence.
    Status unread;
    std::uint64_t size = 0;   // kFile: bytes, for progress (see WalkRun)
    bool missing = false;     // kFile: nothing had its name when it was planned
    bool follow_link = true;  // kFile: a link in its place is followed (a file found in a
                              // tree is not, as it was no link when the tree was read)
    // kFile, kFolder, kListedAgain, kUnreadable: the copy's name and path, no other source's
    // of the run (see CopyNames).
    TargetPlan target;
    std::size_t entry = 0;  // the listed entry it comes from, counted from 0
};

// Whether work in hand is no longer wanted (asked between entries of a tree).
using Cancelled = std::function<bool()>;

// Takes a run's steps one by one, in their order, as the walk plans them.
using StepSink = std::function<void(RunStep&&)>;

// Each listed entry as one step; a listed folder (or a link to one) also its tree after it:
// the entries of each folder in name order, each sub-folder's tree after its own step. The
// files of a folder whose romanized name is unusable are planned with their names unusable
// too. Each step goes to sink as soon as it is planned, so that a run carries it out before
// the next is planned and holds no plan of its tree. Once cancelled says so, the walk ends.
// sizes: each file's size is planned too (else a file of a tree has size 0, as its copy
// looks at it anyway).
// Under a device that plays in the order entries were written (DeviceProfile::playing_order),
// the listed entries and each folder's entries go in the order of their copies' names, files
// before folders.
void WalkRun(const std::vector<std::string>& entries, const std::string& out_dir, bool convert_name,
             const Romanizer& romanizer, const StepSink& sink, const Cancelled& cancelled = {},
             bool sizes = false, const DeviceProfile& device = DefaultDeviceProfile());

// The same steps gathered.
std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const std::string& out_dir,
                             bool convert_name, const Romanizer& romanizer,
                             const Cancelled& cancelled = {},
                             const DeviceProfile& device = DefaultDeviceProfile());

std::size_t CountFiles(const std::vector<RunStep>& plan);

}  // namespace tavelin
