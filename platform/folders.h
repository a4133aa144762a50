// Where the program and the user keep their files. Paths are CP949, without a trailing "/".
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

inline constexpr char kPathSeparator = '/';

// Where the last part of a CP949 path starts: after its last "/", searched character by
// character so that no trail byte counts; 0 when it has none.
std::size_t FileNameStart(std::string_view path);

// The folder that holds the running program's file ("" for the root folder).
std::string ProgramFolder();

// The user's home folder ($HOME, else the password database's entry).
std::string HomeFolder();

}  // namespace tavelin
