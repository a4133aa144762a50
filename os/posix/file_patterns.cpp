#include "os/file_patterns.h"

namespace tavelin {

// The shell expanded the wildcards it was given; what it left is a name.
std::optional<Result<std::vector<std::string>>> ExpandWildcards(const std::string& /*argument*/) {
    return std::nullopt;
}

}  // namespace tavelin
