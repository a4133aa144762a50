// What the tag step of a FLAC, Ogg or MP4 file makes of it, worked out in memory: the copy is
// the source's own bytes with a few of them replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_log.h"
#include "platform/files.h"

namespace tavelin {

// Formats whose tags are romanized, told by the name's extension (any case).
enum class TagFormat {
    kNone,
    kMp3,   // .mp3: ID3v1 and ID3v2
    kFlac,  // .flac: Vorbis comments
    kOgg,   // .ogg .oga .opus: Vorbis comments of Vorbis or Opus
    kMp4,   // .m4a .m4b .mp4: iTunes items
};
TagFormat TagFormatOf(std::string_view file_name);

struct TagEdit {
    enum class Kind {
        kChanged,    // the copy: head, the source's bytes from `from` up to `to`, tail
        kUnchanged,  // nothing to romanize: the copy is the source as it is
        kKeptWhole,  // the tags cannot be changed without loss: the copy is the source as it is
        kDamaged,    // the file is cut short or is not what its name says: no copy
    };
    Kind kind = Kind::kDamaged;
    std::string head;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::string tail;
    std::string reason;  // kKeptWhole and kDamaged: why, in a few words

    CopyLayout Layout() const { return {head, from, to, tail}; }
};

// The first bytes of a source, read on from its start as far as a parser asks.
class HeadBytes {
  public:
    // buffer: kept from file to file.
    HeadBytes(const SourceFile& source, std::string& buffer);
    // Nothing when the source cannot be read.
    const std::optional<std::string_view>& bytes() const { return bytes_; }
    // Whether the bytes reach end, reading on (with room to spare) where they do not; false
    // when the file ends before or cannot be read.
    bool Have(std::size_t end);

  private:
    static constexpr std::size_t kReadAhead = 1 << 16;
    const SourceFile& source_;
    std::string& buffer_;
    std::optional<std::string_view> bytes_;
};

TagEdit Damaged(std::string reason);
TagEdit KeptWhole(std::string reason);
TagEdit Unchanged();

}  // namespace tavelin
