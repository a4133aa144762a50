#include "cli/convert_command.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/terminal_progress.h"
#include "conversion/conversion_run.h"
#include "conversion/file_conversion.h"
#include "copy/new_file.h"
#include "formats/device_profile.h"
#include "i18n/messages.h"
#include "os/file_patterns.h"
#include "os/files.h"
#include "os/system_error.h"
#include "text/cp949.h"
#include "text/locale_text.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin::cli {
namespace {

std::atomic<bool> g_stop{false};

// Shows what a run would do and touches nothing: no folder, no copy. Each step logs what
// the run would log, followed by the path of its target.
// What a file's preview outcome says of its copy, after its path.
const char* MarkOf(const FileOutcome& outcome) {
    switch (outcome.kind) {
        case FileOutcome::Kind::kCopied:
            return "";
        case FileOutcome::Kind::kUpdated:
            return N_("  (changed, made again)");
        case FileOutcome::Kind::kAlreadyThere:
            return outcome.failure.error.code == kErrorCopyChangedSince
                       ? N_("  (exists, changed since it was copied: kept)")
                       : N_("  (exists, not copied)");
        case FileOutcome::Kind::kFailed:
            break;
    }
    return "";
}

int DryRun(const std::vector<std::string>& entries, const COptions& options) {
    ConversionLog log;
    std::size_t unusable = 0;
    PreviewRun(entries, options, log, [&](const RunStep& step, const FileOutcome* outcome) {
        const bool file = step.kind == RunStep::Kind::kFile;
        if (!file && step.kind != RunStep::Kind::kFolder) return;  // its line says it all
        const TargetPlan& target = step.target;
        if (!target.usable()) {
            ++unusable;
            return;
        }
        const std::string folder_mark(file ? 0 : 1, kPathSeparator);
        const char* mark = outcome != nullptr               ? MarkOf(*outcome)
                           : PathExists(target.target_path) ? N_("  (exists, used)")
                                                            : "";
        const std::string shown = *mark != '\0' ? Utf8ToCp949(Tr(mark), kCarried) : std::string();
        log.LogLine("    %s%s%s", target.target_path.c_str(), folder_mark.c_str(), shown.c_str());
    });
    return unusable == 0 ? kExitOk : kExitFailed;
}

// A file argument with wildcards that gave no file to convert: nothing matched it, or its
// folder could not be listed.
struct PatternFailure {
    std::string pattern;  // CP949, as given
    Error error;
};

// Why (CP949).
std::string ReasonOf(const PatternFailure& failure, Language language) {
    if (failure.error.code == ENOENT) {
        return Utf8ToCp949(Tr(N_("no file or folder matches it"), language), kCarried);
    }
    return SystemErrorText(failure.error.code, failure.error.system_code) + " " +
           Utf8ToCp949(Formatted(Tr("(error %d)", language), failure.error.code), kCarried);
}

// The entries the arguments name (CP949): each as it stands, or, where it holds wildcards that
// the system leaves to the program (Windows), the files and folders it matches (see
// ExpandWildcards); failures for those that give none.
std::vector<std::string> EntriesOf(int argc, char** argv, std::vector<PatternFailure>& failures) {
    std::vector<std::string> entries;
    for (int i = 0; i < argc; ++i) {
        std::string argument = SystemNameToCp949(argv[i]);
        std::optional<Result<std::vector<std::string>>> matched = ExpandWildcards(argument);
        if (!matched) {
            entries.push_back(std::move(argument));
        } else if (*matched) {
            entries.insert(entries.end(), (*matched)->begin(), (*matched)->end());
        } else {
            failures.push_back({std::move(argument), matched->error()});
        }
    }
    return entries;
}

// The line of each such failure, where the run starts: "<pattern>: <why>".
void LogPatternFailures(const std::vector<PatternFailure>& failures) {
    for (const PatternFailure& failure : failures) {
        PrintLocaleLine(ReadablePath(failure.pattern) + ": " + ReasonOf(failure, UserLanguage()));
    }
}

// The lines that end a run (see SummaryLines), with the patterns that gave no file counted
// among the failures and listed first of them: "Failed: <pattern> — <why>".
std::vector<LogEntry> SummaryLinesWith(RunSummary summary,
                                       const std::vector<PatternFailure>& failures) {
    const Language language = UserLanguage();
    summary.failed += failures.size();
    std::vector<LogEntry> lines = SummaryLines(summary, language, FrontEnd::kCommandLine);
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const LogEntry& line) { return line.kind == LineKind::kFailure; });
    for (const PatternFailure& failure : failures) {
        at = std::next(lines.insert(
            at, {Utf8ToCp949(Tr("Failed: ", language), kCarried) + ReadablePath(failure.pattern) +
                     Utf8ToCp949(" — ", kCarried) + ReasonOf(failure, language),
                 LineKind::kFailure}));
    }
    return lines;
}

// The exit status, or a failure when the log could not be written whole (a full disk, a
// pipe whose reader is gone): a log that was lost must not pass for a run that went well.
// error: that of the first write that failed, where it is known.
int LogWritten(int status, int error = 0) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && error == 0) return status;
    PrintError(Said("the log could not be written: %s", std::strerror(error != 0 ? error : errno)));
    return kExitFailed;
}

}  // namespace

int RunConvert(int argc, char** argv) {
    std::string options_path = DefaultOptionsPath();
    std::optional<std::string> out_dir;
    bool dry_run = false;
    bool unicode_tags = false;
    bool sync_copies = false;
    bool prune = false;
    std::optional<unsigned> style;
    std::optional<std::string> dictionary;
    std::optional<std::string> device;
    const CliOption known_options[] = {
        OptionsFileOption(options_path),
        StyleOption(style),
        DictionaryOption(dictionary),
        {"device", N_("a device"),
         [&](std::string_view value) -> std::optional<std::string> {
             if (DeviceProfileNamed(value) == nullptr) {
                 std::string names;
                 for (const DeviceProfile& profile : DeviceProfiles()) {
                     names += (names.empty() ? "" : ", ") + std::string(profile.name);
                 }
                 return Said("needs a device: %s, not \"%s\"", names, value);
             }
             device = value;
             return std::nullopt;
         }},
        {"out", N_("a folder"),
         [&](std::string_view value) -> std::optional<std::string> {
             // An empty one is a script's unset variable, not the default folder.
             if (value.empty()) return Said("needs a folder, not an empty name");
             out_dir = SystemNameToCp949(value);
             return std::nullopt;
         }},
        {"dry-run", "",
         [&](std::string_view) -> std::optional<std::string> {
             dry_run = true;
             return std::nullopt;
         }},
        {"unicode-tags", "",
         [&](std::string_view) -> std::optional<std::string> {
             unicode_tags = true;
             return std::nullopt;
         }},
        {"sync", "",
         [&](std::string_view) -> std::optional<std::string> {
             sync_copies = true;
             return std::nullopt;
         }},
        {"prune", "",
         [&](std::string_view) -> std::optional<std::string> {
             prune = true;
             return std::nullopt;
         }},
    };
    const std::optional<int> first_file = ParseOptions(argc, argv, known_options);
    if (!first_file) return kExitUsage;
    if (*first_file >= argc) {
        PrintError(Said("convert needs at least one FILE (see tavelin-cli --help)"));
        return kExitUsage;
    }

    COptions options = LoadOptions(options_path);
    if (out_dir) options.OutDir = Cp949ToUtf16(*out_dir);  // for this run only
    options.unicode_tags = options.unicode_tags || unicode_tags;
    options.sync_copies = options.sync_copies || sync_copies;
    if (style) options.SetStyleFlags(*style);
    if (dictionary && !UseDictionary(*dictionary, options)) return kExitUsage;
    if (device) options.device = *device;
    std::vector<PatternFailure> unmatched;
    const std::vector<std::string> entries =
        EntriesOf(argc - *first_file, argv + *first_file, unmatched);
    LogPatternFailures(unmatched);
    if (dry_run) {
        const int status = entries.empty() ? kExitOk : DryRun(entries, options);
        return LogWritten(unmatched.empty() ? status : kExitFailed);
    }
    // Nothing to convert: no output folder is made, and no copy is judged gone.
    if (entries.empty()) {
        for (const LogEntry& entry : SummaryLinesWith({}, unmatched)) PrintLocaleLine(entry.line);
        return LogWritten(kExitFailed);
    }

    // What the run has, counted beforehand only for a progress line to show it.
    std::optional<RunSize> size;
    if (TerminalProgress::Shown()) size = SizeOfRun(entries, options);
    StopOnInterrupt(g_stop);
    RunSummary summary;
    int write_error = 0;
    {
        TerminalProgress progress(size ? size->files : 0, size ? size->bytes : 0, g_stop);
        ConversionLog log;
        log.SetSink(&progress);
        summary = RunConversion(
            entries, options, log,
            [&progress](std::size_t, std::uint64_t file_size, bool) {
                progress.FileDone(file_size);
            },
            &g_stop, size ? std::optional(size->files) : std::nullopt, prune);
        write_error = progress.write_error();
    }
    for (const LogEntry& entry : SummaryLinesWith(summary, unmatched)) PrintLocaleLine(entry.line);
    // Targets that exist are no failure: a second run over the same list is the usual case.
    const bool failed = summary.failed != 0 || !unmatched.empty() || summary.stopped;
    return LogWritten(failed ? kExitFailed : kExitOk, write_error);
}

}  // namespace tavelin::cli
