/*
 * Feeds TagLib's reads from three places: the bytes kept from the file's start, a window over its
 * end, and the shared SourceBytes for what lies between. readBlock() is the one way in; it cuts
 * the length, lets Read() choose the place, and keeps the first error, after which blocks come
 * back empty. The functions after it convert and compare what TagLib has read.
 */
#include "formats/read_back.h"

#include "text/cp949.h"
#include "text/utf8.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "formats/tag_text.h"
#include "os/address_sanitizer.h"
#include "os/files.h"
#include "os/result.h"

namespace tavelin {

// tail_ has a window of its own on the same descriptor, so that reads at the end do not displace
// the one in bytes_.
ReadOnlyFdStream::ReadOnlyFdStream(SourceBytes& bytes)
    : bytes_(bytes), tail_(bytes.fd(), bytes.size()), length_(static_cast<long>(bytes.size())) {}

std::optional<std::string_view> ReadOnlyFdStream::ReadFromHead(std::size_t pos,
                                                               std::size_t length) {
    const std::size_t held = head_.size();
    if (pos + length <= held) return std::string_view(head_).substr(pos, length);
    // Growth has no gaps: a read that starts over 64 KiB past the held bytes, or ends beyond 1
    // MiB, is left to the other windows.
    if (pos > held + kHeadStep || pos + length > kHeadLimit) return std::nullopt;
    // With nothing held, a read of 10 bytes at 100 fetches the first 65536 bytes, or the whole
    // file if it is shorter.
    const std::size_t end =
        std::min(static_cast<std::size_t>(length_), std::max(pos + length, held + kHeadStep));
#ifdef TAVELIN_ADDRESS_SANITIZER
    // Each growth moves the bytes, so that a view kept past its read is caught.
    std::string moved;
    moved.reserve(end);
    moved = head_;
    head_.swap(moved);
#endif
    const std::string_view read = bytes_.At(held, end - held);
    // The empty view, unlike nullopt, stops Read() from trying another window after a failure.
    if (read.size() < end - held) {
        error_ = bytes_.error() != 0 ? bytes_.error() : kErrorSourceChanged;
        return std::string_view();
    }
    head_.append(read);
    return std::string_view(head_).substr(std::min(pos, head_.size()), length);
}

std::string_view ReadOnlyFdStream::Read(long pos, unsigned long length) {
    if (const auto from_head = ReadFromHead(static_cast<std::size_t>(pos), length)) {
        return *from_head;
    }
    // A file of 5000000 bytes has its tail from 4934464 on; one of 64 KiB or less has no separate
    // tail.
    const long tail_start = length_ - kTailWindow;
    if (tail_start <= 0 || pos < tail_start)
        return bytes_.At(static_cast<std::uint64_t>(pos), length);
    const auto start = static_cast<std::uint64_t>(tail_start);
    // The whole tail is loaded at once, so that later reads inside it need no system call. A
    // failure here stays in tail_.error(), which readBlock() checks.
    if (!tail_read_) {
        tail_.At(start, static_cast<std::size_t>(kTailWindow));
        tail_read_ = true;
    }
    return tail_.At(static_cast<std::uint64_t>(pos), length);
}

// A length read from a damaged file is cut to what the file holds.
TagLib::ByteVector ReadOnlyFdStream::readBlock(unsigned long length) {
    // This check also keeps the subtraction below positive, as seek() may leave the position past
    // the end.
    if (position_ >= length_) return {};
    length = std::min(length, static_cast<unsigned long>(length_ - position_));
    const std::string_view read = Read(position_, length);
    if (error_ != 0) return {};
    for (const SourceBytes* bytes : {&bytes_, &tail_}) {
        if (bytes->error() == 0 && !bytes->too_large()) continue;
        if (error_ == 0) error_ = bytes->too_large() ? EFBIG : bytes->error();
        return {};
    }
    position_ += static_cast<long>(read.size());
    // The vector copies the bytes, so it outlives the view, which the next read may invalidate.
    return TagLib::ByteVector(read.data(), static_cast<unsigned int>(read.size()));
}

// An offset of -128 from the end of a 1000-byte file gives 872; a result before the start becomes
// 0.
void ReadOnlyFdStream::seek(long offset, Position from) {
    const long base = from == Beginning ? 0 : from == Current ? position_ : length_;
    position_ = std::max(0L, base + offset);
}

TagLib::String Romanized(const TagLib::String& text, const Romanizer& romanizer) {
    return TagLib::String(romanizer.Utf8(text.to8Bit(true)), TagLib::String::UTF8);
}

TagLib::StringList Romanized(const TagLib::StringList& texts, const Romanizer& romanizer) {
    TagLib::StringList romanized;
    for (const TagLib::String& text : texts) romanized.append(Romanized(text, romanizer));
    return romanized;
}

bool SameAudio(const TagLib::AudioProperties* source, const TagLib::AudioProperties* copy) {
    // Two files without audio properties count as alike, one with and one without as different.
    if (source == nullptr || copy == nullptr) return source == copy;
    return source->lengthInMilliseconds() == copy->lengthInMilliseconds() &&
           source->sampleRate() == copy->sampleRate() && source->channels() == copy->channels();
}

std::string Cp949Of(const TagLib::String& text) {
    if (text.isLatin1()) return text.to8Bit(false);
    return Utf8ToCp949(text.to8Bit(true), kCarried);
}

}  // namespace tavelin
