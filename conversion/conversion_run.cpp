#include "conversion/conversion_run.h"

#include <cerrno>

#include "conversion/file_conversion.h"
#include "text/cp949.h"
#include "os/files.h"
#include "os/folder_entries.h"
#include "i18n/messages.h"
#include "copy/new_file.h"
#include "text/utf8.h"
#include "copy/copy.h"

namespace tavelin {
namespace {

bool IsFolder(const std::string& path) { return LookAt(path).IsFolder(); }

enum class Mode { kWrite, kPreview };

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
            ++summary.copied;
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

}  // namespace

std::string KeptUnicodeKoreanLine(std::size_t copies, Language language) {
    const std::string line = Formatted(
        TrPlural("%zu copy keeps Korean in UTF-16 or UTF-8 tag texts; the option \"Unicode tags\" "
                 "(tavelin-cli: --unicode-tags) romanizes them",
                 "%zu copies keep Korean in UTF-16 or UTF-8 tag texts; the option \"Unicode "
                 "tags\" (tavelin-cli: --unicode-tags) romanizes them",
                 copies, language),
        copies);
    return Utf8ToCp949(line, kCarried);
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
                         const std::atomic<bool>* stop, std::optional<std::size_t> files) {
    // An existing folder is simply used; one that cannot be made fails every copy too.
    const std::string out_dir = OutputFolder(options);
    RunSummary summary;
    FileConverter converter(SettingsOf(options), log);
    if (const Status held = converter.HoldFolder(out_dir); !held) {
        Failed("CreateDirectory()", {out_dir, held.error()}, log, summary);
    }
    std::size_t done = 0;
    const auto stopped = [&] {
        if (summary.stopped) return true;
        if (stop == nullptr || !stop->load()) return false;
        const std::size_t total = files ? *files : SizeOfRun(entries, options).files;
        log.LogText(LineKind::kStep, "Stopped: %zu of %zu files done", done, total);
        return summary.stopped = true;
    };
    WalkRun(
        entries, options,
        [&](RunStep&& step) {
            if (stopped()) return;
            if (step.kind != RunStep::Kind::kFile) {
                OtherStep(step, converter, log, Mode::kWrite, summary);
                return;
            }
            const FileOutcome outcome = !step.unread
                                            ? converter.Unreadable(step.target, step.unread.error())
                                            : converter.Convert(step.target, step.follow_link);
            Count(outcome, summary);
            if (file_done) file_done(done, outcome.size, outcome.copied());
            ++done;
        },
        [&] { return summary.stopped; });
    stopped();  // during the last file: the run was still stopped
    // The run ends when what it wrote is where the user will take it from; a device that
    // could not be written to the end fails the run.
    for (const Failure& failure : converter.Flush()) {
        Failed("FlushFolder()", failure, log, summary);
    }
    return summary;
}

bool PreviewStep(const RunStep& step, FileConverter& converter, ConversionLog& log) {
    if (step.kind == RunStep::Kind::kFile && !step.unread) {
        converter.Unreadable(step.target, step.unread.error());
        return false;
    }
    if (step.kind == RunStep::Kind::kFile) {
        return converter.Preview(step.target).kept_unicode_korean;
    }
    RunSummary ignored;
    OtherStep(step, converter, log, Mode::kPreview, ignored);
    return false;
}

std::vector<EntryPreview> PreviewEntries(const std::vector<std::string>& listed,
                                         const COptions& options, const Cancelled& cancelled) {
    const std::size_t entries = listed.size();
    std::vector<EntryPreview> previews(entries);
    std::vector<bool> seen(entries, false);
    WalkRun(
        listed, options,
        [&](RunStep&& step) {
            if (step.entry >= entries) return;
            EntryPreview& preview = previews[step.entry];
            const bool exists = step.target.usable() && PathExists(step.target.target_path);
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
                if (step.kind == RunStep::Kind::kFile) {
                    SourceFile source;
                    if (const Status opened = source.Open(step.source); !opened) {
                        preview.source_error = opened.error().code;
                    }
                }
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

const DeviceProfile& DeviceOf(const COptions& options) {
    const DeviceProfile* device = DeviceProfileNamed(options.device);
    return device != nullptr ? *device : DefaultDeviceProfile();
}

ConversionSettings SettingsOf(const COptions& options) {
    const DeviceProfile& device = DeviceOf(options);
    return {options.file_name,    options.id3,
            RomanizerOf(options), options.unicode_tags || device.every_tag_text,
            options.sync_copies,  device};
}

std::string SummaryLine(const RunSummary& summary, Language language) {
    const std::string line =
        summary.already_there > 0
            ? Formatted(Tr("%zu copied, %zu already there, %zu failed", language), summary.copied,
                        summary.already_there, summary.failed)
            : Formatted(Tr("%zu copied, %zu failed", language), summary.copied, summary.failed);
    return Utf8ToCp949(line, kCarried);
}

std::vector<LogEntry> SummaryLines(const RunSummary& summary, Language language) {
    std::vector<LogEntry> lines{{SummaryLine(summary, language)}};
    if (summary.kept_unicode_korean > 0) {
        lines.push_back({KeptUnicodeKoreanLine(summary.kept_unicode_korean, language)});
    }
    for (const Failure& failure : summary.failures) {
        lines.push_back({FailureLine(failure, language), LineKind::kFailure});
    }
    return lines;
}

}  // namespace tavelin
