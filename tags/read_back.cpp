/*
 * Gives TagLib a read-only view of a file through its descriptor and supplies the comparisons that
 * check a copy against its source. The stream takes the file's length once, when built, and keeps
 * its own position, so each read names its offset. The header's templates run two such streams
 * side by side and look at their errors only after comparing, which is why the first errno is kept
 * in the stream.
 */
#include "tags/read_back.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "tags/tag_text.h"

namespace tavelin {

std::optional<std::uint64_t> FileSizeOf(int fd) {
    FileStatus status{};
#ifdef _WIN32
    const int looked = _fstat64(fd, &status);
#else
    const int looked = fstat(fd, &status);
#endif
    if (looked != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

ReadOnlyFdStream::ReadOnlyFdStream(int fd) : fd_(fd) {
    const std::optional<std::uint64_t> size = FileSizeOf(fd_);
    if (!size) {
        error_ = errno;
        return;
    }
    length_ = static_cast<long>(*size);
}

// A length read from a damaged file allocates no more than the file holds.
TagLib::ByteVector ReadOnlyFdStream::readBlock(unsigned long length) {
    // With 1000 bytes and position 990, a request for 64 becomes 10. A position past the end gives
    // 0: the inner max keeps a negative remainder from turning into a huge unsigned length.
    length = std::min<unsigned long>(length, static_cast<unsigned long>(std::max(0L, length_ - position_)));
    TagLib::ByteVector bytes(static_cast<unsigned int>(length), '\0');
    const std::optional<std::size_t> done =
        ReadAt(fd_, static_cast<std::uint64_t>(position_), bytes.data(), length);
    if (!done) {
        if (error_ == 0) error_ = errno;
        return {};
    }
    position_ += static_cast<long>(*done);
    bytes.resize(static_cast<unsigned int>(*done));
    return bytes;
}

void ReadOnlyFdStream::seek(long offset, Position from) {
    const long base = from == Beginning ? 0 : from == Current ? position_ : length_;
    // From the end of 1000 bytes, -128 gives 872, and -2000 stops at 0.
    position_ = std::max(0L, base + offset);
}

TagLib::String Romanized(const TagLib::String& text, unsigned style) {
    return TagLib::String(RomanizeUtf8(text.to8Bit(true), style), TagLib::String::UTF8);
}

TagLib::StringList Romanized(const TagLib::StringList& texts, unsigned style) {
    TagLib::StringList romanized;
    for (const TagLib::String& text : texts) romanized.append(Romanized(text, style));
    return romanized;
}

bool SameAudio(const TagLib::AudioProperties* source, const TagLib::AudioProperties* copy) {
    if (source == nullptr || copy == nullptr) return source == copy;
    return source->lengthInMilliseconds() == copy->lengthInMilliseconds() &&
           source->sampleRate() == copy->sampleRate() && source->channels() == copy->channels();
}

}  // namespace tavelin
