#include "conversion/run_plan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "conversion/file_conversion.h"
#include "platform/folders.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// Entry names of a folder (system names), sorted; errno set when it cannot be read.
bool FolderEntries(const std::string& folder, std::vector<std::string>& names) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(Cp949ToSystemName(folder).c_str()),
                                                  closedir);
    if (!dir) return false;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    if (errno != 0) return false;
    std::sort(names.begin(), names.end());
    return true;
}

class Planner {
  public:
    Planner(bool convert_name, unsigned style) : convert_name_(convert_name), style_(style) {}

    void AddListed(const std::string& entry, const std::string& out_dir) {
        struct stat st {};
        if (stat(Cp949ToSystemName(entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            AddFolder(entry, out_dir);
        } else {
            AddFile(entry, out_dir, st);  // whatever it is, the copy says what went wrong
        }
    }

    std::vector<RunStep> steps;

  private:
    void AddFile(const std::string& source, const std::string& out_dir, const struct stat& st) {
        RunStep step{RunStep::Kind::kFile, source, out_dir};
        step.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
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
            AddTreeEntry(folder + kPathSeparator + SystemNameToCp949(name), target.target_path);
        }
    }

    // Inside a tree, links to files are copied as files and links to folders not followed.
    void AddTreeEntry(const std::string& path, const std::string& out_dir) {
        const std::string name = Cp949ToSystemName(path);
        struct stat link {
        }, st{};
        if (lstat(name.c_str(), &link) != 0) return;  // gone meanwhile
        const bool is_link = S_ISLNK(link.st_mode);
        const bool target_known = !is_link || stat(name.c_str(), &st) == 0;
        if (!is_link) st = link;
        if (target_known && S_ISDIR(st.st_mode)) {
            if (is_link) {
                steps.push_back({RunStep::Kind::kLinkToFolder, path, out_dir});
            } else {
                AddFolder(path, out_dir);
            }
        } else if (!target_known || S_ISREG(st.st_mode)) {
            AddFile(path, out_dir, st);  // a dangling link fails as a missing file does
        } else {
            steps.push_back({RunStep::Kind::kNotAFile, path, out_dir});
        }
    }

    bool convert_name_;
    unsigned style_;
};

}  // namespace

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const std::string& out_dir,
                             bool convert_name, unsigned style) {
    Planner planner(convert_name, style);
    for (const std::string& entry : entries) planner.AddListed(entry, out_dir);
    return std::move(planner.steps);
}

std::size_t CountFiles(const std::vector<RunStep>& plan) {
    return static_cast<std::size_t>(std::ranges::count(plan, RunStep::Kind::kFile, &RunStep::kind));
}

}  // namespace tavelin
