/*
 * Reads parts of a source file and writes copies whose head and tail may differ from the source's.
 * WriteCopy builds the copy as a new file in the target's folder and publishes it under the
 * target's name as the last step, so an earlier return never reaches Publish.
 */
#include "platform/files.h"

#include "platform/file_copy.h"
#include "platform/folders.h"
#include "platform/new_file.h"
#include "platform/reused_buffer.h"
#include "platform/unique_fd.h"

namespace tavelin {
namespace {

// The bytes of source a copy must get between its head and its tail.
std::uint64_t PlannedLength(const SourceFile& source, const CopyLayout& layout) {
    // From 100 to 400 plans 300 bytes; an end at or before the start plans none.
    if (layout.to != kToTheEnd) return layout.to > layout.from ? layout.to - layout.from : 0;
    // Without a regular file's size nothing is planned, so the check for a short copy cannot fail.
    return source.IsRegular() && source.size() > layout.from ? source.size() - layout.from : 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    return start == 0 ? "." : path.substr(0, start - 1);
}

}  // namespace

std::optional<std::string> SourceFile::Read(std::uint64_t offset, std::size_t length) const {
    std::string bytes;
    const auto read = Read(offset, length, bytes);
    if (!read) return std::nullopt;
    // Cuts off the room beyond what was read, as at the end of the file.
    bytes.resize(read->size());
    return bytes;
}

std::optional<std::string_view> SourceFile::Read(std::uint64_t offset, std::size_t length,
                                                 std::string& buffer) const {
    char* const bytes = Room(buffer, length);
    const std::optional<std::size_t> done = ReadAt(fd_, offset, bytes, length);
    if (!done) return std::nullopt;
    // The view points into buffer and holds only until buffer is next changed; it may be shorter
    // than length.
    return std::string_view(bytes, *done);
}

CopyResult WriteCopy(const SourceFile& source, const std::string& target, const CopyLayout& layout,
                     bool flush, const CopyCheck& check) {
    NewFile copy;
    if (!copy.Create(FolderOf(target))) return CopyResult::kFailed;
    const std::uint64_t planned = PlannedLength(source, layout);
    // To the end: whatever the source holds by then, so a file that grew comes whole.
    const std::uint64_t length = layout.to == kToTheEnd ? kToTheEnd - layout.from : planned;
    if (!WriteAll(copy.fd(), layout.head)) return CopyResult::kFailed;
    const std::optional<std::uint64_t> copied =
        CopyRange(source.fd(), copy.fd(), layout.from, length);
    if (!copied) return CopyResult::kFailed;
    // Fewer bytes than planned means the source shrank after its size was taken.
    if (*copied < planned) return CopyResult::kSourceChangedSize;
    if (!WriteAll(copy.fd(), layout.tail)) return CopyResult::kFailed;
    // The check sees head, body and tail complete, before the target is touched.
    if (check && !check(copy.fd())) return CopyResult::kCheckFailed;
    // Comes after the last write, which would otherwise set a new modification time.
    copy.KeepModeAndTimesOf(source);
    if (flush && !FlushFile(copy.fd())) return CopyResult::kFailed;
    return copy.Publish(target) ? CopyResult::kCopied : CopyResult::kFailed;
}

}  // namespace tavelin
