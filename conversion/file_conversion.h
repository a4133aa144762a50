// The romanized copy of one listed file.
#pragma once

#include <string>

#include "conversion/conversion_log.h"

namespace tavelin {

// Where a listed file's copy goes. All strings CP949.
struct TargetPlan {
    std::string file_name;    // after the source path's last "/", as listed
    std::string target_name;  // romanized, or file_name when names are not converted; on a
                              // FAT, exFAT or NTFS output folder, as WindowsSafeName makes it
    std::string target_path;  // output folder + "/" + target_name
    bool usable = false;      // false for "", ".", ".." or a name holding "/"
};

TargetPlan PlanTarget(const std::string& source, const std::string& out_dir, bool convert_name,
                      unsigned style);

// The name line "<file name> --> <target name>", logged when names are converted or the name
// had to change for the output folder.
void LogNameLine(const TargetPlan& plan, bool convert_name, ConversionLog& log);

// The last part of a CP949 path, after its last "/".
std::string FileNamePart(const std::string& path);

// Copies source into out_dir under its (romanized) name, never overwriting, makes the copy
// writable and, for a name ending in ".mp3" in any case, romanizes its tags. The copy is
// written once and appears under its name only when whole. Logs the name line (also when
// the name was made safe for the output folder), a failure, and the tag lines. True when the
// copy was made.
// unicode_tags: the tag step also romanizes Unicode texts and ID3v2.4 tags.
bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                 bool convert_tags, unsigned style, ConversionLog& log, bool unicode_tags = false);

// The name with each character that FAT, exFAT and NTFS refuse (\ : * ? " < > | and control
// characters) as "_", and without trailing dots and spaces, which they drop.
std::string WindowsSafeName(const std::string& name);

// Whether a CP949 file name ends in ".mp3", compared without regard to ASCII case.
bool HasMp3Extension(const std::string& file_name);

// ASCII letters lowered one character at a time; a two-byte character is left whole, even
// when its trail byte is an ASCII capital.
std::string Cp949AsciiLower(const std::string& text);

}  // namespace tavelin
