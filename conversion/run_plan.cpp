#include "conversion/run_plan.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "conversion/file_conversion.h"
#include "platform/folder_entries.h"
#include "platform/folders.h"

namespace tavelin {
namespace {

class Planner {
  public:
    Planner(bool convert_name, unsigned style, const Cancelled& cancelled)
        : convert_name_(convert_name), style_(style), cancelled_(cancelled) {}

    void AddListed(const std::string& listed, const std::string& out_dir) {
        const std::string entry(WithoutTrailingSeparators(listed));
        const EntryFacts facts = LookAt(entry);
        if (facts.IsFolder()) {
            AddFolder(entry, out_dir);
        } else {
            AddFile(entry, out_dir, facts, true);  // whatever it is, the copy says what went wrong
        }
    }

    std::vector<RunStep> steps;

  private:
    void AddFile(const std::string& source, const std::string& out_dir, const EntryFacts& facts,
                 bool follow_link) {
        RunStep step{RunStep::Kind::kFile, source, out_dir};
        step.size = facts.size;
        step.follow_link = follow_link;
        steps.push_back(std::move(step));
    }

    void AddFolder(const std::string& folder, const std::string& out_dir) {
        std::vector<std::string> names;
        if (!FolderEntries(folder, names)) {
            steps.push_back({RunStep::Kind::kUnreadable, folder, out_dir, errno});
            return;
        }
        steps.push_back({RunStep::Kind::kFolder, folder, out_dir});
        const TargetPlan target = PlanTarget(folder, out_dir, convert_name_, style_);
        if (!target.usable) return;
        for (const std::string& name : names) {
            if (cancelled_ && cancelled_()) return;
            AddTreeEntry(folder + kPathSeparator + name, target.target_path);
        }
    }

    // Inside a tree, links to files are copied as files and links to folders not followed.
    void AddTreeEntry(const std::string& path, const std::string& out_dir) {
        const EntryFacts facts = LookAt(path);
        switch (facts.kind) {
            case EntryFacts::Kind::kFolder:
                AddFolder(path, out_dir);
                return;
            case EntryFacts::Kind::kLinkToFolder:
                steps.push_back({RunStep::Kind::kLinkToFolder, path, out_dir});
                return;
            case EntryFacts::Kind::kFile:
            // An entry that cannot be looked at (gone meanwhile, no search permission, a path
            // too long) or a dangling link: its copy fails and says why.
            case EntryFacts::Kind::kMissing:
            case EntryFacts::Kind::kDanglingLink:
                AddFile(path, out_dir, facts, facts.link);
                return;
            case EntryFacts::Kind::kOther:
                steps.push_back({RunStep::Kind::kNotAFile, path, out_dir});
                return;
        }
    }

    bool convert_name_;
    unsigned style_;
    const Cancelled& cancelled_;
};

}  // namespace

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const std::string& out_dir,
                             bool convert_name, unsigned style, const Cancelled& cancelled) {
    Planner planner(convert_name, style, cancelled);
    for (const std::string& entry : entries) {
        if (cancelled && cancelled()) break;
        planner.AddListed(entry, out_dir);
    }
    return std::move(planner.steps);
}

std::size_t CountFiles(const std::vector<RunStep>& plan) {
    return static_cast<std::size_t>(std::ranges::count(plan, RunStep::Kind::kFile, &RunStep::kind));
}

}  // namespace tavelin
