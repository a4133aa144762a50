#include "conversion/file_conversion.h"

#include "conversion/id3_tags.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace tavelin {
namespace {

// The position after the last separator, searched character by character.
std::size_t FileNameStart(const std::string& path) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < path.size(); pos += Cp949CharLength(path, pos)) {
        if (path[pos] == kPathSeparator) start = pos + 1;
    }
    return start;
}

// User tables can spell a name that names no file in the output folder.
bool IsUsableFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find(kPathSeparator) == std::string::npos;
}

}  // namespace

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

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      unsigned style) {
    TargetPlan plan;
    plan.file_name = source.substr(FileNameStart(source));
    if (convert_name) {
        std::string copy = plan.file_name;  // RomanizeText rewrites the Hanja of its text
        plan.target_name = RomanizeText(copy, style);
    } else {
        plan.target_name = plan.file_name;
    }
    plan.target_path = out_dir + kPathSeparator + plan.target_name;
    plan.usable = IsUsableFileName(plan.target_name);
    return plan;
}

bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                 bool convert_tags, unsigned style, ConversionLog& log) {
    const TargetPlan plan = PlanTarget(source, out_dir, convert_name, style);
    if (convert_name) {
        log.LogLine("%s --> %s", plan.file_name.c_str(), plan.target_name.c_str());
    }
    if (!plan.usable) {
        log.LogLine("CopyFile() not tried: \"%s\" is not a usable file name",
                    plan.target_name.c_str());
        return false;
    }
    if (!CopyFileExclusive(source, plan.target_path)) {
        log.ReportLastError("CopyFile()");
        return false;
    }
    ClearReadOnly(plan.target_path);
    // The tag step writes tag data into any file it is given: only names ending in ".mp3".
    if (convert_tags && HasMp3Extension(plan.target_name)) {
        ConvertId3Tags(plan.target_path, style, log);
    }
    return true;
}

}  // namespace tavelin
