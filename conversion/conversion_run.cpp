#include "conversion/conversion_run.h"

#include <sys/stat.h>

#include <cerrno>

#include "conversion/file_conversion.h"
#include "platform/cp949.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(Cp949ToSystemName(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Logs the name line and makes the folder's copy; an existing folder is used as it is.
void MakeFolderCopy(const RunStep& step, const COptions& options, ConversionLog& log) {
    const TargetPlan plan =
        PlanTarget(step.source, step.out_dir, options.file_name, options.GetStyleFlags());
    LogNameLine(plan, options.file_name, log);
    if (!plan.usable) {
        log.LogLine("CreateDirectory() not tried: \"%s\" is not a usable folder name",
                    plan.target_name.c_str());
        return;
    }
    if (!CreateFolder(plan.target_path) && !(errno == EEXIST && IsFolder(plan.target_path))) {
        log.ReportLastError("CreateDirectory()");
        return;
    }
    RemoveStaleTempFiles(plan.target_path);
}

}  // namespace

std::string OutputFolder(const COptions& options) { return Utf16ToCp949(options.OutDir, kCarried); }

std::vector<RunStep> PlanRun(const std::vector<std::string>& entries, const COptions& options) {
    return PlanRun(entries, OutputFolder(options), options.file_name, options.GetStyleFlags());
}

RunSummary RunConversion(const std::vector<RunStep>& plan, const COptions& options,
                         ConversionLog& log, const FileDone& file_done,
                         const std::atomic<bool>* stop) {
    // An existing folder is simply used; one that cannot be made fails every copy.
    CreateFolder(OutputFolder(options));
    RemoveStaleTempFiles(OutputFolder(options));
    RunSummary summary;
    std::size_t files = 0;
    const auto stopped = [&] {
        if (stop == nullptr || !stop->load()) return false;
        log.LogLine("Stopped: %zu of %zu files done", files, CountFiles(plan));
        return summary.stopped = true;
    };
    for (const RunStep& step : plan) {
        if (stopped()) return summary;
        switch (step.kind) {
            case RunStep::Kind::kFile: {
                const bool copied =
                    ConvertFile(step.source, step.out_dir, options.file_name, options.id3,
                                options.GetStyleFlags(), log, options.unicode_tags);
                ++(copied ? summary.copied : summary.failed);
                if (file_done) file_done(files, copied);
                ++files;
                break;
            }
            case RunStep::Kind::kFolder:
                MakeFolderCopy(step, options, log);
                break;
            case RunStep::Kind::kUnreadable:
                LogNameLine(PlanTarget(step.source, step.out_dir, options.file_name,
                                       options.GetStyleFlags()),
                            options.file_name, log);
                errno = step.error;
                log.ReportLastError("ReadFolder()");
                ++summary.failed;
                break;
            case RunStep::Kind::kLinkToFolder:
                log.LogLine("%s: a link to a folder, not followed",
                            FileNamePart(step.source).c_str());
                break;
            case RunStep::Kind::kNotAFile:
                log.LogLine("%s: not a file or folder, not copied",
                            FileNamePart(step.source).c_str());
                break;
        }
    }
    stopped();  // during the last file: the run was still stopped
    return summary;
}

RunSummary RunConversion(const std::vector<std::string>& entries, const COptions& options,
                         ConversionLog& log, const FileDone& file_done) {
    return RunConversion(PlanRun(entries, options), options, log, file_done);
}

std::string SummaryLine(const RunSummary& summary) {
    return std::to_string(summary.copied) + " copied, " + std::to_string(summary.failed) +
           " failed";
}

}  // namespace tavelin
