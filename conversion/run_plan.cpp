#include "conversion/run_plan.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "conversion/copy_names.h"
#include "os/file_systems.h"
#include "os/folder_entries.h"
#include "os/result.h"
#include "text/paths.h"

namespace tavelin {
namespace {

class Planner {
  public:
    Planner(bool convert_name, const Romanizer& romanizer, const Cancelled& cancelled)
        : convert_name_(convert_name), romanizer_(romanizer), cancelled_(cancelled) {}

    void AddListed(const std::string& listed, const std::string& out_dir, std::size_t entry) {
        entry_ = entry;
        const std::string path(WithoutTrailingSeparators(listed));
        const EntryFacts facts = LookAt(path);
        if (facts.IsFolder()) {
            AddFolder(path, out_dir, facts, false);
        } else {
            AddFile(path, out_dir, facts, true,
                    false);  // whatever it is, the copy says what went wrong
        }
    }

    std::vector<RunStep> steps;

  private:
    bool WindowsNames(const std::string& out_dir) {
        const auto known = windows_names_.find(out_dir);
        if (known != windows_names_.end()) return known->second;
        return windows_names_[out_dir] = HasWindowsNameRules(out_dir);
    }

    RunStep Plain(RunStep::Kind kind, const std::string& source, const std::string& out_dir) const {
        RunStep step;
        step.kind = kind;
        step.source = source;
        step.out_dir = out_dir;
        step.entry = entry_;
        return step;
    }

    // The step of a source with its copy's name, unusable within an unusable folder, and no
    // other source's; the same source listed again takes none of its own.
    RunStep Named(RunStep::Kind kind, const std::string& source, const std::string& out_dir,
                  const EntryFacts& facts, bool in_unusable_folder) {
        RunStep step = Plain(kind, source, out_dir);
        const bool windows_names = WindowsNames(out_dir);
        step.target = PlanTarget(source, out_dir, convert_name_, romanizer_, windows_names);
        if (in_unusable_folder) step.target.name_error = kErrorUnusableFolderName;
        if (!step.target.usable()) return step;
        const CopyNames::Source who{source, facts.id, kind == RunStep::Kind::kFolder};
        if (names_.Name(step.target, who, windows_names) == CopyNames::Claim::kListedAgain) {
            step.kind = RunStep::Kind::kListedAgain;
        }
        return step;
    }

    void AddFile(const std::string& source, const std::string& out_dir, const EntryFacts& facts,
                 bool follow_link, bool in_unusable_folder) {
        RunStep step = Named(RunStep::Kind::kFile, source, out_dir, facts, in_unusable_folder);
        step.size = facts.size;
        step.follow_link = follow_link;
        // What the system said of an entry it could not look at (EIO, say) is what went
        // wrong; one that is gone may be back by the time its copy is made.
        if (facts.kind == EntryFacts::Kind::kMissing && facts.error != ENOENT) {
            step.unread = Error{facts.error, Error::Stage::kSource, {}};
        }
        steps.push_back(std::move(step));
    }

    void AddFolder(const std::string& folder, const std::string& out_dir, const EntryFacts& facts,
                   bool in_unusable_folder) {
        std::vector<std::string> names;
        if (Status read = FolderEntries(folder, names); !read) {
            RunStep step = Plain(RunStep::Kind::kUnreadable, folder, out_dir);
            step.unread = std::move(read);
            step.target = PlanTarget(folder, out_dir, convert_name_, romanizer_, WindowsNames(out_dir));
            steps.push_back(std::move(step));
            return;
        }
        RunStep step = Named(RunStep::Kind::kFolder, folder, out_dir, facts, in_unusable_folder);
        const bool listed_again = step.kind == RunStep::Kind::kListedAgain;
        const TargetPlan target = step.target;
        steps.push_back(std::move(step));
        if (listed_again) return;
        for (const std::string& name : names) {
            if (cancelled_ && cancelled_()) return;
            AddTreeEntry(folder + kPathSeparator + name, target.target_path, !target.usable());
        }
    }

    // Inside a tree, links to files are copied as files and links to folders not followed.
    void AddTreeEntry(const std::string& path, const std::string& out_dir,
                      bool in_unusable_folder) {
        const EntryFacts facts = LookAt(path);
        switch (facts.kind) {
            case EntryFacts::Kind::kFolder:
                AddFolder(path, out_dir, facts, in_unusable_folder);
                return;
            case EntryFacts::Kind::kLinkToFolder:
                steps.push_back(Plain(RunStep::Kind::kLinkToFolder, path, out_dir));
                return;
            case EntryFacts::Kind::kFile:
            // An entry that cannot be looked at (gone meanwhile, no search permission, a path
            // too long) or a dangling link: its copy fails and says why.
            case EntryFacts::Kind::kMissing:
            case EntryFacts::Kind::kDanglingLink:
                AddFile(path, out_dir, facts, facts.link, in_unusable_folder);
                return;
            case EntryFacts::Kind::kOther:
                steps.push_back(Plain(RunStep::Kind::kNotAFile, path, out_dir));
                return;
        }
    }

    bool convert_name_;
    Romanizer romanizer_;
    const Cancelled& cancelled_;
    CopyNames names_;
    std::map<std::string, bool> windows_names_;  // by output folder
    std::size_t entry_ = 0;
};

}  // namespace

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const std::string& out_dir,
                             bool convert_name, const Romanizer& romanizer,
                             const Cancelled& cancelled) {
    Planner planner(convert_name, romanizer, cancelled);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (cancelled && cancelled()) break;
        planner.AddListed(entries[i], out_dir, i);
    }
    return std::move(planner.steps);
}

std::size_t CountFiles(const std::vector<RunStep>& plan) {
    return static_cast<std::size_t>(std::ranges::count(plan, RunStep::Kind::kFile, &RunStep::kind));
}

}  // namespace tavelin
