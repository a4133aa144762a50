/*
 * Reads files through SourceFile, whole under a size limit or range by range. Both Read overloads
 * end in ReadAt; one returns a string of its own, the other a view into the caller's buffer.
 */
#include "os/files.h"

#include <cerrno>

#include "os/file_io.h"
#include "text/reused_buffer.h"

namespace tavelin {

Result<std::string> ReadWholeFile(const std::string& path, std::size_t max_size) {
    SourceFile file;
    if (Status opened = file.Open(path); !opened) return opened.error();
    const Error too_large{EFBIG, Error::Stage::kSource, {}};
    // Refused by the size noted at opening, before memory is taken for the content.
    if (file.size() > max_size) return too_large;
    // One byte more than allowed tells a file that grew meanwhile.
    std::optional<std::string> content = file.Read(0, static_cast<std::size_t>(file.size()) + 1);
    if (!content) return SystemError(Error::Stage::kSource);
    if (content->size() > max_size) return too_large;
    return std::move(*content);
}

std::optional<std::string> SourceFile::Read(std::uint64_t offset, std::size_t length) const {
    std::string bytes;
    const auto read = Read(offset, length, bytes);
    if (!read) return std::nullopt;
    // The view starts where the buffer does, so this keeps the bytes read and drops the unused
    // rest of a read cut short by the file's end.
    bytes.resize(read->size());
    return bytes;
}

std::optional<std::string_view> SourceFile::Read(std::uint64_t offset, std::size_t length,
                                                 std::string& buffer) const {
    char* const bytes = Room(buffer, length);
    const std::optional<std::size_t> done = ReadAt(fd_, offset, bytes, length);
    if (!done) return std::nullopt;
    return std::string_view(bytes, *done);
}

}  // namespace tavelin
