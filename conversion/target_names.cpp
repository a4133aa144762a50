#include "conversion/target_names.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "conversion/device_names.h"
#include "formats/source_bytes.h"
#include "formats/tag_format.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "os/result.h"
#include "romanize/jamo_composition.h"
#include "romanize/romanizer.h"
#include "text/ascii.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

bool IsRefusedByWindows(char c) {
    return (c >= '\x01' && c < ' ') ||
           std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos;
}

// User tables can spell a name that names no file in the output folder.
int NameError(const std::string& name, bool windows_names) {
    if (name.empty() || name == "." || name == ".." || std::ranges::any_of(name, IsPathSeparator)) {
        return kErrorUnusableName;
    }
    const std::size_t length =
        windows_names ? Cp949ToUtf16(name).size() : Cp949ToSystemName(name).size();
    return length > kLongestName ? ENAMETOOLONG : 0;
}

// Whether Windows takes the name for a device: its part before the first dot is one, but
// for trailing spaces, which Windows ignores there.
bool IsWindowsDeviceName(std::string_view name) {
    static constexpr std::string_view kDevices[] = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    std::string_view stem = name.substr(0, name.find('.'));
    while (stem.ends_with(' ')) stem.remove_suffix(1);
    return std::ranges::any_of(kDevices, [stem](std::string_view device) {
        return EqualsIgnoringAsciiCase(stem, device);
    });
}

}  // namespace

std::string WindowsSafeName(const std::string& name) {
    std::string safe = name;
    for (std::size_t pos = 0; pos < safe.size(); pos += Cp949CharLength(safe, pos)) {
        if (IsRefusedByWindows(safe[pos])) safe[pos] = '_';
    }
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    if (IsWindowsDeviceName(safe)) safe.insert(std::min(safe.find('.'), safe.size()), 1, '_');
    return safe;
}

std::optional<std::string> WindowsReservedPart(std::string_view path) {
    // A drive ("C:") or a share's server and name ("\\\\server\\share") is no folder's name.
    std::vector<std::string_view> names = PathNames(path);
    if (!names.empty() && names.front().ends_with(':')) names.erase(names.begin());
    if (path.starts_with("\\\\") || path.starts_with("//")) {
        names.erase(names.begin(), names.begin() + std::min<std::ptrdiff_t>(2, std::ssize(names)));
    }
    for (const std::string_view name : names) {
        if (name == "." || name == "..") continue;
        if (name.ends_with('.') || name.ends_with(' ') || IsWindowsDeviceName(name)) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::optional<char16_t> UnusableInNames(std::u16string_view entry, bool windows_names) {
    for (const char16_t c : entry) {
        const bool ascii = c < 0x80;
        const auto byte = static_cast<char>(c);
        if (ascii && (c < 0x20 || c == 0x7F || IsPathSeparator(byte) ||
                      (windows_names && IsRefusedByWindows(byte)))) {
            return c;
        }
    }
    return std::nullopt;
}

std::optional<UnusableEntry> FirstUnusableEntry(const InitialTable& initials,
                                                const VowelTable& vowels, const FinalTable& finals,
                                                bool windows_names) {
    const auto bytes = [](const std::u16string& entry) {
        return Utf16ToCp949(entry, kCarried).size();
    };
    const auto shortest = [&](const auto& table) {
        std::size_t least = bytes(table.front());
        for (const std::u16string& entry : table) least = std::min(least, bytes(entry));
        return least;
    };
    const std::size_t least[] = {shortest(initials), shortest(vowels), shortest(finals)};
    std::optional<UnusableEntry> found;
    const auto check = [&](int table, const auto& entries) {
        for (std::size_t row = 0; row < entries.size() && !found; ++row) {
            if (const auto c = UnusableInNames(entries[row], windows_names)) {
                found = UnusableEntry{table, row, UnusableEntry::Why::kCharacter, *c};
                break;
            }
            // A syllable of this entry and the shortest of the other two, and a hyphen.
            std::size_t syllable = bytes(entries[row]) + 1;
            for (int other = 1; other <= 3; ++other)
                syllable += other == table ? 0 : least[other - 1];
            if (syllable > kLongestName)
                found = UnusableEntry{table, row, UnusableEntry::Why::kTooLong};
        }
    };
    check(1, initials);
    check(2, vowels);
    check(3, finals);
    if (found) return found;
    // Every syllable needs its vowel: an empty one spells nothing where an initial and a final
    // are empty too (ㅇ and "no final" are, by default).
    if (least[0] == 0 && least[2] == 0) {
        const auto empty = std::ranges::find_if(vowels, &std::u16string::empty);
        if (empty != vowels.end()) {
            return UnusableEntry{2, static_cast<std::size_t>(empty - vowels.begin()),
                                 UnusableEntry::Why::kEmptySyllable};
        }
    }
    return std::nullopt;
}

Error NameError(const TargetPlan& plan, bool folder) {
    const std::string quoted = "\"" + plan.target_name + "\"";
    std::string reason;
    switch (plan.name_error) {
        case ENAMETOOLONG:
            reason = quoted + " is longer than a name may be";
            break;
        case kErrorUnusableFolderName:
            reason = "the folder it goes into has no usable name";
            break;
        default:
            reason = quoted + " is not a usable " + (folder ? "folder" : "file") + " name";
    }
    return {plan.name_error, Error::Stage::kName, std::move(reason)};
}

void LogNameLine(const TargetPlan& plan, bool convert_name, ConversionLog& log) {
    if (convert_name || plan.target_name != plan.file_name) {
        log.LogLine("%s --> %s", plan.shown_name.c_str(), plan.target_name.c_str());
    }
    if (plan.shortened && plan.short_names) {
        log.LogText(LineKind::kStep,
                    "%s: shortened to eight characters, as the device's 8.3 names are",
                    plan.target_name.c_str());
    } else if (plan.shortened) {
        log.LogText(LineKind::kStep, "%s: shortened to %s bytes, the longest name the device takes",
                    plan.target_name.c_str(), std::to_string(plan.longest).c_str());
    }
    if (!plan.taken_by.empty()) {
        log.LogText(LineKind::kStep, "the name %s is taken in this run by the copy of %s",
                    plan.taken_name.c_str(), ReadablePath(plan.taken_by).c_str());
    }
}

std::string FileNamePart(const std::string& path) { return path.substr(FileNameStart(path)); }

void Rename(TargetPlan& plan, std::string name, bool windows_names) {
    plan.target_name = std::move(name);
    plan.target_path = plan.out_dir + kPathSeparator + plan.target_name;
    if (plan.name_error != kErrorUnusableFolderName) {
        plan.name_error = NameError(plan.target_name, windows_names);
    }
}

namespace {

// The tags a name takes from, read where the name asks for them: an artist's part, or a track
// number where the device wants one in front of the name.
NameTags TagsForName(const std::string& source, const TagFormat& format) {
    SourceFile file;
    if (!file.Open(source)) return {};
    SourceBytes bytes(file);
    return format.TagsForName(bytes);
}

// A name "ARTIST - TITLE.ext" of a file whose own artist tag is ARTIST: with names as names,
// that part is read as the artist's field is. Else the name as a text. Where the device asks
// for it, the file's track number in front of a name that starts with none ("03 ").
}  // namespace

std::string RomanizedFileName(const std::string& source, const std::string& name,
                              const Romanizer& romanizer, const DeviceProfile& device) {
    constexpr std::string_view kArtistDash = " - ";
    const std::size_t dash = name.find(kArtistDash);
    const TagFormat* format = TagFormatFor(name);
    const bool artist_part =
        (romanizer.style() & STYLE_NAMES) && dash != std::string::npos && dash != 0;
    const bool numbered = device.track_numbers && !name.empty() && !IsAsciiDigit(name.front());
    if (format == nullptr || (!artist_part && !numbered)) return romanizer.Cp949(name);
    const NameTags tags = TagsForName(source, *format);
    std::string prefix;
    if (numbered && tags.track > 0) {
        if (tags.track < 10) prefix.assign(1, '0');
        prefix += std::to_string(tags.track);
        prefix += ' ';
    }
    // As the romanizer reads them: jamo composed (names from macOS come decomposed).
    const auto composed = [](std::string text) {
        ComposeHangulJamo(text);
        return text;
    };
    const std::string artist = artist_part ? name.substr(0, dash) : std::string();
    if (!artist_part || std::ranges::none_of(tags.artists, [&](const std::string& tagged) {
            return composed(tagged) == composed(artist);
        })) {
        return prefix + romanizer.Cp949(name);
    }
    return prefix + romanizer.ForNames().Cp949(artist) + std::string(kArtistDash) +
           romanizer.Cp949(std::string_view(name).substr(dash + kArtistDash.size()));
}

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      const Romanizer& romanizer, bool windows_names, const DeviceProfile& device,
                      const std::string* romanized) {
    TargetPlan plan;
    plan.source = source;
    plan.out_dir = out_dir;
    plan.file_name = FileNamePart(source);
    plan.shown_name = ReadableName(plan.file_name);
    std::string name;
    if (convert_name) {
        name = romanized != nullptr ? *romanized
                                    : RomanizedFileName(source, plan.shown_name, romanizer, device);
    } else {
        name = plan.file_name;
    }
    if (windows_names) name = WindowsSafeName(name);
    plan.longest = device.longest_name;
    plan.short_names = device.short_names;
    Rename(plan, DeviceName(name, device, false, plan.shortened), windows_names);
    return plan;
}

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      const Romanizer& romanizer) {
    return PlanTarget(source, out_dir, convert_name, romanizer, HasWindowsNameRules(out_dir));
}

}  // namespace tavelin
