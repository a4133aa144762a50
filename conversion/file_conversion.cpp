#include "conversion/file_conversion.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>

#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "text/paths.h"
#include "copy/new_file.h"
#include "text/utf8.h"
#include "copy/copy.h"

namespace tavelin {
namespace {

// The line of a copy that failed for a reason of its own; system errors have theirs from
// ReportLastError.
constexpr const char* kSourceChangedLine =
    "CopyFile() failed: the source changed while it was copied";

// Logs why a copy failed: the program's own line for its own errors, the system's else.
void LogCopyFailure(ConversionLog& log, int error) {
    if (error == kErrorSourceChanged) {
        log.LogMarkedLine(LineKind::kFailure, "%s", kSourceChangedLine);
    } else if (error == kErrorFolderReplaced) {
        ReportFolderError(log, "CopyFile()", error);
    } else {
        errno = error;
        log.ReportLastError("CopyFile()");
    }
}

FileOutcome Outcome(FileOutcome::Kind kind) {
    FileOutcome outcome;
    outcome.kind = kind;
    return outcome;
}

FileOutcome Failed(const TargetPlan& plan, Failure::Stage stage, int error) {
    FileOutcome outcome = Outcome(FileOutcome::Kind::kFailed);
    outcome.failure = Failure{plan.source, stage, error};
    return outcome;
}

}  // namespace

void LogUnusableName(ConversionLog& log, const TargetPlan& plan, bool folder) {
    const char* const what = folder ? "CreateDirectory()" : "CopyFile()";
    const char* const name = plan.target_name.c_str();
    switch (plan.name_error) {
        case ENAMETOOLONG:
            log.LogMarkedLine(LineKind::kFailure,
                              "%s not tried: \"%s\" is longer than a name may be", what, name);
            return;
        case kErrorUnusableFolderName:
            log.LogMarkedLine(LineKind::kFailure,
                              "%s not tried: the folder it goes into has no usable name", what);
            return;
        default:
            log.LogMarkedLine(LineKind::kFailure, "%s not tried: \"%s\" is not a usable %s name",
                              what, name, folder ? "folder" : "file");
    }
}

void ReportFolderError(ConversionLog& log, const char* what, int error) {
    if (error == kErrorFolderReplaced) {
        log.LogMarkedLine(LineKind::kFailure,
                          "%s not done: the output folder was replaced during the run", what);
        return;
    }
    errno = error;
    log.ReportLastError(what);
}

FileConverter::FileConverter(const ConversionSettings& settings, ConversionLog& log)
    : settings_(settings), log_(log) {}

bool FileConverter::HoldFolder(const std::string& path) {
    return Keep(path, HeldFolder::Open(path, true));
}

bool FileConverter::MakeFolder(const TargetPlan& plan) {
    const auto parent = folders_.find(plan.out_dir);
    if (parent == folders_.end() || parent->second.folder == nullptr) {
        errno = ENOENT;  // the folder above it could not be made
        return Keep(plan.target_path, nullptr);
    }
    if (!parent->second.folder->InPlace()) {
        errno = kErrorFolderReplaced;
        return Keep(plan.target_path, nullptr);
    }
    return Keep(plan.target_path, HeldFolder::OpenChild(parent->second.folder, plan.target_name));
}

bool FileConverter::Keep(const std::string& path, std::shared_ptr<const HeldFolder> folder) {
    const int error = errno;
    if (folder != nullptr) RemoveStaleTempFiles(*folder);
    const bool held = folder != nullptr;
    folders_[path] = {std::move(folder), error};
    errno = error;
    return held;
}

const HeldFolder* FileConverter::FolderAt(const std::string& path) {
    auto held = folders_.find(path);
    if (held == folders_.end()) {
        std::shared_ptr<const HeldFolder> folder = HeldFolder::Open(path, false);
        held = folders_.emplace(path, Held{std::move(folder), errno}).first;
    }
    errno = held->second.error;
    return held->second.folder.get();
}

const FolderFileSystem& FileConverter::FileSystemAt(const std::string& folder) {
    const auto known = file_systems_.find(folder);
    if (known != file_systems_.end()) return known->second;
    return file_systems_[folder] = FileSystemOf(folder);
}

// A stick is pulled when the run says it is done: what goes there is on it by then.
bool FileConverter::Flushes(const std::string& folder) {
    return settings_.sync_copies || FileSystemAt(folder).removable;
}

TargetPlan FileConverter::Plan(const std::string& source, const std::string& out_dir) {
    return PlanTarget(source, out_dir, settings_.convert_name, settings_.romanizer,
                      FileSystemAt(out_dir).windows_names);
}

FileOutcome FileConverter::Convert(const std::string& source, const std::string& out_dir,
                                   bool follow_link) {
    return Guarded(Plan(source, out_dir), Mode::kWrite, follow_link);
}

FileOutcome FileConverter::Convert(const TargetPlan& plan, bool follow_link) {
    return Guarded(plan, Mode::kWrite, follow_link);
}

FileOutcome FileConverter::Preview(const TargetPlan& plan) {
    return Guarded(plan, Mode::kPreview, true);
}

FileOutcome FileConverter::Unreadable(const TargetPlan& plan, int error) {
    LogNameLine(plan, settings_.convert_name, log_);
    errno = error;
    log_.ReportLastError("CopyFile()");
    return Failed(plan, Failure::Stage::kSource, error);
}

FileOutcome FileConverter::Guarded(const TargetPlan& plan, Mode mode, bool follow_link) {
    try {
        return Process(plan, mode, follow_link);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        log_.ReportLastError("CopyFile()");
        return Failed(plan, Failure::Stage::kSource, ENOMEM);
    } catch (const std::exception& fault) {
        log_.LogMarkedLine(LineKind::kFailure, "CopyFile() not done: %s", fault.what());
    } catch (...) {
        log_.LogMarkedLine(LineKind::kFailure, "CopyFile() not done: an unknown fault");
    }
    return Failed(plan, Failure::Stage::kCopy, kErrorUnexpected);
}

FileOutcome FileConverter::Process(const TargetPlan& plan, Mode mode, bool follow_link) {
    const std::string& source = plan.source;
    LogNameLine(plan, settings_.convert_name, log_);
    if (!plan.usable()) {
        LogUnusableName(log_, plan, false);
        return Failed(plan, Failure::Stage::kCopy, plan.name_error);
    }
    // The folder, and what is there already, first, so that a file already converted costs
    // nothing; a preview only looks.
    const HeldFolder* folder = mode == Mode::kWrite ? FolderAt(plan.out_dir) : nullptr;
    if (mode == Mode::kWrite && folder == nullptr) return FolderFailed(plan, errno);
    if (folder != nullptr ? folder->Holds(plan.target_name) : PathExists(plan.target_path)) {
        errno = EEXIST;
        log_.ReportLastError("CopyFile()");
        return Outcome(FileOutcome::Kind::kAlreadyThere);
    }
    SourceFile file;
    if (!file.Open(source, follow_link)) {
        const int error = !follow_link && errno == ELOOP ? kErrorSourceBecameLink : errno;
        log_.ReportLastError("CopyFile()");
        return Failed(plan, Failure::Stage::kSource, error);
    }
    return Process(file, plan, mode, folder);
}

// Writes the copy: for a file of a tag format with its tags romanized, else byte for byte. Tag
// lines are held back until the copy stands, so that a failed copy logs its failure and
// nothing after it. A preview logs the tag lines and writes nothing.
FileConverter::CopyAttempt FileConverter::MakeCopy(const SourceFile& source,
                                                   const HeldFolder* folder,
                                                   const std::string& name, const TagStep* step,
                                                   bool flush, Mode mode) {
    const auto whole_copy = [&]() -> CopyAttempt {
        if (mode == Mode::kPreview) return {CopyResult::kCopied};
        return {WriteCopy(source, *folder, name, CopyLayout::WholeSource(), flush)};
    };
    if (step == nullptr) return whole_copy();
    TagSettings tag_settings{settings_.romanizer, settings_.unicode_tags, {}};
    std::optional<TagEdit> edit = step->Edit(source, tag_settings);
    if (!edit) {
        const int error = errno;
        if (!IsOwnError(error)) return {CopyResult::kFailed, Failure::Stage::kSource};
        LogCopyFailure(log_, error);
        return {CopyResult::kFailed, Failure::Stage::kSource, error};
    }
    const std::string kind(step->name());
    switch (edit->kind) {
        case TagEdit::Kind::kDamaged:
            log_.LogMarkedLine(LineKind::kFailure, "CopyFile() not done: %s tags not read (%s)",
                               kind.c_str(), edit->reason.c_str());
            return {CopyResult::kFailed, Failure::Stage::kCopy, kErrorDamagedTags};
        case TagEdit::Kind::kKeptWhole:
            log_.LogLine("%s tags kept as they were: %s", kind.c_str(), edit->reason.c_str());
            return whole_copy();
        case TagEdit::Kind::kUnchanged:
            return whole_copy();
        case TagEdit::Kind::kChanged:
            break;
    }
    if (mode == Mode::kPreview) {
        for (const std::string& line : edit->lines) log_.LogLine("%s", line.c_str());
        CopyAttempt attempt{CopyResult::kCopied};
        attempt.kept_unicode_korean = edit->kept_unicode_korean;
        return attempt;
    }
    // What another reader finds in the copy must be what it finds in the source, romanized.
    Difference difference;
    const CopyCheck reads_back = [&](int copy_fd) {
        std::optional<Difference> found = step->ReadBack(source.fd(), copy_fd, tag_settings);
        if (!found) return CheckResult::kUnread;
        difference = std::move(*found);
        return difference.what.empty() ? CheckResult::kPassed : CheckResult::kFailed;
    };
    CopyResult result = WriteCopy(source, *folder, name, edit->layout, flush, reads_back);
    // Frames that alone differ keep their stored bytes; the rest of the tag is romanized.
    if (result == CopyResult::kCheckFailed && !difference.frames.empty()) {
        log_.LogLine("%s tags: read back, the copy differed in %s, kept as stored", kind.c_str(),
                     Utf8ToCp949(difference.what, kCarried).c_str());
        tag_settings.kept_frames = std::move(difference.frames);
        difference = {};
        edit = step->Edit(source, tag_settings);
        if (!edit) return {CopyResult::kFailed, Failure::Stage::kSource};
        if (edit->kind != TagEdit::Kind::kChanged) return whole_copy();
        result = WriteCopy(source, *folder, name, edit->layout, flush, reads_back);
    }
    if (result == CopyResult::kCheckFailed) {
        log_.LogLine("%s tags kept as they were: read back, the copy differed in %s", kind.c_str(),
                     Utf8ToCp949(difference.what, kCarried).c_str());
        return whole_copy();
    }
    if (result != CopyResult::kCopied) return {result};
    for (const std::string& line : edit->lines) log_.LogLine("%s", line.c_str());
    CopyAttempt attempt{result};
    attempt.kept_unicode_korean = edit->kept_unicode_korean;
    return attempt;
}

FileOutcome FileConverter::Convert(const SourceFile& source, const TargetPlan& plan) {
    const HeldFolder* folder = FolderAt(plan.out_dir);
    if (folder == nullptr) return FolderFailed(plan, errno);
    return Process(source, plan, Mode::kWrite, folder);
}

FileOutcome FileConverter::FolderFailed(const TargetPlan& plan, int error) {
    ReportFolderError(log_, "CopyFile()", error);
    return Failed(plan, Failure::Stage::kCopy, error);
}

FileOutcome FileConverter::Process(const SourceFile& source, const TargetPlan& plan, Mode mode,
                                   const HeldFolder* folder) {
    // The tag step writes tag data into any file it is given: only names of its formats.
    const TagStep* step =
        settings_.convert_tags ? TagStepFor(plan.target_name) : nullptr;
    const bool flush = mode == Mode::kWrite && Flushes(plan.out_dir);
    const CopyAttempt attempt = MakeCopy(source, folder, plan.target_name, step, flush, mode);
    switch (attempt.result) {
        case CopyResult::kCopied: {
            if (flush) written_flushed_.insert(plan.out_dir);
            FileOutcome outcome = Outcome(FileOutcome::Kind::kCopied);
            outcome.kept_unicode_korean = attempt.kept_unicode_korean;
            return outcome;
        }
        case CopyResult::kSourceChanged:
            LogCopyFailure(log_, kErrorSourceChanged);
            return Failed(plan, Failure::Stage::kCopy, kErrorSourceChanged);
        case CopyResult::kFolderReplaced:
            return FolderFailed(plan, kErrorFolderReplaced);
        case CopyResult::kCheckFailed:
        case CopyResult::kFailed:
            break;
    }
    if (attempt.own_error != 0) return Failed(plan, attempt.stage, attempt.own_error);
    const int error = errno;
    LogCopyFailure(log_, error);
    if (error == EEXIST) return Outcome(FileOutcome::Kind::kAlreadyThere);
    return Failed(plan, IsOwnError(error) ? Failure::Stage::kCopy : attempt.stage, error);
}

std::vector<std::pair<std::string, int>> FileConverter::Flush() {
    std::vector<std::pair<std::string, int>> failed;
    for (const std::string& folder : written_flushed_) {
        if (!FlushFolder(*folders_.at(folder).folder)) failed.emplace_back(folder, errno);
    }
    written_flushed_.clear();
    return failed;
}

}  // namespace tavelin
