#include "conversion/file_conversion.h"

#include "conversion/id3_tags.h"
#include "conversion/id3v2_inspection.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// Padding given to a copy's ID3v2 tag: room for the romanized texts of a usual tag. Each
// byte costs too: id3lib's ID3v1 pass reads everything in front of the audio byte by byte
// (about 7 us a byte), while a rewrite costs about 2.5 ms per MB of the copy.
constexpr std::uint32_t kTagGrowthRoom = 256;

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
    // The tag step writes tag data into any file it is given: only names ending in ".mp3".
    const bool tag_step = convert_tags && HasMp3Extension(plan.target_name);
    // Romanized texts are longer than their Korean originals. With room to grow in the
    // copy's ID3v2 tag, id3lib updates the tag in place instead of writing the whole copy
    // again: the copy's tag gets that room as padding.
    const std::optional<PaddedId3v2> padded =
        tag_step ? Id3v2WithPadding(Cp949ToSystemName(source), kTagGrowthRoom) : std::nullopt;
    const bool copied =
        padded ? CopyFileExclusive(source, plan.target_path, padded->tag, padded->replaces)
               : CopyFileExclusive(source, plan.target_path);
    if (!copied) {
        log.ReportLastError("CopyFile()");
        return false;
    }
    ClearReadOnly(plan.target_path);
    if (tag_step) ConvertId3Tags(plan.target_path, style, log);
    return true;
}

}  // namespace tavelin
