#include "conversion/file_conversion.h"

#include <cerrno>
#include <string_view>

#include "conversion/id3_tags.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/file_systems.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace tavelin {
namespace {

// User tables can spell a name that names no file in the output folder.
bool IsUsableFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find(kPathSeparator) == std::string::npos;
}

bool IsRefusedByWindows(char c) {
    return (c >= '\x01' && c < ' ') ||
           std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos;
}

// The line of a copy that failed for a reason of its own; system errors have theirs from
// ReportLastError.
constexpr const char* kSourceChangedLine =
    "CopyFile() failed: the source changed size while it was copied";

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

std::string WindowsSafeName(const std::string& name) {
    std::string safe = name;
    for (std::size_t pos = 0; pos < safe.size(); pos += Cp949CharLength(safe, pos)) {
        if (IsRefusedByWindows(safe[pos])) safe[pos] = '_';
    }
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    return safe;
}

std::string Cp949AsciiLower(const std::string& text) {
    std::string lower = text;
    for (std::size_t pos = 0; pos < lower.size(); pos += Cp949CharLength(lower, pos)) {
        if (lower[pos] >= 'A' && lower[pos] <= 'Z') lower[pos] = static_cast<char>(lower[pos] + 32);
    }
    return lower;
}

bool HasMp3Extension(const std::string& file_name) {
    return Cp949AsciiLower(file_name).ends_with(".mp3");
}

void LogNameLine(const TargetPlan& plan, bool convert_name, ConversionLog& log) {
    if (convert_name || plan.target_name != plan.file_name) {
        log.LogLine("%s --> %s", plan.file_name.c_str(), plan.target_name.c_str());
    }
}

std::string FileNamePart(const std::string& path) { return path.substr(FileNameStart(path)); }

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      unsigned style, bool windows_names) {
    TargetPlan plan;
    plan.source = source;
    plan.out_dir = out_dir;
    plan.file_name = FileNamePart(source);
    if (convert_name) {
        std::string copy = plan.file_name;  // RomanizeText rewrites the Hanja of its text
        plan.target_name = RomanizeText(copy, style);
    } else {
        plan.target_name = plan.file_name;
    }
    if (windows_names) plan.target_name = WindowsSafeName(plan.target_name);
    plan.target_path = out_dir + kPathSeparator + plan.target_name;
    plan.usable = IsUsableFileName(plan.target_name);
    return plan;
}

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      unsigned style) {
    return PlanTarget(source, out_dir, convert_name, style, HasWindowsNameRules(out_dir));
}

FileConverter::FileConverter(const ConversionSettings& settings, ConversionLog& log)
    : settings_(settings), log_(log) {}

bool FileConverter::HasWindowsNames(const std::string& folder) {
    const auto known = windows_names_.find(folder);
    if (known != windows_names_.end()) return known->second;
    return windows_names_[folder] = HasWindowsNameRules(folder);
}

// A stick is pulled when the run says it is done: what goes there is on it by then.
bool FileConverter::Flushes(const std::string& folder) {
    return settings_.sync_copies || HasWindowsNames(folder);
}

TargetPlan FileConverter::Plan(const std::string& source, const std::string& out_dir) {
    return PlanTarget(source, out_dir, settings_.convert_name, settings_.style,
                      HasWindowsNames(out_dir));
}

FileOutcome FileConverter::Convert(const std::string& source, const std::string& out_dir) {
    return Process(source, out_dir, Mode::kWrite);
}

FileOutcome FileConverter::Preview(const std::string& source, const std::string& out_dir) {
    return Process(source, out_dir, Mode::kPreview);
}

FileOutcome FileConverter::Process(const std::string& source, const std::string& out_dir,
                                   Mode mode) {
    const TargetPlan plan = Plan(source, out_dir);
    LogNameLine(plan, settings_.convert_name, log_);
    if (!plan.usable) {
        log_.LogMarkedLine(LineKind::kFailure,
                           "CopyFile() not tried: \"%s\" is not a usable file name",
                           plan.target_name.c_str());
        return Failed(plan, Failure::Stage::kCopy, kErrorUnusableName);
    }
    // Checked first, so that a file already converted costs nothing.
    if (PathExists(plan.target_path)) {
        errno = EEXIST;
        log_.ReportLastError("CopyFile()");
        return Outcome(FileOutcome::Kind::kAlreadyThere);
    }
    SourceFile file;
    if (!file.Open(source)) {
        const int error = errno;
        log_.ReportLastError("CopyFile()");
        return Failed(plan, Failure::Stage::kSource, error);
    }
    return Process(file, plan, mode);
}

// Writes the copy: for an MP3 with its tags romanized, else byte for byte. Tag lines are held
// back until the copy stands, so that a failed copy logs its failure and nothing after it.
// A preview logs the tag lines and writes nothing.
FileConverter::CopyAttempt FileConverter::MakeCopy(const SourceFile& source,
                                                   const std::string& target, bool tag_step,
                                                   bool flush, Mode mode) {
    if (!tag_step) {
        if (mode == Mode::kPreview) return {CopyResult::kCopied};
        return {WriteCopy(source, target, {}, flush)};
    }
    if (!mp3_tags_.Read(source)) return {CopyResult::kFailed, Failure::Stage::kSource};
    if (mode == Mode::kPreview) {
        mp3_tags_.Convert(settings_.style, log_, settings_.unicode_tags);
        return {CopyResult::kCopied};
    }
    held_lines_.Clear();
    ConversionLog held;
    held.SetSink(&held_lines_);
    mp3_tags_.Convert(settings_.style, held, settings_.unicode_tags);
    const CopyLayout layout{mp3_tags_.new_id3v2(), mp3_tags_.audio_from(), mp3_tags_.audio_to(),
                            mp3_tags_.new_id3v1()};
    const CopyResult result = WriteCopy(source, target, layout, flush);
    if (result == CopyResult::kCopied) held_lines_.ReplayInto(log_);
    return {result};
}

FileOutcome FileConverter::Convert(const SourceFile& source, const TargetPlan& plan) {
    return Process(source, plan, Mode::kWrite);
}

FileOutcome FileConverter::Process(const SourceFile& source, const TargetPlan& plan, Mode mode) {
    // The tag step writes tag data into any file it is given: only names ending in ".mp3".
    const bool tag_step =
        settings_.convert_tags && source.IsRegular() && HasMp3Extension(plan.target_name);
    const bool flush = mode == Mode::kWrite && Flushes(plan.out_dir);
    const CopyAttempt attempt = MakeCopy(source, plan.target_path, tag_step, flush, mode);
    switch (attempt.result) {
        case CopyResult::kCopied: {
            if (flush) written_flushed_.insert(plan.out_dir);
            FileOutcome outcome = Outcome(FileOutcome::Kind::kCopied);
            outcome.kept_unicode_korean = tag_step && mp3_tags_.kept_unicode_korean();
            return outcome;
        }
        case CopyResult::kSourceChangedSize:
            log_.LogMarkedLine(LineKind::kFailure, "%s", kSourceChangedLine);
            return Failed(plan, Failure::Stage::kCopy, kErrorSourceChangedSize);
        case CopyResult::kFailed:
            break;
    }
    const int error = errno;
    log_.ReportLastError("CopyFile()");
    if (error == EEXIST) return Outcome(FileOutcome::Kind::kAlreadyThere);
    return Failed(plan, attempt.stage, error);
}

bool FileConverter::Flush() {
    bool flushed = true;
    for (const std::string& folder : written_flushed_) flushed = FlushFolder(folder) && flushed;
    written_flushed_.clear();
    return flushed;
}

bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                 bool convert_tags, unsigned style, ConversionLog& log, bool unicode_tags) {
    FileConverter converter({convert_name, convert_tags, style, unicode_tags, false}, log);
    const FileOutcome outcome = converter.Convert(source, out_dir);
    converter.Flush();
    return outcome.copied();
}

}  // namespace tavelin
