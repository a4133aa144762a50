// The names of the temporary files a copy is written under before it gets its own.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

inline constexpr std::string_view kTempFilePrefix = ".tavelin-";
inline constexpr std::string_view kTempFileSuffix = ".part";

// kTempFilePrefix, this process's id and "-": what a temporary file of this process starts
// with; the rest of its name is made unique and ends in kTempFileSuffix.
std::string TempFilePrefix();

// The process id in a temporary name of ours, or 0 for any other name.
unsigned long TempFileOwner(std::string_view name);

}  // namespace tavelin
