#include "cli/convert_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/terminal_progress.h"
#include "conversion/conversion_run.h"
#include "conversion/file_conversion.h"
#include "platform/cp949.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace tavelin::cli {
namespace {

// Shows what a run would do and touches nothing: no folder, no copy.
int DryRun(const std::vector<std::string>& entries, const COptions& options) {
    ConversionLog log;
    std::size_t unusable = 0;
    for (const std::string& entry : entries) {
        const TargetPlan plan =
            PlanTarget(entry, OutputFolder(options), options.file_name, options.GetStyleFlags());
        if (options.file_name) {
            log.LogLine("%s --> %s", plan.file_name.c_str(), plan.target_name.c_str());
        }
        if (plan.usable) {
            log.LogLine("    %s", plan.target_path.c_str());
        } else {
            log.LogLine("    not copied: \"%s\" is not a usable file name",
                        plan.target_name.c_str());
            ++unusable;
        }
    }
    return unusable == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int RunConvert(int argc, char** argv) {
    std::string options_path = DefaultOptionsPath();
    std::optional<std::string> out_dir;
    bool dry_run = false;
    const CliOption known_options[] = {
        OptionsFileOption(options_path),
        {"out", "a folder",
         [&](std::string_view value) -> std::optional<std::string> {
             out_dir = SystemNameToCp949(value);
             return std::nullopt;
         }},
        {"dry-run", "",
         [&](std::string_view) -> std::optional<std::string> {
             dry_run = true;
             return std::nullopt;
         }},
    };
    const std::optional<int> first_file = ParseOptions(argc, argv, known_options);
    if (!first_file) return kExitUsage;
    if (*first_file >= argc) {
        PrintError("convert needs at least one FILE (see tavelin-cli --help)");
        return kExitUsage;
    }

    COptions options = LoadOptions(options_path);
    if (out_dir) options.OutDir = Cp949ToUtf16(*out_dir);  // for this run only
    std::vector<std::string> entries;
    for (int i = *first_file; i < argc; ++i) entries.push_back(SystemNameToCp949(argv[i]));
    if (dry_run) return DryRun(entries, options);

    std::vector<std::uint64_t> sizes;
    for (const std::string& entry : entries) sizes.push_back(FileSize(entry).value_or(0));
    RunSummary summary;
    {
        TerminalProgress progress(std::move(sizes));
        ConversionLog log;
        log.SetSink(&progress);
        summary = RunConversion(entries, options, log,
                                [&progress](std::size_t index, bool) { progress.FileDone(index); });
    }
    std::printf("%zu copied, %zu failed\n", summary.copied, summary.failed);
    return summary.failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
