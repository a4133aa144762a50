// One conversion run over the listed files and folders.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/failure.h"
#include "conversion/file_conversion.h"
#include "conversion/run_plan.h"
#include "settings/options.h"

namespace tavelin {

struct RunSummary {
    std::size_t copied = 0;
    std::size_t updated = 0;        // copies the record lists, made again of changed sources
    std::size_t already_there = 0;  // files whose target existed: copies of an earlier run
    std::size_t failed = 0;         // files not copied, and folders that could not be read
    std::vector<Failure> failures;  // each of those, in the run's order
    // Copies that kept UTF-16 or UTF-8 tag texts in Korean, for want of the Unicode-tags switch.
    std::size_t kept_unicode_korean = 0;
    bool stopped = false;
    // Copies the record lists that no longer match a source (see UnmatchedCopies), and of
    // those, when the run tidied, how many it deleted and kept.
    std::size_t unmatched = 0;
    std::size_t deleted = 0;
    std::size_t kept = 0;
    bool tidy_only = false;  // no conversion: the output folder tidied alone (see TidyCopies)
};

// Told after each file: its number among the run's files (from 0), its size (as its copy
// found it; 0 when it could not be read), and whether its copy was made.
using FileDone = std::function<void(std::size_t file, std::uint64_t size, bool copied)>;

// The plan of a run with these options: the listed entries, folders with their trees.
std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const COptions& options,
                             const Cancelled& cancelled = {});
// The same step by step, for what goes through a plan once (see WalkRun).
void WalkRun(const std::vector<std::string>& entries, const COptions& options, const StepSink& sink,
             const Cancelled& cancelled = {}, bool sizes = false);

// How many files a run of these entries copies, and their bytes.
struct RunSize {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
};
RunSize SizeOfRun(const std::vector<std::string>& entries, const COptions& options,
                  const Cancelled& cancelled = {});

// Creates the output folder (its last level), then plans the entries and carries out each
// step as it is planned, with the options' switches and style: each file converted as
// FileConverter does, each folder made (an existing one is used) before its tree. A failed
// file never stops the run; no line marks its start. When *stop turns true, the run ends
// before the next step, with a line saying so and how many files the run has (files, where
// the caller knows it). The output folder, where a listed folder holds it, is not walked.
// The output folder's record (see CopyRecord) is read first: a copy it lists is made again
// where its source or the options changed, and each copy made goes into it. At the end, unless
// the run was stopped, the copies that no longer match a source are listed and, with tidy,
// deleted (see DeleteCopies).
RunSummary RunConversion(const std::vector<std::string>& entries, const COptions& options,
                         ConversionLog& log, const FileDone& file_done = {},
                         const std::atomic<bool>* stop = nullptr,
                         std::optional<std::size_t> files = std::nullopt, bool tidy = false);

// Plans the entries and deletes the copies of the output folder's record that no longer match
// a source, as a run with tidy would, without converting anything.
RunSummary TidyCopies(const std::vector<std::string>& entries, const COptions& options,
                      ConversionLog& log);

// What a preview made of a step: a file's outcome as a run would have it (kCopied for a new
// copy, kUpdated, kAlreadyThere, kFailed where it can tell beforehand).
using StepPreviewed = std::function<void(const RunStep& step, const FileOutcome* outcome)>;

// Logs every line a run would log and writes nothing; then the copies a run would find no
// longer matching a source. only: the steps of that listed entry alone are previewed (the
// others planned all the same, as they may take its copies' names), and of the copies, those
// it was listed for. only_file: of that entry, the file with this source alone, and no copies.
void PreviewRun(const std::vector<std::string>& entries, const COptions& options,
                ConversionLog& log, const StepPreviewed& previewed, const Cancelled& cancelled = {},
                std::optional<std::size_t> only = std::nullopt,
                const std::string* only_file = nullptr);

// Logs every line carrying out the step would log, and writes nothing (no folder, no copy).
// The file's outcome (see StepPreviewed); nothing for another step.
// content: a playlist's bytes as the run would make them (see RunConversion).
std::optional<FileOutcome> PreviewStep(const RunStep& step, FileConverter& converter,
                                       ConversionLog& log, const CopyOrigin* origin = nullptr,
                                       const std::string* content = nullptr);

// Who reads a line that names a switch: the window's user, or the command line's.
enum class FrontEnd { kWindow, kCommandLine };

// Says that copies keep Korean in UTF-16 or UTF-8 tag texts, and how to have it romanized: in
// the window, briefly, by the switch in Settings; on the command line, by its option too.
std::string KeptUnicodeKoreanLine(std::size_t copies, Language language, FrontEnd front);

// What a run would make of one listed entry, worked out without writing anything.
struct EntryPreview {
    std::string target_name;  // CP949: the copy's name, or its folder's
    bool usable = false;      // false when the name cannot name a file
    int name_error = 0;       // why not (see TargetPlan)
    // The copy is there already in the output folder; of a folder, the copy of every file
    // of its tree (of an empty one, the folder).
    bool exists = false;
    bool folder = false;
    bool listed_again = false;  // an earlier entry is the same source: one copy is made
    std::size_t files = 0;     // a folder: the files of its tree
    std::size_t existing = 0;  // a folder: the files whose copies are there already
    // The files whose copies are there but will be made again (see JudgeCopy): of a file, 0
    // or 1.
    std::size_t updating = 0;
    std::size_t unusable = 0;  // a folder: the files whose names are unusable
    int source_error = 0;      // why the entry cannot be read (an errno value), 0 when it can
};
// Each listed entry, as the run would name its copies.
std::vector<EntryPreview> PreviewEntries(const std::vector<std::string>& entries,
                                         const COptions& options, const Cancelled& cancelled = {});

// A file of a listed folder's tree, as the run would copy it.
struct FilePreview {
    std::string source;       // CP949, as found in the tree
    std::string target_path;  // CP949: where its copy goes
    EntryPreview preview;     // of its copy (files, existing and unusable stay 0)
};
// The files of the trees of the listed entries at `folders`, each in the run's order (none for
// a file), from one walk of the run.
std::vector<std::vector<FilePreview>> PreviewFiles(const std::vector<std::string>& entries,
                                                   const COptions& options,
                                                   const std::vector<std::size_t>& folders,
                                                   const Cancelled& cancelled = {});

// The settings of a run with these options.
ConversionSettings SettingsOf(const COptions& options);

// What of the options shapes a copy of a tag format's file: the switches, the style, the
// tables, surnames, dictionary and device (not the names' own switches, which give another
// name, nor where copies go).
std::uint64_t OptionsFingerprint(const COptions& options);

// The device the options name; the default for a name no profile has.
const DeviceProfile& DeviceOf(const COptions& options);

// The run's last line: "N copied, M failed", with "K already there" between when some were.
std::string SummaryLine(const RunSummary& summary, Language language);

// The lines that end a run: the summary line, a line on copies that kept Korean in Unicode
// tag texts, then one line for each failure (marked as such); in the user's language.
std::vector<LogEntry> SummaryLines(const RunSummary& summary, Language language, FrontEnd front);

// The output folder of the options as the CP949 path the run uses.
std::string OutputFolder(const COptions& options);

}  // namespace tavelin
