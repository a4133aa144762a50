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

// Writes the copy: for an MP3 with its tags romanized, else byte for byte. Tag lines are held
// back until the copy stands, so that a failed copy logs its failure and nothing after it.
bool MakeCopy(const SourceFile& source, const std::string& target, bool tag_step, unsigned style,
              bool unicode_tags, ConversionLog& log) {
    if (!tag_step) return WriteCopy(source, target, {});
    const std::optional<SourceTags> tags = ReadSourceTags(source);
    if (!tags) return false;
    HeldLines tag_lines;
    ConversionLog held;
    held.SetSink(&tag_lines);
    const ConvertedTags converted = ConvertId3Tags(*tags, style, held, unicode_tags);
    const auto size = static_cast<std::uint64_t>(source.status().st_size);
    const CopyLayout layout{converted.id3v2, tags->id3v2.size(), size - tags->id3v1.size(),
                            converted.id3v1};
    if (!WriteCopy(source, target, layout)) return false;
    tag_lines.ReplayInto(log);
    return true;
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
                      unsigned style) {
    TargetPlan plan;
    plan.file_name = FileNamePart(source);
    if (convert_name) {
        std::string copy = plan.file_name;  // RomanizeText rewrites the Hanja of its text
        plan.target_name = RomanizeText(copy, style);
    } else {
        plan.target_name = plan.file_name;
    }
    if (HasWindowsNameRules(out_dir)) plan.target_name = WindowsSafeName(plan.target_name);
    plan.target_path = out_dir + kPathSeparator + plan.target_name;
    plan.usable = IsUsableFileName(plan.target_name);
    return plan;
}

bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                 bool convert_tags, unsigned style, ConversionLog& log, bool unicode_tags) {
    const TargetPlan plan = PlanTarget(source, out_dir, convert_name, style);
    LogNameLine(plan, convert_name, log);
    if (!plan.usable) {
        log.LogLine("CopyFile() not tried: \"%s\" is not a usable file name",
                    plan.target_name.c_str());
        return false;
    }
    SourceFile file;
    if (PathExists(plan.target_path)) {
        errno = EEXIST;  // checked first, so that a file already converted costs nothing
    } else if (file.Open(source)) {
        // The tag step writes tag data into any file it is given: only names ending in ".mp3".
        const bool tag_step = convert_tags && file.IsRegular() && HasMp3Extension(plan.target_name);
        if (MakeCopy(file, plan.target_path, tag_step, style, unicode_tags, log)) return true;
    }
    log.ReportLastError("CopyFile()");
    return false;
}

}  // namespace tavelin
