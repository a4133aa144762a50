#include "conversion/conversion_run.h"

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "conversion/copy_record.h"
#include "conversion/file_conversion.h"
#include "conversion/playlists.h"
#include "conversion/tidy.h"
#include "copy/copy.h"
#include "copy/new_file.h"
#include "i18n/messages.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "os/folder_entries.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

bool IsFolder(const std::string& path) { return LookAt(path).IsFolder(); }

// A source gone when its step was planned, and gone still: a copy of its name in the output
// folder is no copy of it now (a listed folder that went, say, whose copy is a folder).
Status StillThere(const RunStep& step) {
    if (!step.missing || LookAt(step.source).kind != EntryFacts::Kind::kMissing) return {};
    return Error{ENOENT, Error::Stage::kSource, {}, 0};
}

enum class Mode { kWrite, kPreview };

// Failures are counted only here, so failed stays equal to the length of failures.
void CountFailure(const Failure& failure, RunSummary& summary) {
    ++summary.failed;
    summary.failures.push_back(failure);
}

// A failure that is no file's (a folder that cannot be made, read or flushed): logged as what
// failed, and counted, whether or not files were to go there.
void Failed(const char* what, Failure failure, ConversionLog& log, RunSummary& summary) {
    LogFailure(log, what, failure.error);
    CountFailure(failure, summary);
}

// Logs the name line and makes the folder's copy.
void MakeFolderCopy(const RunStep& step, FileConverter& converter, ConversionLog& log, Mode mode,
                    RunSummary& summary) {
    const TargetPlan& plan = step.target;
    LogNameLine(plan, converter.settings().convert_name, log);
    if (!plan.usable()) {
        Failed("CreateDirectory()", {step.source, NameError(plan, true)}, log, summary);
        return;
    }
    if (mode != Mode::kWrite) return;
    if (const Status made = converter.MakeFolder(plan); !made) {
        Failed("CreateDirectory()", {step.source, made.error()}, log, summary);
    }
}

// Carries out a step that is no file; a preview only logs what it would log.
void OtherStep(const RunStep& step, FileConverter& converter, ConversionLog& log, Mode mode,
               RunSummary& summary) {
    switch (step.kind) {
        case RunStep::Kind::kFile:
            break;
        case RunStep::Kind::kFolder:
            MakeFolderCopy(step, converter, log, mode, summary);
            break;
        case RunStep::Kind::kListedAgain:
            LogNameLine(step.target, converter.settings().convert_name, log);
            log.LogText(LineKind::kStep, "%s is listed more than once: it is copied once",
                        ReadablePath(step.source).c_str());
            break;
        case RunStep::Kind::kUnreadable:
            LogNameLine(step.target, converter.settings().convert_name, log);
            Failed("ReadFolder()", {step.source, step.unread.error()}, log, summary);
            break;
        case RunStep::Kind::kLinkToFolder:
            log.LogText(LineKind::kStep, "%s: a link to a folder, not followed",
                        FileNamePart(step.source).c_str());
            break;
        case RunStep::Kind::kNotAFile:
            log.LogText(LineKind::kStep, "%s: not a file or folder, not copied",
                        FileNamePart(step.source).c_str());
            break;
        case RunStep::Kind::kOutputFolder:
            log.LogText(LineKind::kStep, "%s: the output folder itself, not copied into it",
                        FileNamePart(step.source).c_str());
            break;
    }
}

void Count(const FileOutcome& outcome, RunSummary& summary) {
    switch (outcome.kind) {
        case FileOutcome::Kind::kCopied:
        case FileOutcome::Kind::kUpdated:
            ++(outcome.kind == FileOutcome::Kind::kCopied ? summary.copied : summary.updated);
            summary.kept_unicode_korean += outcome.kept_unicode_korean;
            break;
        case FileOutcome::Kind::kAlreadyThere:
            ++summary.already_there;
            break;
        case FileOutcome::Kind::kFailed:
            CountFailure(outcome.failure, summary);
            break;
    }
}

// A run's side of the output folder's record: where each source was listed, what the run
// planned, and what it leaves unmatched at its end.
class RecordKeeping {
  public:
    explicit RecordKeeping(const std::vector<std::string>& entries) : entries_(entries) {
        listed_.reserve(entries.size());
        for (const std::string& entry : entries) listed_.push_back(ListedPathOf(entry));
    }

    // Reads the record of the folder (none: a run that judges copies by their names alone, as
    // it says) and has converter use it.
    void Open(std::shared_ptr<const HeldFolder> folder, FileConverter& converter,
              ConversionLog& log) {
        converter_ = &converter;
        if (folder == nullptr) return;
        Result<CopyRecord> record = CopyRecord::Read(std::move(folder));
        if (!record) {
            LogFailure(log, "ReadRecord()", record.error());
            return;
        }
        record_.emplace(std::move(*record));
        converter.UseRecord(*record_);
        fold_ = HasWindowsNameRules(record_->folder().path());
    }

    CopyRecord* record() { return record_ ? &*record_ : nullptr; }
    // The listed entry as a whole path.
    const std::string& ListedAt(std::size_t entry) const { return listed_.at(entry); }

    CopyOrigin OriginOf(const RunStep& step) const {
        // The walk names a tree's files after the entry, less its separators at the end.
        const std::string_view entry = WithoutTrailingSeparators(entries_.at(step.entry));
        const std::string_view source = step.source;
        // The source's path under its entry takes the form of a copy's under its folder.
        return {listed_.at(step.entry),
                source.starts_with(entry) ? RecordKeyOf(source.substr(entry.size())) : ""};
    }

    // The run planned the step: a file's copy, its own copy there after it (own, see
    // FileOutcome) or not, or a folder it could not read (whose entry is then not walked whole).
    void Met(const FileConverter& converter, const RunStep& step, bool own) {
        if (step.kind == RunStep::Kind::kUnreadable) unwalked_.insert(step.entry);
        if (!record_ || step.kind != RunStep::Kind::kFile || !step.target.usable()) return;
        record_->Met(converter.RecordKey(step.target), fold_);
        // Only a record that lists copies has any that another copy may take the place of.
        if (own && !record_->empty()) {
            const CopyOrigin origin = OriginOf(step);
            own_.push_back(Fnv1a(SourcePathOf(origin.listed, origin.relative)));
        }
    }

    // Where sources stand now (see SourcesSeen).
    SourcesSeen Seen() const {
        SourcesSeen seen;
        for (std::size_t i = 0; i < listed_.size(); ++i) {
            if (unwalked_.count(i) == 0) seen.walked.insert(listed_[i]);
        }
        seen.listed = listed_;
        seen.own = own_;
        std::sort(seen.own.begin(), seen.own.end());
        return seen;
    }

    // Lists the unmatched copies and, with tidy, deletes them; then saves the record.
    void Finish(bool complete, bool tidy, ConversionLog& log, RunSummary& summary) {
        if (!record_) return;
        if (complete) {
            const std::vector<CopyEntry> unmatched = UnmatchedCopies(*record_, Seen());
            summary.unmatched = unmatched.size();
            LogUnmatched(unmatched, *record_, log);
            if (tidy && !unmatched.empty()) {
                // What took their places is on the device before they go.
                if (const Status flushed = FlushFolder(record_->folder()); !flushed) {
                    Failed("FlushFolder()", {record_->folder().path(), flushed.error()}, log,
                           summary);
                    return;
                }
                TidyCount tidied = DeleteCopies(unmatched, *record_, Seen(), log);
                summary.deleted = tidied.deleted;
                summary.kept = tidied.kept;
                for (Failure& failure : tidied.failures) CountFailure(failure, summary);
            }
        }
        if (record_->shared()) {
            log.LogText(LineKind::kStep,
                        "Another run is copying into this folder: its end is awaited, then the "
                        "record of copies is written");
        }
        if (const Status saved = record_->Save(converter_->FlushesAt(record_->folder().path()));
            !saved) {
            Failed("SaveRecord()",
                   {record_->folder().PathOf(std::string(kRecordName)), saved.error()}, log,
                   summary);
        }
    }

  private:
    const std::vector<std::string>& entries_;
    std::vector<std::string> listed_;  // each entry as a whole path
    std::optional<CopyRecord> record_;
    FileConverter* converter_ = nullptr;
    std::set<std::size_t> unwalked_;  // entries with a folder that could not be read
    std::vector<std::uint64_t> own_;  // the sources whose own copies stand (see Met), hashed
    bool fold_ = false;               // the folder's names are one whatever their case
};

// Copies the playlists the walk put aside, each entry that names a file of the run written as
// the path of that file's copy: their copies are made last, once every name is known.
class PlaylistCopies {
  public:
    // Whether step is a playlist's, put aside.
    bool PutAside(RunStep& step) {
        if (!step.unread || !step.target.usable() || !IsPlaylist(step.target.file_name)) {
            return false;
        }
        steps_.push_back(std::move(step));
        return true;
    }

    template <typename Convert>
    void ConvertAll(const std::vector<std::string>& entries, const COptions& options,
                    ConversionLog& log, const Convert& convert) {
        if (steps_.empty()) return;
        std::vector<std::optional<Playlist>> playlists;
        std::map<std::string, std::string> copies;  // the sources they name, and their copies
        for (const RunStep& step : steps_) {
            Result<Playlist> playlist = Playlist::Read(step.source);
            playlists.push_back(playlist ? std::optional(std::move(*playlist)) : std::nullopt);
            if (!playlists.back()) continue;
            for (const std::string& named : playlists.back()->Named()) copies.emplace(named, "");
        }
        // The run's plan once more, for the copies of the files they name.
        if (!copies.empty()) {
            WalkRun(entries, options, [&](RunStep&& step) {
                if (step.kind != RunStep::Kind::kFile || !step.target.usable()) return;
                const auto named = copies.find(PlainPath(step.source));
                if (named != copies.end()) named->second = PlainPath(step.target.target_path);
            });
            std::erase_if(copies, [](const auto& copy) { return copy.second.empty(); });
        }
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const RunStep& step = steps_[i];
            if (!playlists[i]) {
                convert(step, nullptr);  // fails as any file that cannot be read
                continue;
            }
            std::size_t outside = 0;
            const std::string content =
                playlists[i]->Rewritten(copies, PlainPath(step.target.out_dir), outside);
            convert(step, &content);
            if (outside > 0) {
                log.LogText(LineKind::kStep,
                            "%s: entries that name no file of the run, kept as they were: %zu",
                            step.target.shown_name.c_str(), outside);
            }
        }
    }

  private:
    std::vector<RunStep> steps_;
};

}  // namespace

std::string KeptUnicodeKoreanLine(std::size_t copies, Language language, FrontEnd front) {
    // The window's pane is narrow, and its user has the switch at hand, not the option.
    const char* format =
        front == FrontEnd::kWindow
            ? TrPlural(
                  "%zu copy keeps Korean in Unicode tag texts: \"Unicode tags\" in Settings "
                  "romanizes it",
                  "%zu copies keep Korean in Unicode tag texts: \"Unicode tags\" in "
                  "Settings romanizes them",
                  copies, language)
            : TrPlural(
                  "%zu copy keeps Korean in UTF-16 or UTF-8 tag texts; the option \"Unicode "
                  "tags\" (tavelin-cli: --unicode-tags) romanizes them",
                  "%zu copies keep Korean in UTF-16 or UTF-8 tag texts; the option \"Unicode "
                  "tags\" (tavelin-cli: --unicode-tags) romanizes them",
                  copies, language);
    return Utf8ToCp949(Formatted(format, copies), kCarried);
}

std::string OutputFolder(const COptions& options) {
    return Utf16ToCp949(options.OutDir.empty() ? DefaultOutDir() : options.OutDir, kCarried);
}

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const COptions& options,
                             const Cancelled& cancelled) {
    return PlanRun(entries, OutputFolder(options), options.file_name, RomanizerOf(options),
                   cancelled, DeviceOf(options));
}

void WalkRun(const std::vector<std::string>& entries, const COptions& options, const StepSink& sink,
             const Cancelled& cancelled, bool sizes) {
    WalkRun(entries, OutputFolder(options), options.file_name, RomanizerOf(options), sink,
            cancelled, sizes, DeviceOf(options));
}

RunSize SizeOfRun(const std::vector<std::string>& entries, const COptions& options,
                  const Cancelled& cancelled) {
    RunSize size;
    WalkRun(
        entries, options,
        [&size](RunStep&& step) {
            if (step.kind != RunStep::Kind::kFile) return;
            ++size.files;
            size.bytes += step.size;
        },
        cancelled, true);
    return size;
}

RunSummary RunConversion(const std::vector<std::string>& entries, const COptions& options,
                         ConversionLog& log, const FileDone& file_done,
                         const std::atomic<bool>* stop, std::optional<std::size_t> files,
                         bool tidy) {
    // An existing folder is simply used; one that cannot be made fails every copy too.
    const std::string out_dir = OutputFolder(options);
    RunSummary summary;
    FileConverter converter(SettingsOf(options), log);
    // On Windows a folder named as a device, or ending in a dot, is made through the long form
    // of its path, and then no other program can open or delete it.
    if (kPathSeparator == '\\' && WindowsReservedPart(out_dir)) {
        Failed("CreateDirectory()",
               {out_dir, {kErrorReservedFolderName, Error::Stage::kCopy, {}, 0}}, log, summary);
    } else if (const Status held = converter.HoldFolder(out_dir); !held) {
        Failed("CreateDirectory()", {out_dir, held.error()}, log, summary);
    }
    RecordKeeping keeping(entries);
    keeping.Open(converter.HeldAt(out_dir), converter, log);
    std::size_t done = 0;
    const auto stopped = [&] {
        if (summary.stopped) return true;
        if (stop == nullptr || !stop->load()) return false;
        const std::size_t total = files ? *files : SizeOfRun(entries, options).files;
        log.LogText(LineKind::kStep, "Stopped: %zu of %zu files done", done, total);
        return summary.stopped = true;
    };
    const auto convert = [&](const RunStep& step, const std::string* content) {
        const CopyOrigin origin = keeping.OriginOf(step);
        const Status there = StillThere(step);
        const FileOutcome outcome =
            !step.unread ? converter.Unreadable(step.target, step.unread.error())
            : !there     ? converter.Unreadable(step.target, there.error())
                         : converter.Convert(step.target, step.follow_link, origin, content);
        keeping.Met(converter, step, outcome.own);
        Count(outcome, summary);
        if (file_done) file_done(done, outcome.size, outcome.copied());
        ++done;
    };
    PlaylistCopies playlists;
    WalkRun(
        entries, options,
        [&](RunStep&& step) {
            if (stopped()) return;
            if (step.kind != RunStep::Kind::kFile) {
                OtherStep(step, converter, log, Mode::kWrite, summary);
                return;
            }
            if (!playlists.PutAside(step)) convert(step, nullptr);
        },
        [&] { return summary.stopped; });
    if (!stopped()) playlists.ConvertAll(entries, options, log, convert);
    stopped();  // during the last file: the run was still stopped
    keeping.Finish(!summary.stopped, tidy, log, summary);
    // The run ends when what it wrote is where the user will take it from; a device that
    // could not be written to the end fails the run.
    for (const Failure& failure : converter.Flush()) {
        Failed("FlushFolder()", failure, log, summary);
    }
    return summary;
}

std::optional<FileOutcome> PreviewStep(const RunStep& step, FileConverter& converter,
                                       ConversionLog& log, const CopyOrigin* origin,
                                       const std::string* content) {
    if (step.kind == RunStep::Kind::kFile && !step.unread) {
        return converter.Unreadable(step.target, step.unread.error());
    }
    if (const Status there = StillThere(step); step.kind == RunStep::Kind::kFile && !there) {
        return converter.Unreadable(step.target, there.error());
    }
    if (step.kind == RunStep::Kind::kFile) return converter.Preview(step.target, origin, content);
    RunSummary ignored;
    OtherStep(step, converter, log, Mode::kPreview, ignored);
    return std::nullopt;
}

void PreviewRun(const std::vector<std::string>& entries, const COptions& options,
                ConversionLog& log, const StepPreviewed& previewed, const Cancelled& cancelled,
                std::optional<std::size_t> only, const std::string* only_file) {
    const std::string out_dir = OutputFolder(options);
    FileConverter converter(SettingsOf(options), log);
    RecordKeeping keeping(entries);
    // Only looked at: a folder that is not there has no record and is not made.
    if (Result<std::shared_ptr<const HeldFolder>> folder = HeldFolder::Open(out_dir, false)) {
        keeping.Open(*folder, converter, log);
    }
    const auto preview = [&](const RunStep& step, const std::string* content) {
        if (only_file != nullptr && step.source != *only_file) return;
        const CopyOrigin origin = keeping.OriginOf(step);
        const std::optional<FileOutcome> outcome =
            PreviewStep(step, converter, log, &origin, content);
        keeping.Met(converter, step, outcome && outcome->own);
        previewed(step, outcome ? &*outcome : nullptr);
    };
    // Playlists last, with the bytes the run would give them, as the run has it.
    PlaylistCopies playlists;
    WalkRun(
        entries, options,
        [&](RunStep&& step) {
            if (only && step.entry != *only) return;
            if (cancelled && cancelled()) return;
            if (step.kind != RunStep::Kind::kFile || !playlists.PutAside(step))
                preview(step, nullptr);
        },
        cancelled);
    if (!(cancelled && cancelled())) playlists.ConvertAll(entries, options, log, preview);
    CopyRecord* record = keeping.record();
    if (record == nullptr || only_file != nullptr || (cancelled && cancelled())) return;
    std::vector<CopyEntry> unmatched = UnmatchedCopies(*record, keeping.Seen());
    if (only) {
        std::erase_if(unmatched, [&](const CopyEntry& entry) {
            return entry.listed != keeping.ListedAt(*only);
        });
    }
    LogUnmatched(unmatched, *record, log);
}

RunSummary TidyCopies(const std::vector<std::string>& entries, const COptions& options,
                      ConversionLog& log) {
    RunSummary summary;
    summary.tidy_only = true;
    const std::string out_dir = OutputFolder(options);
    FileConverter converter(SettingsOf(options), log);
    RecordKeeping keeping(entries);
    Result<std::shared_ptr<const HeldFolder>> folder = HeldFolder::Open(out_dir, false);
    if (!folder) return summary;  // no folder, nothing to tidy
    keeping.Open(*folder, converter, log);
    // Nothing is copied here: a source's own copy under the name a run would give now must be
    // there already, as the record says.
    WalkRun(entries, options, [&](RunStep&& step) {
        const bool own = step.kind == RunStep::Kind::kFile && step.target.usable() &&
                         PathExists(step.target.target_path) && [&] {
                             const std::optional<CopyState> state =
                                 converter.StateOfTaken(step.target, keeping.OriginOf(step));
                             return state == CopyState::kUnchanged || state == CopyState::kChanged;
                         }();
        keeping.Met(converter, step, own);
    });
    keeping.Finish(true, true, log, summary);
    return summary;
}

namespace {

// Each step of a run of the listed entries as a preview sees it: whether its copy is there,
// and of a file's, whether the run makes it again. Nothing is logged or written.
using PreviewedStep = std::function<void(const RunStep& step, bool exists, bool updating)>;

void WalkPreview(const std::vector<std::string>& listed, const COptions& options,
                 const PreviewedStep& previewed, const Cancelled& cancelled) {
    GatheredLines unlogged;
    ConversionLog log;
    log.SetSink(&unlogged);
    FileConverter converter(SettingsOf(options), log);
    RecordKeeping keeping(listed);
    if (Result<std::shared_ptr<const HeldFolder>> folder =
            HeldFolder::Open(OutputFolder(options), false)) {
        keeping.Open(*folder, converter, log);
    }
    WalkRun(
        listed, options,
        [&](RunStep&& step) {
            const bool exists = step.target.usable() && PathExists(step.target.target_path);
            const bool updating =
                exists && step.kind == RunStep::Kind::kFile &&
                converter.StateOfTaken(step.target, keeping.OriginOf(step)) == CopyState::kChanged;
            previewed(step, exists, updating);
        },
        cancelled);
}

// Why a file step's source cannot be read, 0 when it can.
int SourceErrorOf(const RunStep& step) {
    if (step.kind != RunStep::Kind::kFile) return 0;
    SourceFile source;
    const Status opened = source.Open(step.source);
    return opened ? 0 : opened.error().code;
}

}  // namespace

std::vector<EntryPreview> PreviewEntries(const std::vector<std::string>& listed,
                                         const COptions& options, const Cancelled& cancelled) {
    const std::size_t entries = listed.size();
    std::vector<EntryPreview> previews(entries);
    std::vector<bool> seen(entries, false);
    WalkPreview(
        listed, options,
        [&](const RunStep& step, bool exists, bool updating) {
            if (step.entry >= entries) return;
            EntryPreview& preview = previews[step.entry];
            if (updating) ++preview.updating;
            if (!seen[step.entry]) {
                // The entry's own step.
                seen[step.entry] = true;
                preview.target_name = step.target.target_name;
                preview.usable = step.target.usable();
                preview.name_error = step.target.name_error;
                preview.listed_again = step.kind == RunStep::Kind::kListedAgain;
                preview.folder = step.kind == RunStep::Kind::kFolder ||
                                 step.kind == RunStep::Kind::kUnreadable ||
                                 (preview.listed_again && IsFolder(step.source));
                preview.exists = exists;
                if (step.kind == RunStep::Kind::kUnreadable) {
                    preview.source_error = step.unread.error().code;
                }
                if (preview.source_error == 0) preview.source_error = SourceErrorOf(step);
                if (step.kind != RunStep::Kind::kFolder) return;
            }
            if (step.kind != RunStep::Kind::kFile) return;
            ++preview.files;
            if (exists) ++preview.existing;
            if (!step.target.usable()) ++preview.unusable;
        },
        cancelled);
    for (EntryPreview& preview : previews) {
        if (preview.folder && !preview.listed_again) {
            preview.exists = preview.exists && preview.existing == preview.files;
        }
    }
    return previews;
}

std::vector<std::vector<FilePreview>> PreviewFiles(const std::vector<std::string>& listed,
                                                   const COptions& options,
                                                   const std::vector<std::size_t>& entries,
                                                   const Cancelled& cancelled) {
    std::vector<std::vector<FilePreview>> trees(entries.size());
    // Of each listed entry, where its files go among trees, and whether its own step came.
    std::map<std::size_t, std::size_t> tree_of;
    for (std::size_t i = 0; i < entries.size(); ++i) tree_of.emplace(entries[i], i);
    std::set<std::size_t> own_step_seen;
    WalkPreview(
        listed, options,
        [&](const RunStep& step, bool exists, bool updating) {
            const auto tree = tree_of.find(step.entry);
            if (tree == tree_of.end()) return;
            // The folder's own step is the entry's; its tree's files follow.
            if (own_step_seen.insert(step.entry).second || step.kind != RunStep::Kind::kFile) {
                return;
            }
            EntryPreview preview;
            preview.target_name = step.target.target_name;
            preview.usable = step.target.usable();
            preview.name_error = step.target.name_error;
            preview.exists = exists;
            preview.updating = updating ? 1 : 0;
            preview.source_error = SourceErrorOf(step);
            trees[tree->second].push_back({step.source, step.target.target_path, preview});
        },
        cancelled);
    return trees;
}

const DeviceProfile& DeviceOf(const COptions& options) {
    const DeviceProfile* device = DeviceProfileNamed(options.device);
    return device != nullptr ? *device : DefaultDeviceProfile();
}

ConversionSettings SettingsOf(const COptions& options) {
    const DeviceProfile& device = DeviceOf(options);
    return {options.file_name,          options.id3,
            RomanizerOf(options),       options.unicode_tags || device.every_tag_text,
            options.sync_copies,        device,
            OptionsFingerprint(options)};
}

std::uint64_t OptionsFingerprint(const COptions& options) {
    // Each value after its length, so that no two lists of values run together.
    std::uint64_t hash = Fnv1a({});
    const auto add = [&hash](std::string_view bytes) {
        hash = Fnv1a(bytes, Fnv1a(std::to_string(bytes.size()) + ':', hash));
    };
    const auto add_text = [&add](const std::u16string& text) { add(Utf16ToUtf8(text)); };
    const DeviceProfile& device = DeviceOf(options);
    add(options.id3 ? "tags" : "no tags");
    add(options.unicode_tags || device.every_tag_text ? "unicode" : "8-bit");
    add(std::to_string(options.GetStyleFlags()));
    add(device.name);
    for (const auto& text : options.sound_1) add_text(text);
    for (const auto& text : options.sound_2) add_text(text);
    for (const auto& text : options.sound_3) add_text(text);
    for (const FixedSpellings* spellings : {&options.surnames, &options.dictionary}) {
        add(std::to_string(spellings->size()));
        for (const FixedSpelling& spelling : *spellings) {
            add(spelling.korean);
            add(spelling.roman);
        }
    }
    // Never the fingerprint of a whole copy, nor of a copy whose bytes the caller made.
    return hash & ~std::uint64_t{3};
}

std::string SummaryLine(const RunSummary& summary, Language language) {
    const std::size_t copied = summary.copied, updated = summary.updated,
                      there = summary.already_there, failed = summary.failed;
    std::string line;
    if (updated > 0 && there > 0) {
        line = Formatted(Tr("%zu copied, %zu updated, %zu already there, %zu failed", language),
                         copied, updated, there, failed);
    } else if (updated > 0) {
        line =
            Formatted(Tr("%zu copied, %zu updated, %zu failed", language), copied, updated, failed);
    } else if (there > 0) {
        line = Formatted(Tr("%zu copied, %zu already there, %zu failed", language), copied, there,
                         failed);
    } else {
        line = Formatted(Tr("%zu copied, %zu failed", language), copied, failed);
    }
    return Utf8ToCp949(line, kCarried);
}

std::vector<LogEntry> SummaryLines(const RunSummary& summary, Language language, FrontEnd front) {
    std::vector<LogEntry> lines;
    if (!summary.tidy_only) lines.push_back({SummaryLine(summary, language)});
    if (summary.kept_unicode_korean > 0) {
        lines.push_back({KeptUnicodeKoreanLine(summary.kept_unicode_korean, language, front)});
    }
    if (summary.tidy_only || summary.deleted > 0 || summary.kept > 0) {
        lines.push_back(
            {Utf8ToCp949(Formatted(Tr("Tidied: %zu deleted, %zu changed since they were "
                                      "copied and kept",
                                      language),
                                   summary.deleted, summary.kept),
                         kCarried)});
    } else if (summary.unmatched > 0) {
        lines.push_back(
            {Utf8ToCp949(Formatted(TrPlural("%zu copy no longer matches a source (listed above); "
                                            "\"Tidy\" (tavelin-cli: --prune) deletes it",
                                            "%zu copies no longer match a source (listed above); "
                                            "\"Tidy\" (tavelin-cli: --prune) deletes them",
                                            summary.unmatched, language),
                                   summary.unmatched),
                         kCarried)});
    }
    for (const Failure& failure : summary.failures) {
        lines.push_back({FailureLine(failure, language), LineKind::kFailure});
    }
    return lines;
}

}  // namespace tavelin
