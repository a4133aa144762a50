// Where the program and the user keep their files. Paths are CP949, without a trailing
// separator.
#pragma once

#include <string>

namespace tavelin {

// The folder that holds the running program's file ("" for the root folder).
std::string ProgramFolder();

// The user's home folder ($HOME, else the password database's entry; %USERPROFILE% on
// Windows).
std::string HomeFolder();

// The folder for the program's settings in the user's own files: $XDG_CONFIG_HOME/tavelin or
// ~/.config/tavelin; %APPDATA%\\Tavelin on Windows.
std::string UserConfigFolder();

}  // namespace tavelin
