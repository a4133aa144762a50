// The second reading of a copy against its source, as a run makes it, on files by their paths.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "formats/source_bytes.h"
#include "formats/tag_format.h"
#include "os/result.h"
#include "os/unique_fd.h"

namespace tavelin::test {

// Opens both files read-only, sizes them with fstat and hands them to the format's ReadBack, whose
// result is returned unchanged. A failure before that carries the stage of the file concerned,
// source first.
inline Result<Difference> ReadBackFiles(const TagFormat& format,
                                        const std::filesystem::path& source,
                                        const std::filesystem::path& copy,
                                        const TagSettings& settings) {
    const UniqueFd source_fd(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    const UniqueFd copy_fd(open(copy.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat source_status {
    }, copy_status{};
    // fstat also catches a failed open, because it fails on an invalid descriptor.
    if (fstat(source_fd.get(), &source_status) != 0) return SystemError(Error::Stage::kSource);
    if (fstat(copy_fd.get(), &copy_status) != 0) return SystemError(Error::Stage::kCopy);
    // Declared after the descriptors and so destroyed before them; the readers never outlast the
    // files they read.
    SourceBytes source_bytes(source_fd.get(), static_cast<std::uint64_t>(source_status.st_size));
    SourceBytes copy_bytes(copy_fd.get(), static_cast<std::uint64_t>(copy_status.st_size));
    return format.ReadBack(source_bytes, copy_bytes, settings);
}

}  // namespace tavelin::test
