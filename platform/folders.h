// Where the program and the user keep their files. Paths are CP949, without a trailing "/".
#pragma once

#include <string>

namespace tavelin {

inline constexpr char kPathSeparator = '/';

// The folder that holds the running program's file ("" for the root folder).
std::string ProgramFolder();

// The user's home folder ($HOME, else the password database's entry).
std::string HomeFolder();

}  // namespace tavelin
