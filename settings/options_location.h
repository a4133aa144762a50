// Where the options file lives.
#pragma once

#include <string>

namespace tavelin {

inline constexpr const char* kPortableMarker = "tavelin-portable.txt";

// A copy of Tavelin in a folder of its own (the build tree, say) keeps options.xml beside its
// programs, program_folder (CP949). An installed copy (built with TAVELIN_SYSTEM_INSTALL)
// keeps it in $XDG_CONFIG_HOME/tavelin/, ~/.config/tavelin/ when that is unset or empty.
// On Windows a copy keeps it beside its programs where kPortableMarker lies there, and in
// %APPDATA%\\Tavelin otherwise. The window and the command line of one copy so share one file.
std::string OptionsFilePath(const std::string& program_folder);

}  // namespace tavelin
