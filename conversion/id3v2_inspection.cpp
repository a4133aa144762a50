/*
 * Checks whether the ID3v2 tags at the start of a file have a shape that id3lib can be given, and
 * builds a copy of a lone tag with more padding. ReadLeadingTags walks the file with ReadOneTag,
 * which leaves the position just after a tag it has read in full, so that the next call looks for
 * another tag right there. ReadOneTag checks header, size and flags, then passes the frames to
 * FramesAreSafe. Both public functions start with this walk and keep nothing between calls.
 */
#include "conversion/id3v2_inspection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tavelin {
namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr unsigned char kUnsynchronised = 0x80;
constexpr unsigned char kExtendedHeader = 0x40;
constexpr unsigned char kExperimental = 0x20;
constexpr unsigned char kCompressedOrEncrypted = 0x80 | 0x40;  // second flag byte, 2.3
// Header flags a tag may carry: 2.3 defines three; in 2.2, 0x40 means a compressed tag.
constexpr unsigned char kKnownFlags23 = kUnsynchronised | kExtendedHeader | kExperimental;
constexpr unsigned char kKnownFlags22 = kUnsynchronised;
// A 2.3 extended header is 6 bytes, or 10 with a CRC.
constexpr std::uint32_t kExtendedHeaderSizes[] = {6, 10};

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The caller makes sure that pos + count lies inside bytes; nothing is checked here. Without the
// cast, a char of 0x80 or more could be negative and its sign bits would spoil the value. Bytes 00
// 00 01 02 give 258.
std::uint32_t BigEndian(std::string_view bytes, std::size_t pos, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[pos + i]);
    return value;
}

bool IsFrameIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The tag with its unsynchronisation undone (FF 00 -> FF), as id3lib reads it.
std::string Resynchronised(std::string_view tag) {
    std::string out;
    out.reserve(tag.size());
    for (std::size_t i = 0; i < tag.size(); ++i) {
        out += tag[i];
        // Only one zero is skipped after each FF: FF 00 00 becomes FF 00.
        if (tag[i] == '\xFF' && i + 1 < tag.size() && tag[i + 1] == '\0') ++i;
    }
    return out;
}

bool FramesAreSafe(std::string_view frames, int version) {
    const std::size_t id_size = version == 2 ? 3 : 4;
    const std::size_t header_size = version == 2 ? 6 : 10;
    // Leftover bytes too few for a frame header end the walk and are accepted.
    for (std::size_t pos = 0; pos + header_size <= frames.size();) {
        if (frames[pos] == '\0') return true;  // padding
        for (std::size_t i = 0; i < id_size; ++i) {
            if (!IsFrameIdCharacter(frames[pos + i])) return false;
        }
        const std::uint32_t size = BigEndian(frames, pos + id_size, version == 2 ? 3 : 4);
        // The loop condition keeps this subtraction from wrapping. With 30 bytes left at pos and a
        // 10-byte header, a size of 20 just fits and 21 is refused.
        if (size > frames.size() - pos - header_size) return false;
        if (version == 3 &&
            (static_cast<unsigned char>(frames[pos + 9]) & kCompressedOrEncrypted)) {
            return false;
        }
        pos += header_size + size;
    }
    return true;
}

// One tag read from the file's current position: header, body, and whether id3lib may
// have it.
struct RawTag {
    std::string header;
    std::string body;
    int version = 0;  // 0: no tag here
    bool safe = false;
};

// An early return leaves safe false. Once version is set, it still tells that a tag is there, so
// callers can tell a tag to leave alone from no tag at all.
RawTag ReadOneTag(FILE* file) {
    RawTag raw;
    raw.header.assign(kHeaderSize, '\0');
    if (std::fread(raw.header.data(), 1, kHeaderSize, file) != kHeaderSize ||
        raw.header.compare(0, 3, "ID3") != 0) {
        return raw;
    }
    raw.version = static_cast<unsigned char>(raw.header[3]);
    if (raw.version != 2 && raw.version != 3) return raw;

    std::uint32_t size = 0;
    for (std::size_t i = 6; i < kHeaderSize; ++i) {
        const auto byte = static_cast<unsigned char>(raw.header[i]);
        if (byte & 0x80) return raw;  // not a sync-safe size
        // Each byte carries 7 bits: 00 00 02 01 gives 2 * 128 + 1 = 257.
        size = size << 7 | byte;
    }
    raw.body.assign(size, '\0');
    if (std::fread(raw.body.data(), 1, size, file) != size) return raw;  // past the end

    // Flags it does not know make id3lib misjudge where the tag ends.
    const auto flags = static_cast<unsigned char>(raw.header[5]);
    if (flags & ~(raw.version == 3 ? kKnownFlags23 : kKnownFlags22)) return raw;
    // raw.body stays as stored, because Id3v2WithPadding writes it out again; the frames are
    // checked in this copy, which the view below points into.
    const std::string tag = (flags & kUnsynchronised) ? Resynchronised(raw.body) : raw.body;
    std::string_view frames(tag);
    if (raw.version == 3 && (flags & kExtendedHeader)) {
        if (frames.size() < 4) return raw;
        const std::uint32_t extended = BigEndian(frames, 0, 4);
        if (std::ranges::find(kExtendedHeaderSizes, extended) == std::end(kExtendedHeaderSizes) ||
            extended + 4 > frames.size()) {
            return raw;
        }
        // The size field does not count its own 4 bytes, so a value of 6 removes 10.
        frames.remove_prefix(extended + 4);
    }
    raw.safe = FramesAreSafe(frames, raw.version);
    return raw;
}

// The first tag, and whether id3lib may have all of them: it reads tags that follow each
// other at the start of a file as one.
struct LeadingTags {
    RawTag first;
    bool more = false;
    bool safe = true;
};

LeadingTags ReadLeadingTags(const std::string& system_path) {
    LeadingTags tags;
    File file(std::fopen(system_path.c_str(), "rb"), std::fclose);
    if (!file) return tags;
    tags.first = ReadOneTag(file.get());
    if (tags.first.version == 0) return tags;
    tags.safe = tags.first.safe;
    // A following tag of an unsupported version, say 2.4, still has a version other than 0, so it
    // makes the whole result unsafe. If the first tag is unsafe already, the loop is not entered
    // and more stays false.
    while (tags.safe) {
        const long next = std::ftell(file.get());
        const RawTag following = ReadOneTag(file.get());
        if (following.version == 0) {
            std::fseek(file.get(), next, SEEK_SET);
            break;
        }
        tags.more = true;
        tags.safe = following.safe;
    }
    return tags;
}

// Bits above the lowest 28 are dropped, so the caller has to check the range first. 1257 gives 00
// 00 09 69, as 9 * 128 + 105 = 1257.
std::string SyncSafe(std::uint32_t size) {
    std::string bytes;
    for (int shift = 21; shift >= 0; shift -= 7) bytes += static_cast<char>((size >> shift) & 0x7F);
    return bytes;
}

}  // namespace

Id3v2Inspection InspectId3v2(const std::string& system_path) {
    const LeadingTags tags = ReadLeadingTags(system_path);
    return {tags.first.version, tags.safe};
}

std::optional<PaddedId3v2> Id3v2WithPadding(const std::string& system_path, std::uint32_t padding) {
    const LeadingTags tags = ReadLeadingTags(system_path);
    const RawTag& raw = tags.first;
    const auto flags = static_cast<unsigned char>(raw.header[5]);
    constexpr std::uint32_t kLargestSize = (1u << 28) - 1;
    if (raw.version == 0 || !tags.safe || tags.more || (flags & kExtendedHeader) ||
        raw.body.size() > kLargestSize - padding) {
        return std::nullopt;
    }
    PaddedId3v2 padded;
    // Counts the old tag with its header, without the new padding: a 257-byte body gives 267.
    padded.replaces = static_cast<std::uint32_t>(kHeaderSize + raw.body.size());
    padded.tag = raw.header.substr(0, 6) +
                 SyncSafe(static_cast<std::uint32_t>(raw.body.size()) + padding) + raw.body +
                 std::string(padding, '\0');
    return padded;
}

}  // namespace tavelin
