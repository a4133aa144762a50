// The name and path a source's copy gets in an output folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_log.h"
#include "formats/device_profile.h"
#include "os/result.h"
#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"

namespace tavelin {

// The longest name a file system takes: bytes of the system's name, or UTF-16 units on FAT,
// exFAT and NTFS (and Windows).
inline constexpr std::size_t kLongestName = 255;

// Where a listed file's copy goes. All strings CP949.
struct TargetPlan {
    std::string source;      // as listed
    std::string out_dir;     // the folder the copy goes into
    std::string file_name;   // after the source path's last "/", as listed
    std::string shown_name;  // the same as it is read (see ReadableName), for the log
    std::string
        target_name;  // shown_name romanized, or file_name when names are not converted; on a
                      // FAT, exFAT or NTFS output folder, as WindowsSafeName makes it; with
                      // " (2)" and so on where an earlier source of the run took the name
    std::string target_path;  // output folder + "/" + target_name
    // Why no copy can have this name: kErrorUnusableName for "", ".", ".." or a name holding
    // "/", ENAMETOOLONG for one longer than kLongestName, kErrorUnusableFolderName for a copy
    // in a folder whose own name is unusable; 0 when it is usable.
    int name_error = 0;
    // Where another source of the run took the name first: the name, and that source.
    std::string taken_name;
    std::string taken_by;
    // The device's longest name (0: none), and whether the name was shortened to it.
    std::size_t longest = 0;
    bool shortened = false;
    bool short_names = false;  // the device's names are 8.3

    bool usable() const { return name_error == 0; }
};

// windows_names: the output folder lies on FAT, exFAT or NTFS (see HasWindowsNameRules). The
// name as device takes names (see DeviceName). romanized: the name RomanizedFileName gives,
// where the caller has it already (it may have read the file's tags for it).
TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      const Romanizer& romanizer, bool windows_names,
                      const DeviceProfile& device = DefaultDeviceProfile(),
                      const std::string* romanized = nullptr);
// The same, asking the file system about out_dir.
TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      const Romanizer& romanizer);

// The romanized name of a copy before the device's rules for names (see DeviceName): shown_name
// (CP949, as read) romanized, an "ARTIST - TITLE" name's artist as names where the file's own
// artist tag says so, the track number in front where the device wants it.
std::string RomanizedFileName(const std::string& source, const std::string& shown_name,
                              const Romanizer& romanizer, const DeviceProfile& device);

// The plan under another name (" (2)" added, say), checked as PlanTarget checks names.
void Rename(TargetPlan& plan, std::string name, bool windows_names);

// Why no copy can have the planned name, at stage kName, in the log's words; folder: the plan
// is of a folder.
Error NameError(const TargetPlan& plan, bool folder);

// The name line "<file name> --> <target name>", logged when names are converted or the name
// had to change for the output folder or the run; after it, which source took the name.
void LogNameLine(const TargetPlan& plan, bool convert_name, ConversionLog& log);

// The last part of a CP949 path, after its last "/".
std::string FileNamePart(const std::string& path);

// The first character of a table entry that no copy's name could hold: a path separator or a
// control character; with windows_names also one that FAT, exFAT and NTFS refuse (see
// WindowsSafeName). Nothing when the entry has none.
std::optional<char16_t> UnusableInNames(std::u16string_view entry, bool windows_names);

// A table entry that no copy's name could come from.
struct UnusableEntry {
    enum class Why {
        kCharacter,      // it holds `character` (see UnusableInNames)
        kEmptySyllable,  // with an empty initial and final, this empty vowel spells nothing
        kTooLong,        // a syllable spelled with it is longer than a name may be
    };
    int table = 1;  // 1 initials, 2 vowels, 3 finals
    std::size_t row = 0;
    Why why = Why::kCharacter;
    char16_t character = 0;
};
std::optional<UnusableEntry> FirstUnusableEntry(const InitialTable& initials,
                                                const VowelTable& vowels, const FinalTable& finals,
                                                bool windows_names);

// The name with each character that FAT, exFAT and NTFS refuse (\ : * ? " < > | and control
// characters) as "_", and without trailing dots and spaces, which they drop. A name that
// Windows takes for a device (NUL, CON, COM1..., with any extension: 눌 is "Nul") gets "_"
// after its first part, or its copy would go to the device.
std::string WindowsSafeName(const std::string& name);

// The first name of a folder's path (CP949) that Windows keeps for a device (CON, NUL.txt)
// or that ends in a dot or a space, as Explorer can neither open nor delete such a folder;
// nothing where each is usable. "." and ".." and a drive's or share's root are no names.
std::optional<std::string> WindowsReservedPart(std::string_view path);

}  // namespace tavelin
