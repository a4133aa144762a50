#include "conversion/run_plan.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <unordered_map>
#include <utility>

#include "conversion/copy_names.h"
#include "conversion/device_names.h"
#include "os/file_systems.h"
#include "os/folder_entries.h"
#include "os/result.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

class Planner {
  public:
    Planner(const std::string& out_dir, bool convert_name, const Romanizer& romanizer,
            const StepSink& sink, const Cancelled& cancelled, bool sizes,
            const DeviceProfile& device)
        : sizes_(sizes),
          device_(device),
          output_(WithoutTrailingSeparators(out_dir)),
          output_id_(LookAt(output_).id),
          convert_name_(convert_name),
          romanizer_(romanizer),
          sink_(sink),
          cancelled_(cancelled) {}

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
        // The name the playing order found already, its tags read once.
        const auto known = romanized_.find(source);
        const std::string* romanized = known != romanized_.end() ? &known->second : nullptr;
        step.target = PlanTarget(source, out_dir, convert_name_, romanizer_, windows_names, device_,
                                 romanized);
        if (romanized != nullptr) romanized_.erase(known);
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
        step.missing = facts.kind == EntryFacts::Kind::kMissing && facts.error == ENOENT;
        sink_(std::move(step));
    }

    // Where the copies go is no folder to copy: walked, it would hold more copies at each
    // look, without end.
    bool IsOutputFolder(const std::string& folder, const EntryFacts& facts) const {
        if (facts.id && output_id_) return *facts.id == *output_id_;
        return folder == output_;
    }

    void AddFolder(const std::string& folder, const std::string& out_dir, const EntryFacts& facts,
                   bool in_unusable_folder) {
        if (IsOutputFolder(folder, facts)) {
            sink_(Plain(RunStep::Kind::kOutputFolder, folder, out_dir));
            return;
        }
        FolderListing entries;
        if (Status read = FolderEntries(folder, entries); !read) {
            RunStep step = Plain(RunStep::Kind::kUnreadable, folder, out_dir);
            step.unread = std::move(read);
            step.target = PlanTarget(folder, out_dir, convert_name_, romanizer_,
                                     WindowsNames(out_dir), device_);
            sink_(std::move(step));
            return;
        }
        RunStep step = Named(RunStep::Kind::kFolder, folder, out_dir, facts, in_unusable_folder);
        const bool listed_again = step.kind == RunStep::Kind::kListedAgain;
        const TargetPlan target = step.target;
        sink_(std::move(step));
        if (listed_again) return;
        names_.Expect(target.target_path, entries.size(), entries.name_bytes(),
                      WindowsNames(target.target_path));
        const auto add = [&](std::size_t i) {
            if (cancelled_ && cancelled_()) return false;
            AddTreeEntry(folder + kPathSeparator + std::string(entries.name(i)), entries.seen(i),
                         target.target_path, !target.usable());
            return true;
        };
        if (!device_.playing_order) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!add(i)) return;
            }
            return;
        }
        const std::vector<bool> folders = FoldersAmong(folder, entries);
        for (const std::size_t i : PlayingOrder(entries.size(), folders, [&](std::size_t i) {
                 return folder + kPathSeparator + std::string(entries.name(i));
             })) {
            if (!add(i)) return;
        }
    }

  public:
    // The order in which a device that plays entries as they were written plays names as
    // their copies are named: by PlayingOrderLess, files before folders; names the device
    // made alike by their names before it did. path(i): the source of entry i. The names are
    // kept for the entries' plans.
    std::vector<std::size_t> PlayingOrder(std::size_t count, const std::vector<bool>& folders,
                                          const std::function<std::string(std::size_t)>& path) {
        std::vector<std::string> names(count), device_names(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string source = path(i);
            const std::string name = ReadableName(FileNamePart(source));
            names[i] = convert_name_ ? RomanizedFileName(source, name, romanizer_, device_) : name;
            if (convert_name_) romanized_[source] = names[i];
            bool shortened = false;
            device_names[i] = DeviceName(names[i], device_, folders[i], shortened);
        }
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = i;
        std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
            if (folders[a] != folders[b]) return !folders[a];
            if (device_names[a] != device_names[b]) {
                return PlayingOrderLess(device_names[a], device_names[b]);
            }
            return PlayingOrderLess(names[a], names[b]);
        });
        return order;
    }

  private:
    // Which of a folder's entries are folders, as the file system tells it, or a look shows.
    static std::vector<bool> FoldersAmong(const std::string& folder, const FolderListing& entries) {
        std::vector<bool> folders(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            folders[i] = entries.seen(i) != EntrySeen::kFile &&
                         LookAt(folder + kPathSeparator + std::string(entries.name(i))).IsFolder();
        }
        return folders;
    }

    // Inside a tree, links to files are copied as files and links to folders not followed.
    // An entry that was no link when its folder was read is read as what it was: a link in
    // its place since then is refused when its copy is made. A regular file is not looked at
    // again, but for its size where that is asked: its copy looks at it.
    void AddTreeEntry(const std::string& path, EntrySeen seen, const std::string& out_dir,
                      bool in_unusable_folder) {
        if (seen == EntrySeen::kFile && !sizes_) {
            EntryFacts file;
            file.kind = EntryFacts::Kind::kFile;
            AddFile(path, out_dir, file, false, in_unusable_folder);
            return;
        }
        const EntryFacts facts = LookAt(path);
        if (facts.link && (seen == EntrySeen::kFile || seen == EntrySeen::kOther)) {
            AddFile(path, out_dir, facts, false, in_unusable_folder);
            return;
        }
        switch (facts.kind) {
            case EntryFacts::Kind::kFolder:
                AddFolder(path, out_dir, facts, in_unusable_folder);
                return;
            case EntryFacts::Kind::kLinkToFolder:
                sink_(Plain(RunStep::Kind::kLinkToFolder, path, out_dir));
                return;
            case EntryFacts::Kind::kFile:
            // An entry that cannot be looked at (gone meanwhile, no search permission, a path
            // too long) or a dangling link: its copy fails and says why.
            case EntryFacts::Kind::kMissing:
            case EntryFacts::Kind::kDanglingLink:
                AddFile(path, out_dir, facts, facts.link, in_unusable_folder);
                return;
            case EntryFacts::Kind::kOther:
                sink_(Plain(RunStep::Kind::kNotAFile, path, out_dir));
                return;
        }
    }

    bool sizes_;  // each file's size is asked for
    DeviceProfile device_;
    std::string output_;
    std::optional<FileId> output_id_;  // where the system tells it
    bool convert_name_;
    Romanizer romanizer_;
    const StepSink& sink_;
    const Cancelled& cancelled_;
    CopyNames names_;
    std::map<std::string, bool> windows_names_;  // by output folder
    // Names the playing order gave entries of the folder in hand, by source, till planned.
    std::unordered_map<std::string, std::string> romanized_;
    std::size_t entry_ = 0;
};

}  // namespace

void WalkRun(const std::vector<std::string>& entries, const std::string& out_dir, bool convert_name,
             const Romanizer& romanizer, const StepSink& sink, const Cancelled& cancelled,
             bool sizes, const DeviceProfile& device) {
    Planner planner(out_dir, convert_name, romanizer, sink, cancelled, sizes, device);
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (device.playing_order) {
        std::vector<bool> folders(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            folders[i] = LookAt(std::string(WithoutTrailingSeparators(entries[i]))).IsFolder();
        }
        order = planner.PlayingOrder(entries.size(), folders, [&](std::size_t i) {
            return std::string(WithoutTrailingSeparators(entries[i]));
        });
    }
    for (const std::size_t i : order) {
        if (cancelled && cancelled()) break;
        planner.AddListed(entries[i], out_dir, i);
    }
}

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const std::string& out_dir,
                             bool convert_name, const Romanizer& romanizer,
                             const Cancelled& cancelled, const DeviceProfile& device) {
    std::vector<RunStep> steps;
    WalkRun(
        entries, out_dir, convert_name, romanizer,
        [&steps](RunStep&& step) { steps.push_back(std::move(step)); }, cancelled, true, device);
    return steps;
}

std::size_t CountFiles(const std::vector<RunStep>& plan) {
    return static_cast<std::size_t>(std::ranges::count(plan, RunStep::Kind::kFile, &RunStep::kind));
}

}  // namespace tavelin
