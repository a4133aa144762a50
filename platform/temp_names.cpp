/*
 * Puts the process id into temporary file names and reads it back, so that a leftover file can be
 * traced to its writer. The id ends at the first "-" after the prefix; 0 means no owner could be
 * read.
 */
#include "platform/temp_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tavelin {

std::string TempFilePrefix() {
#ifdef _WIN32
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    return std::string(kTempFilePrefix) + std::to_string(id) + "-";
}

unsigned long TempFileOwner(std::string_view name) {
    if (!name.starts_with(kTempFilePrefix) || !name.ends_with(kTempFileSuffix)) return 0;
    name.remove_prefix(kTempFilePrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return 0;
    unsigned long id = 0;
    for (const char c : name.substr(0, dash)) {
        // Checked before multiplying: id reaches at most 1,000,000,009, which fits 32 bits.
        if (c < '0' || c > '9' || id > 100'000'000) return 0;
        id = id * 10 + static_cast<unsigned long>(c - '0');
    }
    return id;
}

}  // namespace tavelin
