// File arguments with wildcards. Windows' shells (cmd, PowerShell) leave "*" and "?" to the
// program, whose runtime expands them; the shells of POSIX systems expand them themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace tavelin {

// Whether name matches pattern, where "*" stands for any run of characters (none too) and
// "?" for one character; unit by unit otherwise, so the caller folds case. As Windows takes a
// pattern, one that ends in ".*" also matches a name without that dot: "*.*" matches every
// name, "노래.*" also 노래.
bool WildcardMatches(std::u16string_view pattern, std::u16string_view name);

// A file argument (CP949) with "*" or "?" in its last part, expanded as Windows programs
// expand it: the files and folders in the folder before that part whose names match it (see
// WildcardMatches), case aside as Windows compares names, sorted as Explorer sorts them
// (digits as numbers: 노래2 before 노래10), each as the argument's folder part as given
// followed by the name found. An error (ENOENT) where nothing matches, also where that folder
// does not exist, or the system's where it cannot be listed. Nothing where the argument is to
// be taken as it stands: its last part holds no wildcard, or the system's shells expand
// wildcards themselves (POSIX).
std::optional<Result<std::vector<std::string>>> ExpandWildcards(const std::string& argument);

}  // namespace tavelin
